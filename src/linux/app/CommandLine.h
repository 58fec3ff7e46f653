// The command line as a terminal player uses it: --help and --version answered without a screen,
// a wrong option refused, and no start at all where there is no screen to show the game on.
#pragma once

#include <QByteArray>

namespace app {

enum ExitCode { ExitOk = 0, ExitNoScreen = 1, ExitUsage = 2 };

struct CommandLine
{
    bool answered = false; // true: print `out` and `err` and exit with `exitCode`, before any window
    int exitCode = ExitOk;
    QByteArray out; // UTF-8, for stdout
    QByteArray err; // UTF-8, for stderr
    bool namesScreen = false; // -platform or -display: the player chose where the game goes
};

// Reads argv before the toolkit does. Our options are --help (-h) and --version (-v); the
// toolkit's own (-platform NAME, -display SCREEN, -style STYLE, …) are let through for it, in
// either dash form; anything else is refused. The first option that answers wins.
CommandLine readCommandLine(int argc, const char *const argv[], const QByteArray &version);

// Whether the environment names a screen: DISPLAY, WAYLAND_DISPLAY (or a Wayland socket handed
// down), or QT_QPA_PLATFORM, which may name one that needs none, such as offscreen.
bool environmentNamesScreen();

// The one line for a start with no screen at all.
QByteArray noScreenMessage();

// Whether a Wayland compositor could be reached from this environment at all. The Wayland
// library looks for its socket through WAYLAND_SOCKET, an absolute WAYLAND_DISPLAY or the folder
// XDG_RUNTIME_DIR names; with none of them it gives up, and says so on stderr in a line of its
// own, past any message handler of ours.
bool waylandReachable();

// Holds back what the toolkit says while it opens its screen, from construction to opened(). A
// screen that is named but not there (a DISPLAY left from a session that has ended, a compositor
// gone) makes the toolkit give up with a fatal message, a plea to reinstall and a core dump; the
// player reads one line instead, naming DISPLAY and WAYLAND_DISPLAY, and the game exits with
// ExitNoScreen. Any other failure, and everything said once the screen is open, goes on as the
// toolkit says it.
class ScreenOpening
{
public:
    ScreenOpening();
    ~ScreenOpening(); // opened(), if not called yet
    ScreenOpening(const ScreenOpening &) = delete;
    ScreenOpening &operator=(const ScreenOpening &) = delete;
    void opened(); // the toolkit's words held back are said now, in their order
};

// The one line for a screen that is named but cannot be opened.
QByteArray unreachableScreenMessage();

} // namespace app

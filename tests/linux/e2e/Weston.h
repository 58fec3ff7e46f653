// Weston, the reference Wayland compositor, as a private Wayland session for the game: its own
// runtime folder and socket, XWayland beside it when asked, and gone when its owner goes.
#pragma once

#include "Desktop.h"

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace e2e {

class Weston
{
public:
    enum class Output {
        // Draws into memory. It has no input devices at all, so nothing can point or type there.
        Headless,
        // Draws into a window on an X server of ours. The pointer and keyboard that X gives that
        // window are the session's seat, so xdotool on that X server drives the Wayland clients.
        InsideX,
    };
    enum class Shell {
        Desktop, // the usual one: panel, title bars, windows placed where it likes
        Kiosk, // one application at a time, centred, no decorations
    };
    struct Setup
    {
        Output output = Output::Headless;
        const VirtualScreen *host = nullptr; // the X server for Output::InsideX
        Shell shell = Shell::Desktop;
        bool xwayland = false; // an X server for X clients, started on the first one that comes
        int scale = 1; // the output's scale: device pixels to a pixel of the windows, each way
    };

    explicit Weston(const Setup &setup);
    ~Weston();
    Weston(const Weston &) = delete;
    Weston &operator=(const Weston &) = delete;

    // Starts the compositor and waits until clients can connect, XWayland's display included.
    bool start(QString *why);
    bool running() const { return m_server.isRunning(); }
    // Whether the session has a pointer and a keyboard at all.
    bool hasSeat() const { return m_setup.output == Output::InsideX; }
    // XWayland's display, ":N"; empty without XWayland.
    QString xDisplay() const { return m_xDisplay; }
    // What a program started on this desktop finds: XDG_RUNTIME_DIR, WAYLAND_DISPLAY, the
    // session type, a desktop name, DISPLAY where XWayland is there, and nothing of any other
    // display or of a platform chosen for Qt.
    QProcessEnvironment session() const;
    // The compositor's state and its log (XWayland's output included), for a failure message.
    QString report() const;

private:
    Setup m_setup;
    QTemporaryDir m_runtime; // XDG_RUNTIME_DIR: mode 0700, as a login session's is
    Child m_server;
    QString m_xDisplay;
};

} // namespace e2e

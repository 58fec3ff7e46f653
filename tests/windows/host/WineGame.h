// The Windows game under Wine, driven from outside on the test run's X server: started in a
// folder of its own, found by its caption, photographed with xwd.
#pragma once

#include "BoardShot.h"
#include "ColorScheme.h"
#include "Desktop.h"
#include "Game.h"

#include <QImage>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <memory>
#include <optional>

namespace wine {

using e2e::Duration;
using e2e::WindowId;
using namespace std::chrono_literals;

// What the tests are given on their command line: the runner, the game and the session file.
struct Paths
{
    QString wineRun; // build-windows/wine-run
    QString exe; // grimzy.exe
    QString sessionFile; // the prefix's .env file: DISPLAY, PULSE_SERVER, LANG
    QString clickSound; // the ClickSnd.wav that ships with the game
};
// Set by main() from the arguments.
Paths &paths();

// The environment the session file gives (its "export NAME=VALUE" lines) over this process's own.
QProcessEnvironment sessionEnvironment();

// An image as `xwd` writes it (ZPixmap, 24 or 32 bits per pixel); a null image otherwise.
QImage readXwd(const QByteArray &bytes);
// The window's own pixels, taken with xwd. Wine's tooltips read as black from the root window
// under Xvfb, though their own pixels are right: so windows are taken one by one.
QImage grabWindow(const QProcessEnvironment &env, WindowId window);

// Wine's default theme gives other system colours than the classic table the Linux game keeps:
// the window frame is grey (158, 158, 158), not black. The colours the Windows game must use.
display::SystemColorTable wineSystemColors();

// The 600 × 400 picture the core draws for `board` with the default colours and `system` colours,
// the cells of `pressed` sunken.
QImage corePicture(const game::Grid &board, const display::SystemColorTable &system,
                   const e2e::Group &pressed = {});
// The same with the colours of `scheme`.
QImage corePicture(const game::Grid &board, const display::SystemColorTable &system, display::ColorScheme scheme);
// The boards a game seeded with `seed` deals, one per new game: the first, the one after F5...
game::Grid dealtBoard(uint32_t seed, int game = 1);
e2e::Grid toE2e(const game::Grid &board);

// The seed every test deals its boards from, as GRIMZY_SEED.
constexpr uint32_t Seed = 2025;
QProcessEnvironment seeded(uint32_t seed = Seed);
// The biggest group of two or more cubes of the board (the first of them on a tie).
e2e::Group biggestGroup(const game::Grid &board);
// A lone cube of the board: a group of one.
std::optional<e2e::Cell> loneCube(const game::Grid &board);
// The board after the group through `cell` is played, by the core's own rules.
game::Grid afterMove(const game::Grid &board, e2e::Cell cell);

class WineGame
{
public:
    // In a folder of its own holding grimzy.exe (and ClickSnd.wav unless start() is told
    // otherwise), or in `sharedFolder`, another game's, as a second copy.
    explicit WineGame(const QString &sharedFolder = {});
    ~WineGame();

    QString folder() const { return m_shared.isEmpty() ? m_folder.path() : m_shared; }
    QString file(const QString &name) const;
    bool writeFile(const QString &name, const QByteArray &bytes) const;
    QByteArray readFile(const QString &name) const;

    // Starts the game with `extra` variables (GRIMZY_SEED) and waits for its window.
    // `laidOut`: the folder holds the game already.
    bool start(QString *why, const QProcessEnvironment &extra = {}, bool withClick = true, bool laidOut = false);
    // Waits for the game to end by itself; false when it still runs at the deadline.
    bool waitForExit(Duration deadline = 30s);
    void stop();
    bool running() const;
    QString report() const; // its output, for a failure message

    const e2e::Desktop &desktop() const { return m_desktop; }
    WindowId window() const { return m_window; }
    QString caption() const;
    bool waitForCaption(const QString &caption, Duration deadline = 20s) const;
    // The whole factor the board is shown at, from the window's size.
    int scale() const;
    // The board's device pixels on the screen.
    QRect boardRect() const;
    QPoint cellCentre(int col, int row) const; // on the screen
    QImage board() const; // the board's device pixels; null when they cannot be taken
    // Waits until the board shows `picture` enlarged as the game enlarges it; the last mismatch
    // goes to `why`.
    bool waitForBoard(const QImage &picture, QString *why, Duration deadline = 20s) const;
    // A shown window of the game's named `name`, once it is there.
    std::optional<WindowId> waitForWindow(const QString &name, Duration deadline = 20s) const;
    bool keys(const QStringList &names) const; // pressed one after another, through XTEST
    // Makes the game's window the active one with the keyboard's focus, as a player's click on its
    // menu bar would under a window manager, and puts the pointer out of the way again.
    bool activate() const;
    // Plays the game to its end with the arrow keys and Return, the frame starting on the
    // bottom-left cell, always the biggest group; `board` is the board it starts from. The final
    // score, or nullopt with the reason in `why`.
    std::optional<int> playToTheEndByKeys(game::Grid board, QString *why) const;
    // Windows of this session other than those there before the game started.
    std::vector<WindowId> newWindows() const;

private:
    QTemporaryDir m_folder;
    QString m_shared;
    std::unique_ptr<QTemporaryFile> m_log;
    QProcessEnvironment m_env;
    e2e::Desktop m_desktop;
    std::unique_ptr<e2e::Child> m_process;
    std::vector<WindowId> m_before;
    WindowId m_window = 0;
};

// Every top-level window of the X server with its name, mapped or not.
std::vector<WindowId> topLevelWindows(const QProcessEnvironment &env);
bool isMapped(const QProcessEnvironment &env, WindowId window);

} // namespace wine

namespace wine {

// A Wine prefix of a test's own on the session's X server, for a system set otherwise than the
// session's (another resolution): made with wineboot, and ended and removed with the object.
class OwnPrefix
{
public:
    explicit OwnPrefix(QString path) : m_path(std::move(path)) { }
    ~OwnPrefix();
    bool make(QString *why);
    // The screen's resolution for programs started from now on; ends the prefix's server, which
    // reads it when it starts again.
    bool setDpi(int dpi, QString *why);
    // For WineGame::start: run there.
    QProcessEnvironment environment() const;

private:
    e2e::Outcome wine(const QStringList &args, Duration deadline) const;
    void endServer() const;
    QString m_path;
};

} // namespace wine

namespace wine {

// Runs the probe that lies beside grimzy.exe (tests/windows/probe) in the session with `args`:
// "close GrimzyAbout", "tip"...; `extra` as for WineGame::start (another prefix).
e2e::Outcome probe(const QStringList &args, const QProcessEnvironment &extra = {});

} // namespace wine

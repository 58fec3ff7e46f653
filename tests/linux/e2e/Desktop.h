// A private X display for driving the real game from outside: Xvfb, xdotool and screenshots.
// Every wait is bounded, and every process started here dies with its owner object or with us.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace e2e {

using namespace std::chrono_literals;
using Duration = std::chrono::milliseconds;

struct Outcome
{
    bool finished = false; // false: killed at the deadline
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    bool ok() const { return finished && exitCode == 0; }
};

// Runs a program to its end or to the deadline, whichever comes first.
Outcome runTool(const QString &program, const QStringList &args, const QProcessEnvironment &env,
                Duration deadline = 10s);

// Polls `ready` until it holds or the deadline passes; true when it held.
bool waitUntil(const std::function<bool()> &ready, Duration deadline, Duration step = 20ms);

// Whether a program's Wayland protocol trace (its output under WAYLAND_DEBUG=1) shows it making
// a window: an xdg_toplevel, written "xdg_toplevel@ID" by libwayland before 1.23 and
// "xdg_toplevel#ID" from 1.23 on.
bool madeWaylandWindow(const QByteArray &trace);

// A child process that is killed when this object goes, or when the test program itself dies.
class Child
{
public:
    Child() = default;
    ~Child();
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    // Output goes to `logFile`, or nowhere: a pipe nobody reads could fill up and stall the child.
    bool start(const QString &program, const QStringList &args, const QProcessEnvironment &env,
               const QString &workingFolder = {}, const QString &logFile = {});
    bool isRunning() const;
    qint64 pid() const;
    // Waits for the process to end by itself; nullopt when it is still running at the deadline.
    std::optional<int> waitForExit(Duration deadline);
    // Asks the process to end (SIGTERM), so that it can tidy up after itself, and kills it
    // when it is still there after `grace`.
    void stop(Duration grace = 3s);
    // How it ended, for a failure message: "running", "exit code N" or "killed by a signal".
    QString state() const;
    QByteArray output() const; // stdout and stderr so far, from the log file

private:
    std::unique_ptr<QProcess> m_process;
    QString m_logFile;
};

enum class WindowManager {
    None,
    Openbox,
    Mutter, // GNOME's, on X11
    KWin, // KDE's, on X11
    Xfwm4, // Xfce's
};

// The manager's program name, for messages and test names.
QString windowManagerName(WindowManager manager);

// A private D-Bus session bus, as every desktop session has: GNOME's and KDE's managers look
// for their settings and services there. It starts no services on demand, so that nothing
// runs on it that its owner did not start and cannot end.
class SessionBus
{
public:
    SessionBus() = default;
    SessionBus(const SessionBus &) = delete;
    SessionBus &operator=(const SessionBus &) = delete;

    // Starts the bus with its socket and log in `folder` and waits until clients can connect.
    bool start(const QString &folder, QString *why);
    void stop() { m_daemon.stop(); }
    bool running() const { return m_daemon.isRunning(); }
    QString address() const { return m_address; } // for DBUS_SESSION_BUS_ADDRESS
    QString report() const;

private:
    Child m_daemon;
    QString m_address;
};

// The private screen's usual size.
constexpr int ScreenWidth = 1280;
constexpr int ScreenHeight = 1024;

// Xvfb on the first free display from :91 on, bare or with a window manager. Only clients
// holding its cookie get in, and it never resets between clients: what the first client found
// holds for every later one.
class VirtualScreen
{
public:
    explicit VirtualScreen(WindowManager manager = WindowManager::None,
                           QSize size = QSize(ScreenWidth, ScreenHeight));
    ~VirtualScreen();
    VirtualScreen(const VirtualScreen &) = delete;
    VirtualScreen &operator=(const VirtualScreen &) = delete;

    bool start(QString *why);
    bool running() const { return m_server.isRunning(); }
    QString display() const { return m_display; }
    bool managed() const { return m_manager != WindowManager::None; }
    QSize size() const { return m_size; }
    // Ours, with DISPLAY and XAUTHORITY pointing here, and what a program started in the
    // manager's desktop session finds besides: its session bus and the desktop's name.
    QProcessEnvironment environment() const;
    // The server's state and its output so far, to explain a client that cannot connect.
    QString report() const;

private:
    bool startWindowManager(QString *why);
    // Waits until the manager frames a window of a program of ours: some announce themselves
    // on the root window seconds before they manage anything.
    bool waitForFramedWindow(const QProcessEnvironment &env, Duration deadline, QString *why);

    WindowManager m_manager;
    QSize m_size;
    QTemporaryDir m_folder; // the cookie file, the logs, and the window manager's own folders
    Child m_server;
    SessionBus m_bus; // for the desktops that have one
    Child m_windowManager;
    QString m_display;
};

using WindowId = qulonglong;

// xdotool and ImageMagick against one display.
class Desktop
{
public:
    explicit Desktop(const VirtualScreen &screen);
    // Any X display the environment names (DISPLAY, XAUTHORITY), such as a compositor's XWayland.
    explicit Desktop(QProcessEnvironment env);

    std::vector<WindowId> visibleWindows(qint64 pid) const;
    std::optional<WindowId> findWindow(qint64 pid, const QString &name, Duration deadline) const;
    QString windowName(WindowId window) const;
    QRect geometry(WindowId window) const; // the window itself on the screen, without a frame
    // The window with the frame a window manager drew around it; the window itself without one.
    QRect frameGeometry(WindowId window) const;
    // The middle of the rightmost button on the frame's title bar: the close button.
    std::optional<QPoint> closeButton(WindowId window) const;
    // The window this one was opened for (its owner), or 0.
    WindowId transientFor(WindowId window) const;
    // Whether the window says it blocks input to the window it was opened for.
    bool isModal(WindowId window) const;
    // The screen's pixels within `area` as they are shown, windows on top included.
    QImage grab(const QRect &area) const;
    // The window's own pixels, where the screen has no picture of its own (a rootless XWayland).
    QImage grabWindow(WindowId window) const;

    // Where the pointer stands on the screen; none when the server cannot tell.
    std::optional<QPoint> pointerPosition() const;
    bool movePointer(QPoint at) const;
    bool click(QPoint at) const; // moves there first, then left button down and up
    // Left button down at `from`, through a few points on the way, up at `to`.
    bool drag(QPoint from, QPoint to) const;
    bool focus(WindowId window) const;
    bool key(const QString &keyName) const; // X keysym names, joined by '+': F5, Escape, alt+F4
    // The key sent to `window` alone (XSendEvent): reaches it where the X server has no keyboard
    // of its own to press, as XWayland in a compositor with no seat. False, with xdotool's words
    // printed, also when the key went but the window was gone before xdotool was done with it.
    bool sendKey(WindowId window, const QString &keyName) const;
    // Types `text` with keys alone. A character that no key gives is bound to a spare key first,
    // for good: false when no spare key is left for it.
    bool type(const QString &text) const;
    // The resolution the desktop announces to programs started from now on, as GNOME and KDE
    // do (the resource Xft.dpi): 192 for a desktop set to 200 %.
    bool setDesktopDpi(int dpi) const;

    const QProcessEnvironment &environment() const { return m_env; }

private:
    Outcome xdotool(const QStringList &args) const;
    Outcome xtool(const QString &program, const QStringList &args) const;
    QProcessEnvironment m_env;
};

} // namespace e2e

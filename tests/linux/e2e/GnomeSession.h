// GNOME's compositor, mutter, as a private Wayland session with its XWayland: headless on a
// virtual monitor, with its own runtime folder and session bus, and gone when its owner goes.
#pragma once

#include "Desktop.h"

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace e2e {

class GnomeSession
{
public:
    GnomeSession() = default;
    ~GnomeSession();
    GnomeSession(const GnomeSession &) = delete;
    GnomeSession &operator=(const GnomeSession &) = delete;

    // Starts the compositor and waits until its XWayland takes clients. It has no seat: no
    // pointer or keyboard reaches its clients, only events sent to a window.
    bool start(QString *why);
    bool running() const { return m_compositor.isRunning(); }
    QString xDisplay() const { return m_xDisplay; } // ":N"
    // What a program started in the session finds: the runtime folder, WAYLAND_DISPLAY, the X
    // display and its authority file, the session bus, the session's type and desktop, and
    // nothing of any other display or of a platform chosen for Qt.
    QProcessEnvironment session() const;
    // The compositor's state and its log (XWayland's output included), for a failure message.
    QString report() const;

private:
    QTemporaryDir m_folder; // the bus, the log, the compositor's settings and caches
    QTemporaryDir m_runtime; // XDG_RUNTIME_DIR: mode 0700, as a login session's is
    SessionBus m_bus;
    Child m_compositor;
    QString m_xDisplay;
    QString m_xAuthority;
};

} // namespace e2e

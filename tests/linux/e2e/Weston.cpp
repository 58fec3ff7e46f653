// Weston started with its own runtime folder, socket and log, waited for within deadlines.
#include "Weston.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace e2e {

namespace {

const QString SocketName = QStringLiteral("wayland-grimzy");

QString shellModule(Weston::Shell shell)
{
    return shell == Weston::Shell::Kiosk ? QStringLiteral("kiosk-shell.so")
                                         : QStringLiteral("desktop-shell.so");
}

// Variables through which a program would find some other desktop than ours.
QProcessEnvironment withoutDesktop(QProcessEnvironment env)
{
    for (const char *name : {"DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM",
                             "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", "XDG_RUNTIME_DIR"})
        env.remove(QString::fromLatin1(name));
    return env;
}

} // namespace

Weston::Weston(const Setup &setup) : m_setup(setup) { }

Weston::~Weston()
{
    // SIGTERM: weston ends XWayland and its helper clients itself on the way out.
    m_server.stop();
}

bool Weston::start(QString *why)
{
    if (!m_runtime.isValid()) {
        *why = QStringLiteral("no temporary folder for the session's runtime folder");
        return false;
    }
    if (m_setup.output == Output::InsideX && (!m_setup.host || !m_setup.host->running())) {
        *why = QStringLiteral("no X server for weston's window");
        return false;
    }
    QProcessEnvironment env = withoutDesktop(QProcessEnvironment::systemEnvironment());
    if (m_setup.output == Output::InsideX) {
        const QProcessEnvironment host = m_setup.host->environment();
        for (const QString &name : {QStringLiteral("DISPLAY"), QStringLiteral("XAUTHORITY")})
            env.insert(name, host.value(name));
    }
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    QStringList args = {
        m_setup.output == Output::InsideX ? QStringLiteral("--backend=x11-backend.so")
                                          : QStringLiteral("--backend=headless-backend.so"),
        // Pixels are drawn, so that what the screen shows can be read back.
        QStringLiteral("--use-pixman"),
        // The output's size in its windows' pixels: the screen is 1280 by 1024 device pixels.
        QStringLiteral("--width=%1").arg(1280 / m_setup.scale),
        QStringLiteral("--height=%1").arg(1024 / m_setup.scale),
        QStringLiteral("--scale=%1").arg(m_setup.scale),
        QStringLiteral("--socket=") + SocketName,
        QStringLiteral("--shell=") + shellModule(m_setup.shell),
        // No weston.ini from the machine, and no screen lock in the middle of a slow test.
        QStringLiteral("--no-config"),
        QStringLiteral("--idle-time=0"),
    };
    if (m_setup.xwayland)
        args += QStringLiteral("--xwayland");
    if (!m_server.start(QStringLiteral("weston"), args, env, m_runtime.path(),
                        m_runtime.filePath(QStringLiteral("weston.log")))) {
        *why = QStringLiteral("weston cannot be started; are the weston and xwayland packages installed?");
        return false;
    }
    // XWayland starts when its first client connects; the display it will have is chosen, and
    // listened on, while weston starts.
    static const QRegularExpression listening(QStringLiteral("xserver listening on display (:\\d+)"));
    const QString socket = m_runtime.filePath(SocketName);
    const bool up = waitUntil(
        [&] {
            if (!m_server.isRunning() || !QFileInfo::exists(socket))
                return !m_server.isRunning();
            if (!m_setup.xwayland)
                return true;
            const QRegularExpressionMatch match = listening.match(QString::fromLocal8Bit(m_server.output()));
            if (match.hasMatch())
                m_xDisplay = match.captured(1);
            return match.hasMatch();
        },
        20s, 50ms);
    if (up && m_server.isRunning())
        return true;
    *why
        = QStringLiteral("weston did not come up: %1")
              .arg(m_server.isRunning() ? QStringLiteral("no socket, or no XWayland display, within 20 s")
                                        : QStringLiteral("it ended (") + m_server.state() + QLatin1Char(')'));
    m_server.stop();
    return false;
}

QProcessEnvironment Weston::session() const
{
    QProcessEnvironment env = withoutDesktop(QProcessEnvironment::systemEnvironment());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), SocketName);
    env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
    if (!m_xDisplay.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), m_xDisplay);
    return env;
}

QString Weston::report() const
{
    return QStringLiteral("weston (%1): %2; its log:\n%3")
        .arg(m_setup.output == Output::InsideX ? QStringLiteral("in a window on ") + m_setup.host->display()
                                               : QStringLiteral("headless"),
             m_server.state(), QString::fromLocal8Bit(m_server.output()));
}

} // namespace e2e

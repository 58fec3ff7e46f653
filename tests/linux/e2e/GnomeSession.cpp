// mutter --headless --wayland started with its own folders, bus and log, waited for within
// deadlines, XWayland's display and authority file read from what it leaves behind.
#include "GnomeSession.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <utility>

namespace e2e {

namespace {

const QString SocketName = QStringLiteral("wayland-grimzy");

// Variables through which a program would find some other desktop than ours.
QProcessEnvironment withoutDesktop(QProcessEnvironment env)
{
    for (const char *name :
         {"DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE",
          "XDG_CURRENT_DESKTOP", "XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS"})
        env.remove(QString::fromLatin1(name));
    return env;
}

} // namespace

GnomeSession::~GnomeSession()
{
    // SIGTERM: mutter ends its XWayland itself on the way out; the bus goes last.
    m_compositor.stop();
    m_bus.stop();
}

bool GnomeSession::start(QString *why)
{
    if (!m_folder.isValid() || !m_runtime.isValid()) {
        *why = QStringLiteral("no temporary folders for the session");
        return false;
    }
    if (!m_bus.start(m_folder.filePath(QStringLiteral("bus")), why))
        return false;
    QProcessEnvironment env = withoutDesktop(QProcessEnvironment::systemEnvironment());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus.address());
    // Its settings as they come, read from no database, and its caches in a folder of ours
    // rather than in the home folder of whoever runs the tests.
    env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    for (const auto &[variable, folder] :
         {std::pair("XDG_CONFIG_HOME", "config"), std::pair("XDG_CACHE_HOME", "cache"),
          std::pair("XDG_DATA_HOME", "data"), std::pair("XDG_STATE_HOME", "state")}) {
        const QString path = m_folder.filePath(QLatin1String(folder));
        QDir().mkpath(path);
        env.insert(QLatin1String(variable), path);
    }
    const QStringList args = {
        QStringLiteral("--headless"),
        QStringLiteral("--wayland"),
        QStringLiteral("--wayland-display=") + SocketName,
        QStringLiteral("--virtual-monitor"),
        QStringLiteral("1280x1024"),
        QStringLiteral("--sm-disable"),
    };
    if (!m_compositor.start(QStringLiteral("mutter"), args, env, m_runtime.path(),
                            m_folder.filePath(QStringLiteral("mutter.log")))) {
        *why = QStringLiteral("mutter cannot be started; are the mutter and xwayland packages installed?");
        m_bus.stop();
        return false;
    }
    // mutter names XWayland's display in its log once it has started it, and leaves the
    // display's cookie in the runtime folder.
    static const QRegularExpression announced(QStringLiteral("Using public X11 display (:\\d+)"));
    const bool up = waitUntil(
        [&] {
            if (!m_compositor.isRunning())
                return true;
            const QRegularExpressionMatch match
                = announced.match(QString::fromLocal8Bit(m_compositor.output()));
            const QFileInfoList cookies
                = QDir(m_runtime.path())
                      .entryInfoList({QStringLiteral(".mutter-Xwaylandauth.*")}, QDir::Files | QDir::Hidden);
            if (!match.hasMatch() || cookies.isEmpty() || !QFileInfo::exists(m_runtime.filePath(SocketName)))
                return false;
            m_xDisplay = match.captured(1);
            m_xAuthority = cookies.first().absoluteFilePath();
            return runTool(QStringLiteral("xdotool"), {QStringLiteral("getdisplaygeometry")}, session(), 5s)
                .ok();
        },
        60s, 100ms);
    if (up && m_compositor.isRunning())
        return true;
    *why = QStringLiteral("mutter did not come up with its XWayland within 60 s; ") + report();
    m_compositor.stop();
    m_bus.stop();
    m_xDisplay.clear();
    return false;
}

QProcessEnvironment GnomeSession::session() const
{
    QProcessEnvironment env = withoutDesktop(QProcessEnvironment::systemEnvironment());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), SocketName);
    env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus.address());
    if (!m_xDisplay.isEmpty()) {
        env.insert(QStringLiteral("DISPLAY"), m_xDisplay);
        env.insert(QStringLiteral("XAUTHORITY"), m_xAuthority);
    }
    return env;
}

QString GnomeSession::report() const
{
    return QStringLiteral("mutter (headless, Wayland, XWayland on %1): %2; its log:\n%3\n%4")
        .arg(m_xDisplay.isEmpty() ? QStringLiteral("no display yet") : m_xDisplay, m_compositor.state(),
             QString::fromLocal8Bit(m_compositor.output()), m_bus.report());
}

} // namespace e2e

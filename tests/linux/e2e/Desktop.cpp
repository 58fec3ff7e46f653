// Xvfb, xdotool and ImageMagick's import, each run with a deadline.
#include "Desktop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <optional>
#include <set>
#include <sys/prctl.h>

namespace e2e {

namespace {

// A test program killed by CTest's timeout must not leave an X server or a game behind.
// SIGTERM rather than SIGKILL: an X server removes its lock file and socket on the way out.
void dieWithParent()
{
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
}

// The process an X lock file names: nullopt when there is no readable lock, 0 when it names none.
std::optional<qint64> lockOwner(const QString &lockFile)
{
    QFile lock(lockFile);
    if (!lock.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool isNumber = false;
    const qint64 pid = lock.readAll().trimmed().toLongLong(&isNumber);
    return isNumber && pid > 0 ? pid : 0;
}

// True while the process named in an X lock file lives. A server that was killed outright
// leaves its lock behind, and a new server takes such a display over by itself.
bool lockHolderAlive(const QString &lockFile)
{
    const std::optional<qint64> pid = lockOwner(lockFile);
    if (!pid)
        return false;
    if (*pid == 0)
        return true; // not ours to judge: leave that display alone
    return ::kill(static_cast<pid_t>(*pid), 0) == 0 || errno == EPERM;
}

QString newCookie()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex());
}

int toMs(Duration d)
{
    return static_cast<int>(d.count());
}

// The keyboard map of the first group, as `xmodmap -pk` prints it.
struct KeyboardMap
{
    std::set<char32_t> characters; // what its keys give alone or with Shift
    std::vector<int> spareKeys; // keys no test presses, to be taken from the back
};

// The character a key symbol stands for, where it is one of the symbols we bind or a Latin-1 one:
// Latin-1 symbols are the character's own code, all others the code plus 0x1000000. The older named
// symbols (Cyrillic_o and the like) are left out; a key of ours for the same character beside one
// of those does no harm.
std::optional<char32_t> characterOf(quint32 symbol)
{
    if ((symbol >= 0x20 && symbol <= 0x7e) || (symbol >= 0xa0 && symbol <= 0xff))
        return symbol;
    if (symbol >= 0x1000100 && symbol <= 0x110ffff)
        return symbol - 0x1000000;
    return std::nullopt;
}

std::optional<KeyboardMap> readKeyboardMap(const QProcessEnvironment &env)
{
    const Outcome listed = runTool(QStringLiteral("xmodmap"), {QStringLiteral("-pk")}, env);
    if (!listed.ok())
        return std::nullopt;
    KeyboardMap map;
    std::vector<int> emptyKeys;
    std::vector<int> vendorKeys;
    // "     38    \t0x0061 (a)\t0x0041 (A)\t0x0061 (a)\t0x0041 (A)\t": the key, then its symbols,
    // the first two those of the first group, 0x0000 where a place is empty.
    const QRegularExpression keyLine(QStringLiteral("^\\s*(\\d+)(\\s|$)"));
    const QRegularExpression symbolValue(QStringLiteral("0x([0-9a-fA-F]+)"));
    for (const QByteArray &line : listed.out.split('\n')) {
        const QString text = QString::fromLatin1(line);
        const auto key = keyLine.match(text);
        if (!key.hasMatch())
            continue;
        std::vector<quint32> symbols;
        for (const auto &value : symbolValue.globalMatch(text, key.capturedEnd()))
            symbols.push_back(value.captured(1).toUInt(nullptr, 16));
        const bool empty
            = std::all_of(symbols.begin(), symbols.end(), [](quint32 symbol) { return symbol == 0; });
        // Only the vendor's function keys (volume, mail, browser...), which no test presses.
        const bool vendors = std::all_of(symbols.begin(), symbols.end(), [](quint32 symbol) {
            return symbol == 0 || (symbol & 0xffffff00) == 0x1008ff00;
        });
        if (empty)
            emptyKeys.push_back(key.captured(1).toInt());
        else if (vendors)
            vendorKeys.push_back(key.captured(1).toInt());
        for (std::size_t column = 0; column < std::min<std::size_t>(2, symbols.size()); ++column) {
            if (const auto character = characterOf(symbols[column]))
                map.characters.insert(*character);
        }
    }
    // The lowest empty key stays empty: xdotool binds a key name that no key gives there.
    if (!emptyKeys.empty())
        emptyKeys.erase(emptyKeys.begin());
    map.spareKeys = vendorKeys;
    map.spareKeys.insert(map.spareKeys.end(), emptyKeys.begin(), emptyKeys.end());
    return map;
}

QString symbolName(char32_t character)
{
    return QStringLiteral("U%1").arg(static_cast<uint>(character), 4, 16, QLatin1Char('0')).toUpper();
}

// Puts every character of `text` that no key gives on a spare key of its own, with its other case
// under Shift.
// xdotool types such a character by binding it to an empty key for the moment of its press and
// emptying the key again. A client reads the keyboard map anew only when it gets to the server's
// notice of a change; a game that gets there late, being busy or on a loaded machine, reads a map
// in which the key already gives the next character or nothing, and the letter is lost. Keys bound
// here stay bound as long as the server runs, so the map only grows and never changes while keys
// are on their way: however late a client reads it, it finds every key sent before, and the
// notices of our changes reach it before those keys.
bool bindKeysFor(const QString &text, const QProcessEnvironment &env, QString *why)
{
    std::optional<KeyboardMap> map = readKeyboardMap(env);
    if (!map) {
        *why = QStringLiteral("xmodmap cannot read the keyboard map; is x11-xserver-utils installed?");
        return false;
    }
    QStringList bindings;
    QString missing;
    for (const char32_t character : text.toUcs4()) {
        if (!QChar::isPrint(character) || map->characters.count(character) != 0)
            continue; // a control character is xdotool's own business
        // A capital goes on the key of its small letter, under Shift, as on a real keyboard.
        char32_t lower = QChar::toLower(character);
        char32_t upper = QChar::toUpper(lower);
        if (character != lower && character != upper)
            lower = upper = character;
        if (map->spareKeys.empty()) {
            missing += QString::fromUcs4(&character, 1);
            continue;
        }
        const int key = map->spareKeys.back();
        map->spareKeys.pop_back();
        bindings << QStringLiteral("-e")
                 << QStringLiteral("keycode %1 = %2%3")
                        .arg(key)
                        .arg(symbolName(lower))
                        .arg(upper != lower ? QLatin1Char(' ') + symbolName(upper) : QString());
        map->characters.insert({character, lower, upper});
    }
    if (!missing.isEmpty()) {
        *why = QStringLiteral("no spare key left for '%1'").arg(missing);
        return false;
    }
    if (bindings.isEmpty())
        return true;
    const Outcome bound = runTool(QStringLiteral("xmodmap"), bindings, env);
    // Read back: xmodmap goes on past a symbol it does not know.
    const std::optional<KeyboardMap> after = readKeyboardMap(env);
    for (const char32_t character : text.toUcs4()) {
        if (QChar::isPrint(character) && (!after || after->characters.count(character) == 0))
            missing += QString::fromUcs4(&character, 1);
    }
    if (!bound.ok() || !missing.isEmpty()) {
        *why
            = QStringLiteral("xmodmap did not bind '%1': %2").arg(missing, QString::fromLocal8Bit(bound.err));
        return false;
    }
    return true;
}

} // namespace

Outcome runTool(const QString &program, const QStringList &args, const QProcessEnvironment &env,
                Duration deadline)
{
    Outcome outcome;
    QProcess process;
    process.setProcessEnvironment(env);
    process.setChildProcessModifier(dieWithParent);
    process.start(program, args);
    if (!process.waitForStarted(toMs(deadline))) {
        outcome.err = "cannot start " + program.toUtf8();
        return outcome;
    }
    process.closeWriteChannel();
    if (!process.waitForFinished(toMs(deadline))) {
        process.kill();
        process.waitForFinished(1000);
        outcome.err = process.readAllStandardError();
        return outcome;
    }
    outcome.finished = process.exitStatus() == QProcess::NormalExit;
    outcome.exitCode = process.exitCode();
    outcome.out = process.readAllStandardOutput();
    outcome.err = process.readAllStandardError();
    return outcome;
}

bool waitUntil(const std::function<bool()> &ready, Duration deadline, Duration step)
{
    QDeadlineTimer timer(toMs(deadline));
    while (true) {
        if (ready())
            return true;
        if (timer.hasExpired())
            return false;
        QThread::msleep(static_cast<unsigned long>(step.count()));
    }
}

bool madeWaylandWindow(const QByteArray &trace)
{
    static const QRegularExpression toplevel(QStringLiteral("xdg_toplevel[@#]\\d"));
    return toplevel.match(QString::fromUtf8(trace)).hasMatch();
}

Child::~Child()
{
    stop();
}

bool Child::start(const QString &program, const QStringList &args, const QProcessEnvironment &env,
                  const QString &workingFolder, const QString &logFile)
{
    m_process = std::make_unique<QProcess>();
    m_logFile = logFile;
    m_process->setProcessEnvironment(env);
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->setStandardOutputFile(logFile.isEmpty() ? QProcess::nullDevice() : logFile);
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->setChildProcessModifier(dieWithParent);
    if (!workingFolder.isEmpty())
        m_process->setWorkingDirectory(workingFolder);
    m_process->start(program, args);
    return m_process->waitForStarted(5000);
}

bool Child::isRunning() const
{
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return false;
    return !m_process->waitForFinished(0);
}

qint64 Child::pid() const
{
    return m_process ? m_process->processId() : 0;
}

std::optional<int> Child::waitForExit(Duration deadline)
{
    if (!m_process)
        return std::nullopt;
    if (m_process->state() != QProcess::NotRunning && !m_process->waitForFinished(toMs(deadline)))
        return std::nullopt;
    if (m_process->exitStatus() != QProcess::NormalExit)
        return -1;
    return m_process->exitCode();
}

void Child::stop(Duration grace)
{
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return;
    m_process->terminate();
    if (m_process->waitForFinished(toMs(grace)))
        return;
    m_process->kill();
    m_process->waitForFinished(3000);
}

QString Child::state() const
{
    if (!m_process)
        return QStringLiteral("never started");
    if (isRunning())
        return QStringLiteral("running");
    if (m_process->exitStatus() != QProcess::NormalExit)
        return QStringLiteral("killed by a signal");
    return QStringLiteral("exit code %1").arg(m_process->exitCode());
}

QByteArray Child::output() const
{
    QFile log(m_logFile);
    return !m_logFile.isEmpty() && log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

VirtualScreen::VirtualScreen(WindowManager manager, QSize size) : m_manager(manager), m_size(size) { }

VirtualScreen::~VirtualScreen()
{
    m_windowManager.stop();
    m_bus.stop();
    m_server.stop();
}

bool VirtualScreen::start(QString *why)
{
    if (!m_folder.isValid()) {
        *why = QStringLiteral("no temporary folder for the X server's cookie");
        return false;
    }
    const QString authFile = m_folder.filePath(QStringLiteral("Xauthority"));
    const QString cookie = newCookie();
    const QProcessEnvironment plain = QProcessEnvironment::systemEnvironment();
    for (int number = 91; number < 140; ++number) {
        const QString lockFile = QStringLiteral("/tmp/.X%1-lock").arg(number);
        if (QFileInfo::exists(lockFile) && lockHolderAlive(lockFile))
            continue;
        const QString display = QStringLiteral(":%1").arg(number);
        const Outcome added = runTool(QStringLiteral("xauth"),
                                      {QStringLiteral("-q"), QStringLiteral("-f"), authFile,
                                       QStringLiteral("add"), display, QStringLiteral("."), cookie},
                                      plain, 10s);
        if (!added.ok()) {
            *why = QStringLiteral("xauth cannot write the cookie; is the xauth package installed? ")
                + QString::fromLocal8Bit(added.err);
            return false;
        }
        // -noreset: otherwise the server starts over each time its last client leaves, which
        // between two runs of the game happens many times; one server state for the whole
        // test is one thing less that can change under it.
        if (!m_server.start(QStringLiteral("Xvfb"),
                            {display, QStringLiteral("-auth"), authFile, QStringLiteral("-noreset"),
                             QStringLiteral("-screen"), QStringLiteral("0"),
                             QStringLiteral("%1x%2x24").arg(m_size.width()).arg(m_size.height()),
                             QStringLiteral("-nolisten"), QStringLiteral("tcp")},
                            plain, {}, m_folder.filePath(QStringLiteral("Xvfb-%1.log").arg(number)))) {
            *why = QStringLiteral("Xvfb cannot be started; is the xvfb package installed?");
            return false;
        }
        m_display = display;
        const QProcessEnvironment env = environment();
        // The lock file names the server that won the display; a second test starting at the
        // same moment must not take the other's server for its own.
        auto ours = [&] { return lockOwner(lockFile) == m_server.pid(); };
        const bool up = waitUntil(
            [&] {
                return !m_server.isRunning()
                    || (ours()
                        && runTool(QStringLiteral("xdotool"), {QStringLiteral("getdisplaygeometry")}, env, 2s)
                               .ok());
            },
            10s, 50ms);
        if (up && m_server.isRunning()) {
            if (m_manager == WindowManager::None || startWindowManager(why))
                return true;
            m_server.stop();
            m_display.clear();
            return false;
        }
        m_server.stop();
    }
    m_display.clear();
    *why = QStringLiteral("no free X display between :91 and :139");
    return false;
}

QString windowManagerName(WindowManager manager)
{
    switch (manager) {
    case WindowManager::None:
        break;
    case WindowManager::Openbox:
        return QStringLiteral("openbox");
    case WindowManager::Mutter:
        return QStringLiteral("mutter");
    case WindowManager::KWin:
        return QStringLiteral("kwin_x11");
    case WindowManager::Xfwm4:
        return QStringLiteral("xfwm4");
    }
    return QStringLiteral("no window manager");
}

bool SessionBus::start(const QString &folder, QString *why)
{
    m_daemon.stop();
    if (!QDir().mkpath(folder)) {
        *why = QStringLiteral("no folder for the session bus");
        return false;
    }
    const QString socket = QDir(folder).filePath(QStringLiteral("bus"));
    QFile::remove(socket);
    m_address = QStringLiteral("unix:path=") + socket;
    // The session bus's usual rules without its service folders: a name nobody owns is an
    // error at once rather than a program started behind our back, which would outlive us,
    // or one that fails (KDE's shortcut daemon does here) after the caller has waited for it.
    const QByteArray config
        = "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
          " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
          "<busconfig>\n"
          "  <type>session</type>\n"
          "  <listen>"
        + m_address.toUtf8()
        + "</listen>\n"
          "  <policy context=\"default\">\n"
          "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
          "    <allow eavesdrop=\"true\"/>\n"
          "    <allow own=\"*\"/>\n"
          "  </policy>\n"
          "</busconfig>\n";
    const QString configFile = QDir(folder).filePath(QStringLiteral("session.conf"));
    QFile file(configFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(config) != config.size()) {
        *why = QStringLiteral("cannot write the session bus's configuration");
        return false;
    }
    file.close();
    if (!m_daemon.start(QStringLiteral("dbus-daemon"),
                        {QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                         QStringLiteral("--config-file=") + configFile},
                        QProcessEnvironment::systemEnvironment(), {},
                        QDir(folder).filePath(QStringLiteral("dbus-daemon.log")))) {
        *why = QStringLiteral("dbus-daemon cannot be started; is the dbus package installed?");
        return false;
    }
    // The socket is there once the daemon listens on it.
    const bool up = waitUntil([&] { return !m_daemon.isRunning() || QFileInfo::exists(socket); }, 30s, 50ms);
    if (up && m_daemon.isRunning())
        return true;
    *why = QStringLiteral("the session bus did not come up; ") + report();
    m_daemon.stop();
    return false;
}

QString SessionBus::report() const
{
    return QStringLiteral("session bus (%1); its output:\n%2")
        .arg(m_daemon.state(), QString::fromLocal8Bit(m_daemon.output()));
}

bool VirtualScreen::startWindowManager(QString *why)
{
    m_windowManager.stop();
    m_bus.stop();
    const QString name = windowManagerName(m_manager);
    QStringList args;
    switch (m_manager) {
    case WindowManager::None:
        return true;
    case WindowManager::Openbox:
        // The system's own configuration, not one a user of this machine may have changed: its
        // bindings (a drag on the title bar moves, the close button and Alt+F4 close) are what
        // the tests lean on.
        args = {QStringLiteral("--sm-disable"), QStringLiteral("--config-file"),
                QStringLiteral("/etc/xdg/openbox/rc.xml")};
        break;
    case WindowManager::Mutter:
        args = {QStringLiteral("--x11"), QStringLiteral("--replace"), QStringLiteral("--sm-disable")};
        break;
    case WindowManager::KWin:
    case WindowManager::Xfwm4:
        args = {QStringLiteral("--replace")};
        break;
    }
    const bool desktopSession = m_manager != WindowManager::Openbox;
    // GNOME's, KDE's and Xfce's managers run in a desktop session with its own bus (KDE's waits
    // for want of one), where each of them stands for its desktop.
    if (desktopSession && !m_bus.start(m_folder.filePath(QStringLiteral("bus")), why))
        return false;
    QProcessEnvironment env = environment();
    if (desktopSession) {
        // Their settings, caches and runtime files in folders of ours, not in the home folder
        // of whoever runs the tests; GNOME's settings as they come, read from no database.
        const std::pair<const char *, const char *> folders[] = {{"XDG_CONFIG_HOME", "config"},
                                                                 {"XDG_CACHE_HOME", "cache"},
                                                                 {"XDG_DATA_HOME", "data"},
                                                                 {"XDG_STATE_HOME", "state"},
                                                                 {"XDG_RUNTIME_DIR", "runtime"}};
        for (const auto &[variable, folder] : folders) {
            const QString path = m_folder.filePath(QStringLiteral("home/") + QLatin1String(folder));
            QDir().mkpath(path);
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            env.insert(QLatin1String(variable), path);
        }
        env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    }
    if (!m_windowManager.start(name, args, env, {}, m_folder.filePath(name + QStringLiteral(".log")))) {
        *why = QStringLiteral("%1 cannot be started; is its package installed?").arg(name);
        return false;
    }
    // A window manager announces itself on the root window once it has taken the screen over.
    // Starting on a busy machine takes desktop managers many seconds.
    const Duration deadline = desktopSession ? Duration(60s) : Duration(10s);
    QDeadlineTimer timer(deadline);
    const bool managing = waitUntil(
        [&] {
            return !m_windowManager.isRunning()
                || runTool(QStringLiteral("xprop"),
                           {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")}, env, 2s)
                       .out.contains("window id");
        },
        deadline, 50ms);
    QString probeFailure;
    if (managing && m_windowManager.isRunning()
        && (!desktopSession
            || waitForFramedWindow(env, Duration(std::max<qint64>(timer.remainingTime(), 10000)),
                                   &probeFailure))) {
        return true;
    }
    const QByteArray output = m_windowManager.output();
    *why = QStringLiteral("%1 did not take the screen over (%2)%3; its output:\n%4")
               .arg(name, m_windowManager.state(), probeFailure, QString::fromLocal8Bit(output));
    // kwin with no decoration it can load manages windows but frames none: its own Breeze comes
    // in a package of its own, and the Aurorae that Debian 12's kwin brings loads only beside
    // Plasma's QML modules.
    if (m_manager == WindowManager::KWin && output.contains("Could not locate decoration plugin"))
        *why += QStringLiteral("\nkwin loaded no window decoration: is kwin-style-breeze installed?");
    m_windowManager.stop();
    m_bus.stop();
    return false;
}

bool VirtualScreen::waitForFramedWindow(const QProcessEnvironment &env, Duration deadline, QString *why)
{
    // A window of a program that is no part of the game, framed once the manager has set its
    // frame's size on it. Found by its class's instance name, ours alone (xmessage sets no
    // _NET_WM_PID), and not by its title: mutter from 44 on (Debian 13's 48, not Debian 12's 43)
    // has its frames drawn by a client of its own, mutter-x11-frames, in windows that carry the
    // title of the window they frame, and a search by name lists such a frame, a child of the
    // root window, before the window inside it. A first search that came after the frame was
    // named, a few ms after the probe's window, took the frame for the probe and waited in vain.
    const QString name = QStringLiteral("grimzy-test-probe-%1").arg(QCoreApplication::applicationPid());
    Child probe;
    if (!probe.start(QStringLiteral("xmessage"),
                     {QStringLiteral("-name"), name, QStringLiteral("-title"), name,
                      QStringLiteral("-geometry"), QStringLiteral("+0+0"), QStringLiteral("probe")},
                     env, {}, m_folder.filePath(QStringLiteral("probe.log")))) {
        *why = QStringLiteral(", and no probe window: xmessage (x11-utils) cannot be started");
        return false;
    }
    const Desktop desktop(env);
    WindowId window = 0;
    const bool framed = waitUntil(
        [&] {
            if (!probe.isRunning() || !m_windowManager.isRunning())
                return true;
            if (window == 0) {
                const Outcome found = runTool(QStringLiteral("xdotool"),
                                              {QStringLiteral("search"), QStringLiteral("--classname"),
                                               QLatin1Char('^') + name + QLatin1Char('$')},
                                              env, 5s);
                window = found.out.split('\n').value(0).trimmed().toULongLong();
            }
            return window != 0 && desktop.frameGeometry(window) != desktop.geometry(window);
        },
        deadline, 100ms);
    if (framed && probe.isRunning() && m_windowManager.isRunning()) {
        probe.stop();
        return true;
    }
    *why = QStringLiteral(", a window of its own was not framed within %1 s (the probe: %2; its output: %3)")
               .arg(deadline.count() / 1000)
               .arg(probe.state(), QString::fromLocal8Bit(probe.output()));
    probe.stop();
    return false;
}

QString VirtualScreen::report() const
{
    QString report = QStringLiteral("X server on %1: %2; its output:\n%3")
                         .arg(m_display, m_server.state(), QString::fromLocal8Bit(m_server.output()));
    if (m_manager != WindowManager::None)
        report += QStringLiteral("\nwindow manager %1: %2; its output:\n%3")
                      .arg(windowManagerName(m_manager), m_windowManager.state(),
                           QString::fromLocal8Bit(m_windowManager.output()));
    if (m_manager != WindowManager::None && m_manager != WindowManager::Openbox)
        report += QLatin1Char('\n') + m_bus.report();
    return report;
}

QProcessEnvironment VirtualScreen::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("XAUTHORITY"), m_folder.filePath(QStringLiteral("Xauthority")));
    env.insert(QStringLiteral("DISPLAY"), m_display);
    if (m_bus.running())
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus.address());
    const std::pair<WindowManager, const char *> desktops[]
        = {{WindowManager::Mutter, "GNOME"}, {WindowManager::KWin, "KDE"}, {WindowManager::Xfwm4, "XFCE"}};
    for (const auto &[manager, desktop] : desktops) {
        if (manager == m_manager) {
            env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QLatin1String(desktop));
            env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("x11"));
        }
    }
    return env;
}

Desktop::Desktop(const VirtualScreen &screen) : Desktop(screen.environment()) { }

Desktop::Desktop(QProcessEnvironment env) : m_env(std::move(env))
{
    // xdotool reads the text to type in the locale's encoding: Cyrillic needs UTF-8 whatever
    // locale the test itself was started in.
    m_env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
}

Outcome Desktop::xdotool(const QStringList &args) const
{
    return runTool(QStringLiteral("xdotool"), args, m_env, 10s);
}

std::vector<WindowId> Desktop::visibleWindows(qint64 pid) const
{
    std::vector<WindowId> windows;
    const Outcome found = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                   QStringLiteral("--pid"), QString::number(pid)});
    for (const QByteArray &line : found.out.split('\n')) {
        bool isNumber = false;
        const WindowId id = line.trimmed().toULongLong(&isNumber);
        if (isNumber)
            windows.push_back(id);
    }
    return windows;
}

std::optional<WindowId> Desktop::findWindow(qint64 pid, const QString &name, Duration deadline) const
{
    std::optional<WindowId> result;
    waitUntil(
        [&] {
            for (WindowId window : visibleWindows(pid)) {
                if (windowName(window) == name) {
                    result = window;
                    return true;
                }
            }
            return false;
        },
        deadline, 50ms);
    return result;
}

QString Desktop::windowName(WindowId window) const
{
    const Outcome named = xdotool({QStringLiteral("getwindowname"), QString::number(window)});
    return named.ok() ? QString::fromUtf8(named.out).chopped(named.out.endsWith('\n') ? 1 : 0) : QString();
}

Outcome Desktop::xtool(const QString &program, const QStringList &args) const
{
    return runTool(program, args, m_env, 10s);
}

QRect Desktop::geometry(WindowId window) const
{
    // xwininfo, not xdotool: inside a window manager's frame xdotool counts the window's offset
    // in its frame twice.
    const Outcome info = xtool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
    int x = 0, y = 0, width = -1, height = -1;
    for (const QByteArray &line : info.out.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray key = line.left(colon).trimmed();
        const int value = line.mid(colon + 1).trimmed().toInt();
        if (key == "Absolute upper-left X")
            x = value;
        else if (key == "Absolute upper-left Y")
            y = value;
        else if (key == "Width")
            width = value;
        else if (key == "Height")
            height = value;
    }
    return QRect(x, y, width, height);
}

QRect Desktop::frameGeometry(WindowId window) const
{
    const QRect inner = geometry(window);
    // "_NET_FRAME_EXTENTS = left, right, top, bottom", set by the window manager that framed it.
    const Outcome extents = xtool(QStringLiteral("xprop"),
                                  {QStringLiteral("-id"), QString::number(window), QStringLiteral("-notype"),
                                   QStringLiteral("_NET_FRAME_EXTENTS")});
    const int equals = extents.out.indexOf('=');
    if (!extents.ok() || equals < 0)
        return inner;
    const QList<QByteArray> sides = extents.out.mid(equals + 1).split(',');
    if (sides.size() != 4)
        return inner;
    return inner.adjusted(-sides[0].trimmed().toInt(), -sides[2].trimmed().toInt(),
                          sides[1].trimmed().toInt(), sides[3].trimmed().toInt());
}

std::optional<QPoint> Desktop::closeButton(WindowId window) const
{
    // Up from the window to the frame, the child of the root window that holds it.
    WindowId frame = window;
    for (int depth = 0; depth < 8; ++depth) {
        const Outcome tree
            = xtool(QStringLiteral("xwininfo"),
                    {QStringLiteral("-children"), QStringLiteral("-id"), QString::number(frame)});
        const QRegularExpression root(QStringLiteral("Root window id: (0x[0-9a-f]+)"));
        const QRegularExpression parent(QStringLiteral("Parent window id: (0x[0-9a-f]+)"));
        const auto rootId = root.match(QString::fromLatin1(tree.out));
        const auto parentId = parent.match(QString::fromLatin1(tree.out));
        if (!rootId.hasMatch() || !parentId.hasMatch())
            return std::nullopt;
        if (parentId.captured(1) == rootId.captured(1))
            break;
        frame = parentId.captured(1).toULongLong(nullptr, 16);
    }
    if (frame == window)
        return std::nullopt; // no frame: no window manager
    // The buttons are small square windows of the frame above the framed window's top edge.
    const QRect inner = geometry(window);
    const Outcome tree = xtool(QStringLiteral("xwininfo"),
                               {QStringLiteral("-tree"), QStringLiteral("-id"), QString::number(frame)});
    const QRegularExpression shape(
        QStringLiteral("(\\d+)x(\\d+)\\+-?\\d+\\+-?\\d+\\s+\\+(-?\\d+)\\+(-?\\d+)"));
    std::optional<QRect> rightmost;
    for (const QByteArray &line : tree.out.split('\n')) {
        const auto match = shape.match(QString::fromLatin1(line));
        if (!match.hasMatch())
            continue;
        const QRect button(match.captured(3).toInt(), match.captured(4).toInt(), match.captured(1).toInt(),
                           match.captured(2).toInt());
        const bool square = button.width() == button.height() && button.width() >= 6 && button.width() <= 40;
        if (square && button.bottom() < inner.top() && (!rightmost || button.x() > rightmost->x()))
            rightmost = button;
    }
    if (!rightmost)
        return std::nullopt;
    return rightmost->center();
}

WindowId Desktop::transientFor(WindowId window) const
{
    // "WM_TRANSIENT_FOR(WINDOW): window id # 0x400006"
    const Outcome owner
        = xtool(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(window), QStringLiteral("WM_TRANSIENT_FOR")});
    const int hash = owner.out.indexOf('#');
    if (!owner.ok() || hash < 0)
        return 0;
    return owner.out.mid(hash + 1).trimmed().toULongLong(nullptr, 16);
}

QImage Desktop::grab(const QRect &area) const
{
    const QString crop
        = QStringLiteral("%1x%2+%3+%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y());
    // PPM: no compression to wait for, and Qt reads it without a plugin.
    const Outcome shot
        = runTool(QStringLiteral("import"),
                  {QStringLiteral("-silent"), QStringLiteral("-window"), QStringLiteral("root"),
                   QStringLiteral("-crop"), crop, QStringLiteral("+repage"), QStringLiteral("-depth"),
                   QStringLiteral("8"), QStringLiteral("ppm:-")},
                  m_env, 20s);
    if (!shot.ok())
        return QImage();
    QImage image = QImage::fromData(shot.out, "PPM");
    if (image.size() != area.size())
        return QImage();
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage Desktop::grabWindow(WindowId window) const
{
    const Outcome shot = xtool(QStringLiteral("import"),
                               {QStringLiteral("-silent"), QStringLiteral("-window"), QString::number(window),
                                QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("ppm:-")});
    return shot.ok() ? QImage::fromData(shot.out, "PPM").convertToFormat(QImage::Format_RGB32) : QImage();
}

std::optional<QPoint> Desktop::pointerPosition() const
{
    // "X=640\nY=512\nSCREEN=0\nWINDOW=568\n"
    const Outcome location = xdotool({QStringLiteral("getmouselocation"), QStringLiteral("--shell")});
    std::optional<int> x, y;
    for (const QByteArray &line : location.out.split('\n')) {
        bool isNumber = false;
        const int value = line.mid(2).trimmed().toInt(&isNumber);
        if (isNumber && line.startsWith("X="))
            x = value;
        else if (isNumber && line.startsWith("Y="))
            y = value;
    }
    if (!location.ok() || !x || !y)
        return std::nullopt;
    return QPoint(*x, *y);
}

bool Desktop::movePointer(QPoint at) const
{
    return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())}).ok();
}

bool Desktop::click(QPoint at) const
{
    return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                    QStringLiteral("click"), QStringLiteral("1")})
        .ok();
}

bool Desktop::isModal(WindowId window) const
{
    const Outcome state
        = xtool(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(window), QStringLiteral("_NET_WM_STATE")});
    return state.ok() && state.out.contains("_NET_WM_STATE_MODAL");
}

bool Desktop::drag(QPoint from, QPoint to) const
{
    QStringList args = {QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                        QStringLiteral("mousedown"), QStringLiteral("1"),       QStringLiteral("sleep"),
                        QStringLiteral("0.2")};
    // A few steps on the way: a window manager starts a move only once the pointer has gone
    // some way with the button held.
    for (int step = 1; step <= 4; ++step) {
        const QPoint at = from + (to - from) * step / 4;
        args += {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                 QStringLiteral("sleep"), QStringLiteral("0.1")};
    }
    args += {QStringLiteral("mouseup"), QStringLiteral("1")};
    return xdotool(args).ok();
}

bool Desktop::focus(WindowId window) const
{
    const auto focused = [&] {
        const Outcome now = xdotool({QStringLiteral("getwindowfocus")});
        return now.ok() && now.out.trimmed().toULongLong() == window;
    };
    // A window manager is asked as a click would ask it, so that the request takes its turn
    // behind what the manager has still to do: on a busy machine it may not yet have handed the
    // keyboard back to a window whose dialog just closed, and would then take it from this one.
    // With no window manager nobody hands out the keyboard; we do what one would on a click.
    // Asked again while it has not arrived, in case something else took it meanwhile, and then
    // directly too, for a manager that takes the request and does nothing with it.
    const QString id = QString::number(window);
    for (int attempt = 0; attempt < 6; ++attempt) {
        const bool asked = (attempt % 2 == 0 && xdotool({QStringLiteral("windowactivate"), id}).ok())
            || xdotool({QStringLiteral("windowfocus"), id}).ok();
        if (!asked)
            return false;
        if (waitUntil(focused, 2s))
            return true;
    }
    return false;
}

bool Desktop::key(const QString &keyName) const
{
    return xdotool({QStringLiteral("key"), keyName}).ok();
}

bool Desktop::sendKey(WindowId window, const QString &keyName) const
{
    const Outcome sent
        = xdotool({QStringLiteral("key"), QStringLiteral("--window"), QString::number(window), keyName});
    if (!sent.ok())
        qWarning().noquote() << QStringLiteral("xdotool key --window %1 %2 failed (%3): %4")
                                    .arg(QString::number(window), keyName,
                                         sent.finished ? QStringLiteral("exit code %1").arg(sent.exitCode)
                                                       : QStringLiteral("no end in time"),
                                         QString::fromLocal8Bit(sent.err + sent.out).trimmed());
    return sent.ok();
}

bool Desktop::setDesktopDpi(int dpi) const
{
    QTemporaryFile resources;
    if (!resources.open() || resources.write(QByteArray("Xft.dpi: ") + QByteArray::number(dpi) + '\n') <= 0
        || !resources.flush())
        return false;
    return xtool(QStringLiteral("xrdb"),
                 {QStringLiteral("-nocpp"), QStringLiteral("-merge"), resources.fileName()})
        .ok();
}

bool Desktop::type(const QString &text) const
{
    QString why;
    if (!bindKeysFor(text, m_env, &why)) {
        qWarning().noquote() << "cannot type" << text << "with keys alone:" << why;
        return false;
    }
    return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text}).ok();
}

} // namespace e2e

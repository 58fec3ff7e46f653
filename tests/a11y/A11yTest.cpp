// The real game read by real assistive technology, each test on a private X display with a
// private session bus and accessibility bus, told that a screen reader is on as Orca tells it:
// Debian's pyatspi plays a whole game with keys alone and reads the leader table, and the
// screen reader Orca, with no speech server and its speech logged, hears an arrow and a move.
#include "Desktop.h"
#include "GameFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>
#include <unistd.h>

using namespace e2e;

namespace {

QString g_gamePath;
QString g_clientPath; // a11y_client.py
QString g_orcaRunner; // run_orca.py, beside it
QStringList g_companionPaths;

constexpr Duration StartDeadline = 60s; // a bus, a game or Orca coming up on a loaded machine
constexpr Duration SpeechDeadline = 30s; // Orca's answer to one key

class AccessibleGame : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        QString why;
        ASSERT_TRUE(m_screen.start(&why)) << why.toStdString();
        ASSERT_TRUE(m_bus.start(m_folder.filePath(QStringLiteral("session")), &why)) << why.toStdString();

        // The accessibility bus's socket goes in the runtime folder, which must be ours alone.
        const QString runtime = m_folder.filePath(QStringLiteral("runtime"));
        ASSERT_TRUE(QDir().mkpath(runtime));
        ASSERT_TRUE(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        m_env = m_screen.environment();
        m_env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus.address());
        m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // Settings in memory: this session runs no settings service, and nothing is to be kept.
        m_env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
        for (const char *name : {"NO_AT_BRIDGE", "QT_ACCESSIBILITY", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON"})
            m_env.remove(QLatin1String(name));

        ASSERT_TRUE(m_launcher.start(QStringLiteral("/usr/libexec/at-spi-bus-launcher"),
                                     {QStringLiteral("--launch-immediately")}, m_env, {},
                                     m_folder.filePath(QStringLiteral("at-spi-bus-launcher.log"))))
            << "at-spi-bus-launcher cannot be started; is at-spi2-core installed?";
        ASSERT_TRUE(waitUntil([&] { return busCall({QStringLiteral("org.a11y.Bus.GetAddress")}).ok(); },
                              StartDeadline))
            << "the accessibility bus did not come up\n"
            << report();
        // What Orca does when it starts: every program started from now on exposes itself.
        for (const char *property : {"ScreenReaderEnabled", "IsEnabled"}) {
            const Outcome set = busCall({QStringLiteral("org.freedesktop.DBus.Properties.Set"),
                                         QStringLiteral("string:org.a11y.Status"),
                                         QStringLiteral("string:") + QLatin1String(property),
                                         QStringLiteral("variant:boolean:true")});
            ASSERT_TRUE(set.ok()) << property << ": " << set.err.toStdString();
        }

        ASSERT_NO_FATAL_FAILURE(startGame());
    }

    void TearDown() override
    {
        if (HasFailure()) {
            m_folder.setAutoRemove(false);
            std::cout << "the logs and the game's folder stay in " << m_folder.path().toStdString() << '\n';
        }
    }

    // Where the game keeps its files.
    QString gameFolder() const { return m_folder.filePath(QStringLiteral("game")); }

    Outcome client(const QStringList &args, Duration deadline)
    {
        return runTool(QStringLiteral("/usr/bin/python3"), QStringList{g_clientPath} + args, m_env, deadline);
    }

    bool key(const QString &name) const { return Desktop(m_env).key(name); }

    std::string report() const
    {
        return ("game: " + m_game.state() + "\n" + QString::fromUtf8(m_game.output())
                + "\nbus launcher: " + m_launcher.state() + "\n" + QString::fromUtf8(m_launcher.output())
                + "\nsession bus: " + m_bus.report() + "\nX: " + m_screen.report())
            .toStdString();
    }

    QProcessEnvironment m_env;
    QTemporaryDir m_folder;

private:
    Outcome busCall(const QStringList &call) const
    {
        return runTool(QStringLiteral("dbus-send"),
                       QStringList{QStringLiteral("--session"), QStringLiteral("--print-reply"),
                                   QStringLiteral("--dest=org.a11y.Bus"), QStringLiteral("/org/a11y/bus")}
                           + call,
                       m_env);
    }

    void startGame()
    {
        const QString folder = gameFolder();
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QFile::copy(g_gamePath, QDir(folder).filePath(QStringLiteral("grimzy"))));
        for (const QString &companion : g_companionPaths)
            ASSERT_TRUE(QFile::copy(companion, QDir(folder).filePath(QFileInfo(companion).fileName())));
        // No animation to wait for and no sound server to find; the window where it always opens.
        const std::vector<std::string> lines = {"[Настройка]", "Анимация=0", "Блоки=0", "Звук=0"};
        ASSERT_TRUE(writeFile(QDir(folder).filePath(QStringLiteral("Grimzy.ini")), settingsFile(lines)));
        // The pointer far from the board, so that the first arrow puts the frame at the bottom left
        // and no tooltip ever opens under the pointer.
        ASSERT_TRUE(Desktop(m_env).movePointer(QPoint(0, 0)));
        ASSERT_TRUE(m_game.start(QDir(folder).filePath(QStringLiteral("grimzy")), {}, m_env, folder,
                                 m_folder.filePath(QStringLiteral("game.log"))));
    }

    VirtualScreen m_screen;
    SessionBus m_bus;
    Child m_launcher;
    Child m_game;
};

// Debian's pyatspi reads the board as a table of 20 × 30 cells named as the rules say, then plays
// a whole game with arrows and Return: every arrow's focus lands on the cell the rules expect,
// named as they expect, and every move's news gives the points, the score and the cell under the
// frame, with the caption in the window's name. The leader window's name box takes the focus,
// its list holds the new score at row 1, and the name typed there reaches the file.
TEST_F(AccessibleGame, AClientFollowsAWholeGameWithKeysAlone)
{
    const Outcome played = client({QStringLiteral("play"), QStringLiteral("Orca")}, 600s);
    std::cout << played.out.toStdString();
    ASSERT_TRUE(played.ok()) << (played.finished ? "" : "the client ran out of time\n")
                             << played.out.toStdString() << played.err.toStdString() << report();
    const QString records = QDir(gameFolder()).filePath(QStringLiteral("Record.dat"));
    ASSERT_TRUE(waitUntil([&] { return readFile(records).size() == 280; }, StartDeadline)) << report();
    EXPECT_EQ(readFile(records).left(5), QByteArray("\x04Orca"));
}

// Orca itself, with no speech server and its speech logged: the first arrow speaks the table and
// the cell under the frame, each arrow the next cell's colour and group with its column and row,
// Return on a group what the move earned and the new score, and the pointer taking the frame
// away the window again.
TEST_F(AccessibleGame, OrcaSpeaksTheCellsAndTheMove)
{
    const QString home = m_folder.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    const QString log = m_folder.filePath(QStringLiteral("orca.log"));
    QProcessEnvironment env = m_env;
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    // Orca's speech stays on, since Orca 48 says what it is told to announce only then, but it
    // gets no speech server to say it with: the one it would start in our own runtime folder
    // refuses to start. Each phrase still goes to the log.
    env.insert(QStringLiteral("SPEECHD_CMD"), QStringLiteral("/bin/false"));
    env.insert(QStringLiteral("SPEECHD_ADDRESS"),
               QStringLiteral("unix_socket:") + m_folder.filePath(QStringLiteral("speechd.sock")));
    // Orca refuses to start beside another of the same user, and must not replace a player's own.
    const Outcome others = runTool(
        QStringLiteral("pgrep"),
        {QStringLiteral("-u"), QString::number(::getuid()), QStringLiteral("-x"), QStringLiteral("orca")},
        m_env);
    if (others.ok())
        GTEST_SKIP() << "another Orca of this user runs: " << others.out.toStdString();
    Child orca;
    ASSERT_TRUE(orca.start(
        QStringLiteral("/usr/bin/python3"),
        {g_orcaRunner, QStringLiteral("-d"), QStringLiteral("braille"), QStringLiteral("--debug-file"), log},
        env, home, m_folder.filePath(QStringLiteral("orca.out"))))
        << "orca cannot be started; is it installed?";

    // Orca's phrases, in the order it says them.
    int heard = 0;
    const auto spoken = [&] {
        QStringList phrases;
        // SPEECH OUTPUT: 'Гримзы 30x20 (Очки:0) frame.'{'established': False}
        static const QRegularExpression line(QStringLiteral("SPEECH OUTPUT: '(.*?)'\\s*(\\{.*)?$"));
        for (const QByteArray &text : readFile(log).split('\n')) {
            const auto match = line.match(QString::fromUtf8(text));
            // Orca 43 ends a phrase with a full stop, Orca 48 does not.
            if (match.hasMatch())
                phrases << match.captured(1).chopped(match.captured(1).endsWith(QLatin1Char('.')) ? 1 : 0);
        }
        return phrases;
    };
    // Waits for `phrase` among what Orca says from now on; prints what it said meanwhile.
    const auto hears = [&](const QString &phrase, Duration deadline) {
        const bool said = waitUntil([&] { return spoken().mid(heard).contains(phrase); }, deadline, 50ms);
        const QStringList all = spoken();
        for (int i = heard; i < all.size(); ++i)
            std::cout << "  Orca: " << all[i].toStdString() << '\n';
        heard = all.size();
        return said;
    };
    const auto orcaReport = [&] {
        return "Orca: " + orca.state().toStdString() + "\n" + orca.output().toStdString() + report();
    };

    ASSERT_TRUE(hears(QStringLiteral("Гримзы 30x20 (Очки:0) frame"), StartDeadline)) << orcaReport();
    // Orca speaks before it has finished starting: until its main loop runs it still sets up its
    // scripts and listeners, and a key pressed meanwhile may go unheard (seen with Orca 48).
    const auto started = [&] {
        const QByteArray text = readFile(log);
        return text.contains("ORCA: Starting ATSPI registry.") // Orca 43
            || text.contains("ORCA: Starting Atspi main event loop"); // Orca 48
    };
    ASSERT_TRUE(waitUntil(started, StartDeadline, 50ms)) << "Orca never started its main loop\n"
                                                         << orcaReport();

    const Outcome found = client({QStringLiteral("group-column")}, StartDeadline);
    ASSERT_TRUE(found.ok()) << found.out.toStdString() << found.err.toStdString() << report();
    const QString answer = QString::fromUtf8(found.out).trimmed();
    const int column = answer.section(QLatin1Char(' '), 0, 0).toInt();
    const QString name = answer.section(QLatin1Char(' '), 1);
    ASSERT_GE(column, 2) << answer.toStdString();

    std::cout << "Up, the frame placed at the bottom left:\n";
    ASSERT_TRUE(key(QStringLiteral("Up")));
    ASSERT_TRUE(hears(QStringLiteral("столбец 1, строка 20"), SpeechDeadline)) << orcaReport();
    for (int c = 2; c <= column; ++c) {
        std::cout << "Right:\n";
        ASSERT_TRUE(key(QStringLiteral("Right")));
        ASSERT_TRUE(hears(QStringLiteral("столбец %1, строка 20").arg(c), SpeechDeadline)) << orcaReport();
    }
    // The cell's own name came just before its place.
    const QStringList said = spoken();
    ASSERT_GE(said.size(), 2);
    EXPECT_EQ(said[said.size() - 2].toStdString(), name.toStdString());

    std::cout << "Return:\n";
    ASSERT_TRUE(key(QStringLiteral("Return")));
    const int points = name.section(QStringLiteral(", "), 2, 2).section(QLatin1Char(' '), 0, 0).toInt();
    ASSERT_GT(points, 0) << name.toStdString();
    const bool told = waitUntil(
        [&] {
            return spoken().mid(heard).indexOf(QRegularExpression(
                       QStringLiteral(".*Ход принёс %1 очк\\S*, счёт %1\\. Под рамкой теперь: .+")
                           .arg(points)))
                >= 0;
        },
        SpeechDeadline, 50ms);
    hears(QString(), 0ms);
    EXPECT_TRUE(told) << "Orca did not tell the move of " << points << " points\n" << orcaReport();

    // The pointer onto the board takes the frame away, and the focus goes back to the window,
    // which opens at (240, 110) with no position stored.
    std::cout << "the pointer onto the board:\n";
    ASSERT_TRUE(Desktop(m_env).movePointer(QPoint(240 + 300, 110 + 250)));
    EXPECT_TRUE(hears(QStringLiteral("Гримзы 30x20 (Очки:%1) frame").arg(points), SpeechDeadline))
        << orcaReport();
    orca.stop();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (argc < 3) {
        std::cerr << "usage: a11y_tests [gtest options] GAME CLIENT.py [FILE BESIDE THE GAME...]\n";
        return 2;
    }
    g_gamePath = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    g_clientPath = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    g_orcaRunner = QFileInfo(g_clientPath).dir().filePath(QStringLiteral("run_orca.py"));
    for (int i = 3; i < argc; ++i)
        g_companionPaths += QFileInfo(QString::fromLocal8Bit(argv[i])).absoluteFilePath();
    return RUN_ALL_TESTS();
}

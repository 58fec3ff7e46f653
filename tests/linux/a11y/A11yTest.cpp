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

#include <algorithm>
#include <functional>
#include <iostream>
#include <optional>
#include <unistd.h>

using namespace e2e;

void PrintTo(const QRect &r, std::ostream *os)
{
    *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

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
        // A desktop at 200 % tells its programs so before they start.
        if (m_dpi) {
            ASSERT_TRUE(Desktop(m_screen).setDesktopDpi(m_dpi)) << "xrdb cannot set Xft.dpi";
        }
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

    // Whether the game's dialogs have all gone from the X display within a few seconds, leaving
    // its main window alone.
    bool dialogsGone() const
    {
        return waitUntil([&] { return Desktop(m_env).visibleWindows(m_game.pid()).size() == 1; }, 10s);
    }

    // The game's main window on the X display.
    std::optional<WindowId> gameWindow() const
    {
        return Desktop(m_env).findWindow(m_game.pid(), QStringLiteral("Гримзы 30x20 (Очки:0)"),
                                         StartDeadline);
    }

    std::string report() const
    {
        return ("game: " + m_game.state() + "\n" + QString::fromUtf8(m_game.output())
                + "\nbus launcher: " + m_launcher.state() + "\n" + QString::fromUtf8(m_launcher.output())
                + "\nsession bus: " + m_bus.report() + "\nX: " + m_screen.report())
            .toStdString();
    }

    QProcessEnvironment m_env;
    QTemporaryDir m_folder;
    int m_dpi = 0; // the desktop's Xft.dpi, or 0 for none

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

// Debian's screen reader Orca on the game's accessibility bus, with no speech server and its
// speech logged, phrase by phrase.
class Orca
{
public:
    Orca(const QProcessEnvironment &gameEnv, const QString &folder)
        : m_env(gameEnv), m_folder(folder), m_log(QDir(folder).filePath(QStringLiteral("orca.log")))
    { }

    // Starts Orca and waits until it has said the game's window and finished starting. Skips the
    // test where another Orca of this user runs: Orca refuses to start beside it, and must not
    // replace a player's own.
    void start(const std::function<std::string()> &report)
    {
        const QString home = QDir(m_folder).filePath(QStringLiteral("home"));
        ASSERT_TRUE(QDir().mkpath(home));
        QProcessEnvironment env = m_env;
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        // Orca's speech stays on, since Orca 48 says what it is told to announce only then, but
        // it gets no speech server to say it with: the one it would start in our own runtime
        // folder refuses to start. Each phrase still goes to the log.
        env.insert(QStringLiteral("SPEECHD_CMD"), QStringLiteral("/bin/false"));
        env.insert(QStringLiteral("SPEECHD_ADDRESS"),
                   QStringLiteral("unix_socket:") + QDir(m_folder).filePath(QStringLiteral("speechd.sock")));
        const Outcome others = runTool(
            QStringLiteral("pgrep"),
            {QStringLiteral("-u"), QString::number(::getuid()), QStringLiteral("-x"), QStringLiteral("orca")},
            m_env);
        if (others.ok())
            GTEST_SKIP() << "another Orca of this user runs: " << others.out.toStdString();
        m_report = report;
        ASSERT_TRUE(m_orca.start(QStringLiteral("/usr/bin/python3"),
                                 {g_orcaRunner, QStringLiteral("-d"), QStringLiteral("braille"),
                                  QStringLiteral("--debug-file"), m_log},
                                 env, home, QDir(m_folder).filePath(QStringLiteral("orca.out"))))
            << "orca cannot be started; is it installed?";
        ASSERT_TRUE(hears(QStringLiteral("Гримзы 30x20 (Очки:0) frame"), StartDeadline)) << this->report();
        // Orca speaks before it has finished starting: until its main loop runs it still sets up
        // its scripts and listeners, and a key pressed meanwhile may go unheard (seen with Orca 48).
        const auto started = [&] {
            const QByteArray text = readFile(m_log);
            return text.contains("ORCA: Starting ATSPI registry.") // Orca 43
                || text.contains("ORCA: Starting Atspi main event loop"); // Orca 48
        };
        ASSERT_TRUE(waitUntil(started, StartDeadline, 50ms)) << "Orca never started its main loop\n"
                                                             << this->report();
    }

    void stop() { m_orca.stop(); }

    // Orca's phrases, in the order it says them.
    QStringList spoken() const
    {
        QStringList phrases;
        // SPEECH OUTPUT: 'Гримзы 30x20 (Очки:0) frame.'{'established': False}
        static const QRegularExpression line(QStringLiteral("SPEECH OUTPUT: '(.*?)'\\s*(\\{.*)?$"));
        for (const QByteArray &text : readFile(m_log).split('\n')) {
            const auto match = line.match(QString::fromUtf8(text));
            // Orca 43 ends a phrase with a full stop, Orca 48 does not.
            if (match.hasMatch())
                phrases << match.captured(1).chopped(match.captured(1).endsWith(QLatin1Char('.')) ? 1 : 0);
        }
        return phrases;
    }

    // Waits for a phrase that `test` accepts among what Orca says from now on; prints what it said
    // meanwhile.
    bool hears(const std::function<bool(const QString &)> &test, Duration deadline)
    {
        const bool said = waitUntil(
            [&] {
                const QStringList all = spoken();
                return std::any_of(all.begin() + std::min<qsizetype>(m_heard, all.size()), all.end(), test);
            },
            deadline, 50ms);
        const QStringList all = spoken();
        for (qsizetype i = m_heard; i < all.size(); ++i)
            std::cout << "  Orca: " << all[i].toStdString() << '\n';
        m_heard = all.size();
        return said;
    }
    bool hears(const QString &phrase, Duration deadline)
    {
        return hears([&](const QString &said) { return said == phrase; }, deadline);
    }

    std::string report() const
    {
        return "Orca: " + m_orca.state().toStdString() + "\n" + m_orca.output().toStdString()
            + (m_report ? m_report() : std::string());
    }

private:
    QProcessEnvironment m_env;
    QString m_folder;
    QString m_log;
    Child m_orca;
    qsizetype m_heard = 0;
    std::function<std::string()> m_report;
};

// Orca itself, with no speech server and its speech logged: the first arrow speaks the table and
// the cell under the frame, each arrow the next cell's colour and group with its column and row,
// Return on a group what the move earned and the new score, and the pointer taking the frame
// away the window again.
TEST_F(AccessibleGame, OrcaSpeaksTheCellsAndTheMove)
{
    Orca orca(m_env, m_folder.path());
    ASSERT_NO_FATAL_FAILURE(orca.start([&] { return report(); }));
    if (IsSkipped())
        return;

    const Outcome found = client({QStringLiteral("group-column")}, StartDeadline);
    ASSERT_TRUE(found.ok()) << found.out.toStdString() << found.err.toStdString() << report();
    const QString answer = QString::fromUtf8(found.out).trimmed();
    const int column = answer.section(QLatin1Char(' '), 0, 0).toInt();
    const QString name = answer.section(QLatin1Char(' '), 1);
    ASSERT_GE(column, 2) << answer.toStdString();

    std::cout << "Up, the frame placed at the bottom left:\n";
    ASSERT_TRUE(key(QStringLiteral("Up")));
    ASSERT_TRUE(orca.hears(QStringLiteral("столбец 1, строка 20"), SpeechDeadline)) << orca.report();
    for (int c = 2; c <= column; ++c) {
        std::cout << "Right:\n";
        ASSERT_TRUE(key(QStringLiteral("Right")));
        ASSERT_TRUE(orca.hears(QStringLiteral("столбец %1, строка 20").arg(c), SpeechDeadline))
            << orca.report();
    }
    // The cell's own name came just before its place.
    const QStringList said = orca.spoken();
    ASSERT_GE(said.size(), 2);
    EXPECT_EQ(said[said.size() - 2].toStdString(), name.toStdString());

    std::cout << "Return:\n";
    ASSERT_TRUE(key(QStringLiteral("Return")));
    const int points = name.section(QStringLiteral(", "), 2, 2).section(QLatin1Char(' '), 0, 0).toInt();
    ASSERT_GT(points, 0) << name.toStdString();
    const QRegularExpression move(
        QStringLiteral(".*Ход принёс %1 очк\\S*, счёт %1\\. Под рамкой теперь: .+").arg(points));
    EXPECT_TRUE(
        orca.hears([&](const QString &phrase) { return move.match(phrase).hasMatch(); }, SpeechDeadline))
        << "Orca did not tell the move of " << points << " points\n"
        << orca.report();

    // The pointer onto the board takes the frame away, and the focus goes back to the window,
    // which opens at (240, 110) with no position stored.
    std::cout << "the pointer onto the board:\n";
    ASSERT_TRUE(Desktop(m_env).movePointer(QPoint(240 + 300, 110 + 250)));
    EXPECT_TRUE(orca.hears(QStringLiteral("Гримзы 30x20 (Очки:%1) frame").arg(points), SpeechDeadline))
        << orca.report();
    orca.stop();
}

// Orca in the windows a player opens from the menu: the leader window, whose table has the
// keyboard, speaks its first row as it opens and each row an arrow goes to, and Esc closes it;
// the About box gives its text as it opens, and Space closes it.
TEST_F(AccessibleGame, OrcaReadsTheLeaderTableAndTheAboutBox)
{
    Orca orca(m_env, m_folder.path());
    ASSERT_NO_FATAL_FAILURE(orca.start([&] { return report(); }));
    if (IsSkipped())
        return;
    const auto choose = [&](const char *menu, const char *item) {
        const Outcome chosen = client(
            {QStringLiteral("choose"), QString::fromUtf8(menu), QString::fromUtf8(item)}, StartDeadline);
        return chosen.ok() ? std::string() : chosen.out.toStdString() + chosen.err.toStdString();
    };
    std::cout << "the leader table, from the menu:\n";
    std::string failed = choose("Игра", "Таблица лидеров...");
    ASSERT_EQ(failed, "") << report();
    ASSERT_TRUE(orca.hears(QStringLiteral("1 место: пусто, 0 очков"), SpeechDeadline)) << orca.report();
    for (const auto &[keyName, row] : {std::pair{"Down", 2}, std::pair{"Down", 3}, std::pair{"End", 10}}) {
        std::cout << keyName << ":\n";
        ASSERT_TRUE(key(QString::fromLatin1(keyName)));
        ASSERT_TRUE(orca.hears(QStringLiteral("%1 место: пусто, 0 очков").arg(row), SpeechDeadline))
            << orca.report();
    }
    std::cout << "Esc:\n";
    ASSERT_TRUE(key(QStringLiteral("Escape")));
    ASSERT_TRUE(dialogsGone()) << "Esc did not close the leader window\n" << report();

    std::cout << "the About box, from the menu:\n";
    failed = choose("?", "О программе...");
    ASSERT_EQ(failed, "") << report();
    const auto aboutText = [](const QString &phrase) {
        return phrase.contains(QStringLiteral("Игра \"Гримзы\""))
            && phrase.contains(QStringLiteral("Игра-головоломка"))
            && phrase.contains(QStringLiteral("Версия 1.0"));
    };
    ASSERT_TRUE(orca.hears(aboutText, SpeechDeadline)) << orca.report();
    std::cout << "Space:\n";
    ASSERT_TRUE(key(QStringLiteral("space")));
    EXPECT_TRUE(dialogsGone()) << "Space did not close the About box\n" << report();
    orca.stop();
}

// Debian's pyatspi opens the leader window and the colour dialog from the menu and goes through
// both with keys: the leader window's rows take the focus one by one as the arrows go, the colour
// dialog's buttons as Tab, Shift+Tab and the arrows go, each named, saying it is focused, and
// placed inside its dialog; Return and Esc close them.
TEST_F(AccessibleGame, AClientFollowsTheFocusThroughTheDialogs)
{
    const Outcome went = client({QStringLiteral("dialogs")}, 300s);
    std::cout << went.out.toStdString();
    ASSERT_TRUE(went.ok()) << (went.finished ? "" : "the client ran out of time\n") << went.out.toStdString()
                           << went.err.toStdString() << report();
}

// Where the bus says the keyboard's frame is, against where the X server shows the game: the
// cell at the bottom left, in the screen's own pixels, so that a magnifier following the focus
// shows that cube. `scale`: device pixels to one of the game's.
void framePlacedWhereTheScreenShowsIt(const QProcessEnvironment &env, const std::function<Outcome()> &ask,
                                      const std::optional<WindowId> &window, int scale)
{
    ASSERT_TRUE(window) << "no game window on the X display";
    const QRect client = Desktop(env).geometry(*window);
    ASSERT_EQ(client.size(), QSize(600 * scale, client.height()))
        << "the game is not enlarged " << scale << " times";
    const Outcome told = ask();
    ASSERT_TRUE(told.ok()) << told.out.toStdString() << told.err.toStdString();
    const QStringList lines = QString::fromUtf8(told.out).trimmed().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3) << told.out.toStdString();
    const auto rect = [](const QString &line) {
        const QStringList n = line.split(QLatin1Char(' '));
        return n.size() == 4 ? QRect(n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt()) : QRect();
    };
    EXPECT_EQ(lines[2].toStdString(), "1 20");
    const int side = 20 * scale;
    EXPECT_EQ(rect(lines[0]), QRect(client.left(), client.bottom() + 1 - side, side, side))
        << "the cell is at " << lines[0].toStdString() << " on the bus; the window at " << client.x() << ","
        << client.y() << " " << client.width() << "x" << client.height() << " on the screen";
    EXPECT_EQ(rect(lines[1]), client) << "the window is at " << lines[1].toStdString() << " on the bus";
}

TEST_F(AccessibleGame, AClientFindsTheFrameWhereTheScreenShowsIt)
{
    framePlacedWhereTheScreenShowsIt(
        m_env, [&] { return client({QStringLiteral("frame-place")}, StartDeadline); }, gameWindow(), 1);
}

// The same on a desktop at 200 %, where the toolkit's own units are two device pixels.
class AccessibleGameOnAnEnlargedDesktop : public AccessibleGame
{
protected:
    AccessibleGameOnAnEnlargedDesktop() { m_dpi = 192; }
};

TEST_F(AccessibleGameOnAnEnlargedDesktop, AClientFindsTheFrameWhereTheScreenShowsIt)
{
    framePlacedWhereTheScreenShowsIt(
        m_env, [&] { return client({QStringLiteral("frame-place")}, StartDeadline); }, gameWindow(), 2);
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

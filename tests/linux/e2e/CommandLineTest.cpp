// The game started from a terminal with no screen at all, as over ssh or in a container: --help and
// --version answered, a wrong option refused in one line, and no start without a screen; each with
// its exit code and no signal. Then the toolkit's own options, which still open the game on the
// screen they name. The game of the build folder and the one `cmake --install` lays out alike.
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
#include <optional>
#include <string_view>

using namespace e2e;

namespace {

QString g_buildGame; // the executable in the build folder
QString g_cmake; // the cmake that configured the build
QString g_buildDir; // the build tree to install from

// The terminal of a player with no screen: no X11, no Wayland, no platform chosen.
QProcessEnvironment withoutScreen(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "DESTDIR"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(home).filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), QDir(home).filePath(QStringLiteral(".local/share")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    return env;
}

// Text a player reads: Russian words in it, and nothing but UTF-8.
bool isRussian(const QByteArray &text)
{
    const QString decoded = QString::fromUtf8(text);
    return decoded.toUtf8() == text && decoded.contains(QRegularExpression(QStringLiteral("[А-Яа-яЁё]{4}")));
}

bool isOneLine(const QByteArray &text)
{
    return text.endsWith('\n') && text.count('\n') == 1;
}

class CommandLineTest : public ::testing::TestWithParam<const char *>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        if (GetParam() == std::string_view("build folder")) {
            m_game = g_buildGame;
            return;
        }
        // A distribution's layout, in a root of its own; the game is found wherever the install
        // rules put it.
        const QString root = m_root.filePath(QStringLiteral("root"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DESTDIR"), root);
        const Outcome installed = runTool(
            g_cmake,
            {QStringLiteral("--install"), g_buildDir, QStringLiteral("--prefix"), QStringLiteral("/usr")},
            env, 120s);
        ASSERT_TRUE(installed.ok()) << installed.out.toStdString() << installed.err.toStdString();
        for (const char *place : {"usr/games/grimzy", "usr/grimzy/grimzy", "usr/bin/grimzy"}) {
            const QFileInfo game(QDir(root).filePath(QString::fromLatin1(place)));
            if (game.isFile() && game.isExecutable()) {
                m_game = game.filePath();
                break;
            }
        }
        ASSERT_FALSE(m_game.isEmpty()) << "no game installed under " << root.toStdString();
    }

    Outcome run(const QStringList &args, const QProcessEnvironment &env) const
    {
        return runTool(m_game, args, env, 30s);
    }
    Outcome runWithoutScreen(const QStringList &args) const
    {
        return run(args, withoutScreen(m_home.path()));
    }

    QTemporaryDir m_home;
    QTemporaryDir m_root;
    QString m_game;
};

// What the player asked for, and what the terminal shows: on stdout for an answer, on stderr for
// a refusal, never both; no window, and no core dump.
struct AnswerCase
{
    const char *what;
    QStringList args;
    int exitCode;
    QStringList inOut; // each in stdout; none: stdout empty
    QStringList inErr; // each in the one line on stderr; none: stderr empty
};

TEST_P(CommandLineTest, TheTerminalIsAnsweredWithoutAScreen)
{
    const QString version = QStringLiteral("Гримзы " GRIMZY_VERSION "\n");
    const QStringList helpParts
        = {QStringLiteral("Использование: grimzy"), QStringLiteral("--help"), QStringLiteral("--version"),
           QStringLiteral("-platform"), QStringLiteral("DISPLAY")};
    const QStringList noScreen = {QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY")};
    const AnswerCase cases[] = {
        {"--help", {"--help"}, 0, helpParts, {}},
        {"-h", {"-h"}, 0, helpParts, {}},
        {"--version", {"--version"}, 0, {version}, {}},
        {"-v", {"-v"}, 0, {version}, {}},
        {"the first of two answers", {"--version", "--help"}, 0, {version}, {}},
        {"an unknown option", {"--frobnicate"}, 2, {}, {"«--frobnicate»", "--help"}},
        {"an unknown option after a toolkit option", {"-style", "Fusion", "-x"}, 2, {}, {"«-x»"}},
        {"an unknown option before --help", {"--frobnicate", "--help"}, 2, {}, {"«--frobnicate»"}},
        {"a toolkit option without its value", {"-platform"}, 2, {}, {"«-platform»"}},
        {"an argument that is no option", {"Record.dat"}, 2, {}, {"«Record.dat»"}},
        {"no screen", {}, 1, {}, noScreen},
        {"no screen, with a toolkit option", {"-style", "Fusion", "--reverse"}, 1, {}, noScreen},
    };
    for (const AnswerCase &c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome done = runWithoutScreen(c.args);
        ASSERT_TRUE(done.finished) << "killed by a signal (or still running at the deadline): "
                                   << done.err.toStdString();
        EXPECT_EQ(done.exitCode, c.exitCode) << done.out.toStdString() << done.err.toStdString();
        if (c.inOut.isEmpty()) {
            EXPECT_EQ(done.out, QByteArray());
        } else {
            EXPECT_TRUE(isRussian(done.out)) << done.out.toStdString();
        }
        for (const QString &part : c.inOut)
            EXPECT_TRUE(QString::fromUtf8(done.out).contains(part)) << part.toStdString() << " not in\n"
                                                                    << done.out.toStdString();
        if (c.inErr.isEmpty()) {
            EXPECT_EQ(done.err, QByteArray());
        } else {
            EXPECT_TRUE(isOneLine(done.err) && isRussian(done.err)) << done.err.toStdString();
        }
        for (const QString &part : c.inErr)
            EXPECT_TRUE(QString::fromUtf8(done.err).contains(part)) << part.toStdString() << " not in\n"
                                                                    << done.err.toStdString();
    }
    // An empty variable names no screen either.
    QProcessEnvironment empty = withoutScreen(m_home.path());
    empty.insert(QStringLiteral("DISPLAY"), {});
    empty.insert(QStringLiteral("WAYLAND_DISPLAY"), {});
    const Outcome done = run({}, empty);
    EXPECT_TRUE(done.finished && done.exitCode == 1) << done.err.toStdString();
    // A screen that is named but not there, as a DISPLAY left from a session that has ended: one
    // line naming both variables, and no core dump. Over ssh or from su there is often no
    // runtime folder either, where the Wayland library would add a line of its own.
    struct AbsentScreen
    {
        const char *name;
        const char *value;
        const char *runtimeFolder; // nullptr: XDG_RUNTIME_DIR not set; "home": the player's home
    };
    const AbsentScreen absentScreens[] = {
        {"DISPLAY", ":4093", "home"},
        {"DISPLAY", ":4093", nullptr},
        {"DISPLAY", ":4093", "relative/folder"},
        {"WAYLAND_DISPLAY", "grimzy-test-no-such-compositor", "home"},
        {"WAYLAND_DISPLAY", "grimzy-test-no-such-compositor", nullptr},
        {"WAYLAND_DISPLAY", "grimzy-test-no-such-compositor", "relative/folder"},
        {"WAYLAND_DISPLAY", "/nonexistent/grimzy-test-no-such-compositor", nullptr},
    };
    for (const auto &[name, value, runtimeFolder] : absentScreens) {
        SCOPED_TRACE(std::string(name) + "=" + value + ", XDG_RUNTIME_DIR "
                     + (runtimeFolder ? runtimeFolder : "not set"));
        QProcessEnvironment absent = withoutScreen(m_home.path());
        absent.insert(QString::fromLatin1(name), QString::fromLatin1(value));
        if (!runtimeFolder)
            absent.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        else if (std::string_view(runtimeFolder) != "home")
            absent.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromLatin1(runtimeFolder));
        const Outcome failed = run({}, absent);
        ASSERT_TRUE(failed.finished) << "killed by a signal: " << failed.err.toStdString();
        EXPECT_EQ(failed.exitCode, 1) << failed.err.toStdString();
        EXPECT_EQ(failed.out, QByteArray());
        EXPECT_TRUE(isOneLine(failed.err) && isRussian(failed.err)) << failed.err.toStdString();
        for (const QString &part : noScreen)
            EXPECT_TRUE(QString::fromUtf8(failed.err).contains(part)) << failed.err.toStdString();
        EXPECT_TRUE(QString::fromUtf8(failed.err).contains(QLatin1String(value))) << failed.err.toStdString();
    }
    // Nothing was written anywhere the game keeps its files.
    EXPECT_EQ(QDir(m_home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());
}

// With no DISPLAY, the toolkit's options name the screen: the game opens there and ends with
// Esc as always.
TEST_P(CommandLineTest, TheToolkitsOptionsStillOpenTheGame)
{
    VirtualScreen screen;
    QString why;
    ASSERT_TRUE(screen.start(&why)) << why.toStdString();
    const Desktop desktop(screen);
    QProcessEnvironment env = withoutScreen(m_home.path());
    env.insert(QStringLiteral("XAUTHORITY"), screen.environment().value(QStringLiteral("XAUTHORITY")));
    // The build folder's game keeps its settings beside itself: a copy of it does, elsewhere.
    QString program = m_game;
    if (GetParam() == std::string_view("build folder")) {
        program = m_root.filePath(QStringLiteral("grimzy"));
        ASSERT_TRUE(QFile::copy(m_game, program));
    }
    Child game;
    const QString log = m_home.filePath(QStringLiteral("game.log"));
    ASSERT_TRUE(game.start(program,
                           {QStringLiteral("-platform"), QStringLiteral("xcb"), QStringLiteral("-display"),
                            screen.display(), QStringLiteral("-style"), QStringLiteral("Fusion")},
                           env, m_home.path(), log));
    const std::optional<WindowId> window = desktop.findWindow(game.pid(), scoreCaption(0), 20s);
    ASSERT_TRUE(window) << "no game window on " << screen.display().toStdString() << "; the game's "
                        << game.state().toStdString() << ", its output:\n"
                        << game.output().toStdString();
    ASSERT_TRUE(desktop.focus(*window));
    ASSERT_TRUE(desktop.key(QStringLiteral("Escape")));
    EXPECT_EQ(game.waitForExit(15s), std::optional<int>(0)) << game.output().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Layouts, CommandLineTest, ::testing::Values("build folder", "installed"),
                         [](const auto &info) {
                             return std::string(info.param) == "installed" ? std::string("Installed")
                                                                           : std::string("BuildFolder");
                         });

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (argc == 4) {
        g_buildGame = QString::fromLocal8Bit(argv[1]);
        g_cmake = QString::fromLocal8Bit(argv[2]);
        g_buildDir = QString::fromLocal8Bit(argv[3]);
    } else if (!GTEST_FLAG_GET(list_tests)) {
        std::cerr << "usage: command_line_tests [gtest options] GAME CMAKE BUILD_DIR\n";
        return 2;
    }
    return RUN_ALL_TESTS();
}

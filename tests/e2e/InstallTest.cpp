// `cmake --install` into a fresh prefix: the portable game folder, the desktop entry that
// points into it, the icon the game draws, and an installed game that keeps its files at home.
#include "AppIcon.h"
#include "Desktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>
#include <map>

using namespace e2e;

namespace {

QString g_cmake; // the cmake that configured the build
QString g_buildDir; // the build tree to install from

struct DesktopEntry
{
    QStringList groups;
    std::map<QString, QString> keys; // of the [Desktop Entry] group, values as written
};

DesktopEntry readDesktopEntry(const QString &path)
{
    DesktopEntry entry;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return entry;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.startsWith('[')) {
            entry.groups += line;
        } else if (!line.isEmpty() && !line.startsWith('#') && entry.groups.size() == 1) {
            const qsizetype equals = line.indexOf('=');
            if (equals > 0)
                entry.keys[line.left(equals).trimmed()] = line.mid(equals + 1).trimmed();
        }
    }
    return entry;
}

// A string value as a desktop reads it: \s, \n, \t, \r and \\ stand for one character each.
QString unescapeString(const QString &value)
{
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const QChar next = value[++i];
            text += next == 's' ? QChar(' ')
                : next == 'n'   ? QChar('\n')
                : next == 't'   ? QChar('\t')
                : next == 'r'   ? QChar('\r')
                                : next;
        } else {
            text += value[i];
        }
    }
    return text;
}

// The program an Exec line starts: its first argument, quoted or not, with %% meaning %.
QString execProgram(const QString &exec)
{
    const QString line = unescapeString(exec);
    QString program;
    if (line.startsWith('"')) {
        for (qsizetype i = 1; i < line.size() && line[i] != '"'; ++i) {
            if (line[i] == '\\' && i + 1 < line.size())
                ++i;
            program += line[i];
        }
    } else {
        program = line.section(' ', 0, 0);
    }
    return program.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

bool install(const QString &prefix, std::string *log)
{
    const Outcome done
        = runTool(g_cmake, {QStringLiteral("--install"), g_buildDir, QStringLiteral("--prefix"), prefix},
                  QProcessEnvironment::systemEnvironment(), 120s);
    *log = (done.out + done.err).toStdString();
    return done.ok();
}

// The prefix's last folder name: plain, with a blank, and with the characters a desktop
// entry's Exec line must escape (not a backslash: cmake --install itself cannot take one).
struct PrefixCase
{
    const char *label; // the test's name
    const char *folder;
};
constexpr PrefixCase PrefixCases[] = {
    {"Plain", "portable"},
    {"WithBlank", "my games"},
    {"WithExecSpecials", "100% $`odd\"dir"},
};

void PrintTo(const PrefixCase &prefixCase, std::ostream *os)
{
    *os << prefixCase.label;
}

class InstallLayout : public ::testing::TestWithParam<PrefixCase>
{
};

TEST_P(InstallLayout, PutsTheGameInOneFolderWithAnEntryAndIconPointingThere)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString prefix = root.filePath(QString::fromUtf8(GetParam().folder));
    std::string log;
    ASSERT_TRUE(install(prefix, &log)) << log;

    const QString folder = prefix + QStringLiteral("/grimzy");
    const QString game = folder + QStringLiteral("/grimzy");
    const QString icon = prefix + QStringLiteral("/share/icons/hicolor/32x32/apps/grimzy.png");
    const QString entryPath = prefix + QStringLiteral("/share/applications/grimzy.desktop");
    EXPECT_TRUE(QFileInfo(game).isExecutable()) << log;
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/ClickSnd.wav"))) << log;
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/grimzy_sound.so"))) << log;

    const DesktopEntry entry = readDesktopEntry(entryPath);
    ASSERT_EQ(entry.groups, QStringList{QStringLiteral("[Desktop Entry]")}) << entryPath.toStdString();
    auto key = [&](const char *name) {
        const auto found = entry.keys.find(QString::fromUtf8(name));
        return found == entry.keys.end() ? std::string("(missing)") : found->second.toStdString();
    };
    EXPECT_EQ(key("Type"), "Application");
    EXPECT_EQ(key("Name"), "Гримзы");
    EXPECT_EQ(key("Terminal"), "false");
    EXPECT_EQ(execProgram(QString::fromStdString(key("Exec"))).toStdString(), game.toStdString())
        << key("Exec");
    EXPECT_EQ(unescapeString(QString::fromStdString(key("Path"))).toStdString(), folder.toStdString());
    EXPECT_EQ(unescapeString(QString::fromStdString(key("Icon"))).toStdString(), icon.toStdString());

    // The icon file is the picture the game puts on its own windows.
    const QImage installed(icon);
    ASSERT_FALSE(installed.isNull()) << icon.toStdString();
    EXPECT_EQ(installed.size(), QSize(32, 32));
    EXPECT_EQ(installed.convertToFormat(QImage::Format_ARGB32),
              appIconImage().convertToFormat(QImage::Format_ARGB32));
}

INSTANTIATE_TEST_SUITE_P(Prefixes, InstallLayout, ::testing::ValuesIn(PrefixCases),
                         [](const auto &info) { return std::string(info.param.label); });

TEST(DesktopEntryFile, PassesDesktopFileValidate)
{
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate not found (Debian package desktop-file-utils)";
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    for (const PrefixCase &prefixCase : PrefixCases) {
        SCOPED_TRACE(prefixCase.folder);
        const QString prefix = root.filePath(QString::fromUtf8(prefixCase.folder));
        std::string log;
        ASSERT_TRUE(install(prefix, &log)) << log;
        const Outcome checked
            = runTool(validator, {prefix + QStringLiteral("/share/applications/grimzy.desktop")},
                      QProcessEnvironment::systemEnvironment());
        EXPECT_TRUE(checked.ok()) << checked.out.toStdString() << checked.err.toStdString();
        // Warnings and hints come back with exit code 0; an entry we ship should raise none.
        EXPECT_EQ((checked.out + checked.err).toStdString(), "");
    }
}

// Started from the menu or from anywhere else, the installed game keeps its settings beside itself.
TEST(InstalledGame, WritesItsSettingsBesideTheExecutableWhateverTheWorkingFolder)
{
    QTemporaryDir root;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(root.isValid() && elsewhere.isValid());
    const QString prefix = root.filePath(QStringLiteral("games"));
    std::string log;
    ASSERT_TRUE(install(prefix, &log)) << log;

    VirtualScreen screen;
    QString why;
    ASSERT_TRUE(screen.start(&why)) << why.toStdString();
    const QString logFile = root.filePath(QStringLiteral("game.log"));
    Child game;
    std::optional<WindowId> window;
    // A server that goes away while the game starts is not the game's doing; that start is
    // tried once more on a new one (a server the game itself brings down goes again).
    for (int attempt = 1; attempt <= 2 && !window; ++attempt) {
        if (attempt > 1) {
            if (screen.running())
                break;
            std::cout << "the X server went away while the game started; " << screen.report().toStdString()
                      << "\ngame output: " << game.output().toStdString() << '\n';
            ASSERT_TRUE(screen.start(&why)) << why.toStdString();
        }
        QProcessEnvironment env = screen.environment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), elsewhere.path());
        ASSERT_TRUE(
            game.start(prefix + QStringLiteral("/grimzy/grimzy"), {}, env, elsewhere.path(), logFile));
        window = Desktop(screen).findWindow(game.pid(), QStringLiteral("Гримзы 30x20 (Очки:0)"), 20s);
    }
    ASSERT_TRUE(window) << game.state().toStdString() << ": " << game.output().toStdString() << '\n'
                        << screen.report().toStdString();
    const Desktop desktop(screen);
    ASSERT_TRUE(desktop.focus(*window));
    ASSERT_TRUE(desktop.key(QStringLiteral("Escape")));
    EXPECT_EQ(game.waitForExit(15s), std::optional<int>(0)) << game.output().toStdString();

    EXPECT_TRUE(QFileInfo::exists(prefix + QStringLiteral("/grimzy/Grimzy.ini")));
    EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath(QStringLiteral("Grimzy.ini"))));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (argc == 3) {
        g_cmake = QString::fromLocal8Bit(argv[1]);
        g_buildDir = QString::fromLocal8Bit(argv[2]);
    } else if (!GTEST_FLAG_GET(list_tests)) {
        std::cerr << "usage: install_tests [gtest options] CMAKE BUILD_DIR\n";
        return 2;
    }
    return RUN_ALL_TESTS();
}

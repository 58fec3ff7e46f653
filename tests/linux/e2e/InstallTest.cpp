// `cmake --install` into fresh prefixes: the plain install, laid out as distributions lay out a
// game (DESTDIR honoured), and the portable component; their desktop entries, icons and manual
// page; and the game started from each, keeping its files at home or beside itself.
#include "AppIcon.h"
#include "Desktop.h"
#include "GameFiles.h"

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

enum class Layout {
    Distribution, // a plain install
    Portable, // the component `portable`
};

const char *layoutName(Layout layout)
{
    return layout == Layout::Distribution ? "plain install" : "portable component";
}

// `cmake --install` of the build into `prefix`, with `destDir` as DESTDIR when given.
bool install(Layout layout, const QString &prefix, std::string *log, const QString &destDir = {})
{
    QStringList args{QStringLiteral("--install"), g_buildDir, QStringLiteral("--prefix"), prefix};
    if (layout == Layout::Portable)
        args += {QStringLiteral("--component"), QStringLiteral("portable")};
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DESTDIR"));
    if (!destDir.isEmpty())
        env.insert(QStringLiteral("DESTDIR"), destDir);
    const Outcome done = runTool(g_cmake, args, env, 120s);
    *log = (done.out + done.err).toStdString();
    return done.ok();
}

const QList<int> IconSizes = {16, 22, 24, 32, 48, 64, 128, 256};

// What a plain install lays out below its prefix.
QStringList distributionFiles()
{
    QStringList files = {
        QStringLiteral("games/grimzy"),
        QStringLiteral("lib/grimzy/grimzy_sound.so"),
        QStringLiteral("share/applications/grimzy.desktop"),
        QStringLiteral("share/doc/grimzy/changelog.gz"),
        QStringLiteral("share/doc/grimzy/copyright"),
        QStringLiteral("share/games/grimzy/ClickSnd.wav"),
        QStringLiteral("share/man/man6/grimzy.6.gz"),
        QStringLiteral("share/metainfo/io.github.grimzy.grimzy.metainfo.xml"),
    };
    for (const int size : IconSizes)
        files += QStringLiteral("share/icons/hicolor/%1x%1/apps/grimzy.png").arg(size);
    files.sort();
    return files;
}

// The key's value as written, or "(missing)".
std::string entryKey(const DesktopEntry &entry, const char *name)
{
    const auto found = entry.keys.find(QString::fromUtf8(name));
    return found == entry.keys.end() ? std::string("(missing)") : found->second.toStdString();
}

// The manual page as a reader sees it: plain text, in lines long enough that no path is broken.
QString renderedManualPage(const QString &gzipped)
{
    const Outcome page = runTool(QStringLiteral("gzip"), {QStringLiteral("-dc"), gzipped},
                                 QProcessEnvironment::systemEnvironment());
    if (!page.ok())
        return {};
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("grimzy.6"));
    if (!folder.isValid() || !writeFile(source, page.out))
        return {};
    const Outcome text = runTool(QStringLiteral("groff"),
                                 {QStringLiteral("-k"), QStringLiteral("-man"), QStringLiteral("-Tascii"),
                                  QStringLiteral("-P-cbou"), QStringLiteral("-rLL=1000n"), source},
                                 QProcessEnvironment::systemEnvironment());
    return QString::fromUtf8(text.out);
}

// The prefix's last folder name: plain, with a blank, and with the characters a desktop
// entry's Exec line must escape (not a backslash: cmake --install itself cannot take one).
struct PrefixCase
{
    const char *label; // the test's name
    const char *folder;
};
constexpr PrefixCase PrefixCases[] = {
    {"Plain", "games"},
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

// The tree a distribution packages: the game in games/, its module and its click where it looks
// for them, the menu entry starting it by its full path with the theme's icon, every icon size the
// game draws, the metadata, and a manual page that names the files of this prefix.
TEST_P(InstallLayout, LaysOutTheDistributionsTreeUnderThePrefix)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString prefix = root.filePath(QString::fromUtf8(GetParam().folder));
    std::string log;
    ASSERT_TRUE(install(Layout::Distribution, prefix, &log)) << log;

    EXPECT_EQ(filesBelow(prefix), distributionFiles()) << log;
    const QString game = prefix + QStringLiteral("/games/grimzy");
    EXPECT_TRUE(QFileInfo(game).isExecutable());

    const DesktopEntry entry
        = readDesktopEntry(prefix + QStringLiteral("/share/applications/grimzy.desktop"));
    ASSERT_EQ(entry.groups, QStringList{QStringLiteral("[Desktop Entry]")});
    EXPECT_EQ(entryKey(entry, "Type"), "Application");
    EXPECT_EQ(entryKey(entry, "Name"), "Гримзы");
    EXPECT_EQ(execProgram(QString::fromStdString(entryKey(entry, "Exec"))).toStdString(), game.toStdString())
        << entryKey(entry, "Exec");
    EXPECT_EQ(entryKey(entry, "Icon"), "grimzy");
    EXPECT_EQ(entryKey(entry, "Path"), "(missing)");

    for (const int size : IconSizes) {
        SCOPED_TRACE(size);
        const QImage icon(prefix + QStringLiteral("/share/icons/hicolor/%1x%1/apps/grimzy.png").arg(size));
        ASSERT_EQ(icon.size(), QSize(size, size));
        EXPECT_EQ(icon.convertToFormat(QImage::Format_ARGB32),
                  appIconImage(size).convertToFormat(QImage::Format_ARGB32));
    }

    if (QStandardPaths::findExecutable(QStringLiteral("groff")).isEmpty())
        GTEST_SKIP() << "groff not found (Debian package groff-base): the manual page is not read";
    const QString page = renderedManualPage(prefix + QStringLiteral("/share/man/man6/grimzy.6.gz"));
    for (const QString &path : {prefix + QStringLiteral("/games/Grimzy.ini"),
                                prefix + QStringLiteral("/share/games/grimzy/ClickSnd.wav")})
        EXPECT_TRUE(page.contains(path)) << path.toStdString() << " not in the manual page:\n"
                                         << page.toStdString();
}

// The portable folder: the game with everything beside it, an entry and an icon pointing there.
TEST_P(InstallLayout, PortableComponentPutsTheGameInOneFolderWithAnEntryAndIconPointingThere)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString prefix = root.filePath(QString::fromUtf8(GetParam().folder));
    std::string log;
    ASSERT_TRUE(install(Layout::Portable, prefix, &log)) << log;

    EXPECT_EQ(filesBelow(prefix),
              (QStringList{QStringLiteral("grimzy/ClickSnd.wav"), QStringLiteral("grimzy/grimzy"),
                           QStringLiteral("grimzy/grimzy_sound.so"),
                           QStringLiteral("share/applications/grimzy.desktop"),
                           QStringLiteral("share/icons/hicolor/32x32/apps/grimzy.png")}))
        << log;
    const QString folder = prefix + QStringLiteral("/grimzy");
    const QString game = folder + QStringLiteral("/grimzy");
    const QString icon = prefix + QStringLiteral("/share/icons/hicolor/32x32/apps/grimzy.png");
    EXPECT_TRUE(QFileInfo(game).isExecutable());

    const DesktopEntry entry
        = readDesktopEntry(prefix + QStringLiteral("/share/applications/grimzy.desktop"));
    ASSERT_EQ(entry.groups, QStringList{QStringLiteral("[Desktop Entry]")});
    EXPECT_EQ(entryKey(entry, "Type"), "Application");
    EXPECT_EQ(entryKey(entry, "Name"), "Гримзы");
    EXPECT_EQ(entryKey(entry, "Terminal"), "false");
    EXPECT_EQ(execProgram(QString::fromStdString(entryKey(entry, "Exec"))).toStdString(), game.toStdString())
        << entryKey(entry, "Exec");
    EXPECT_EQ(unescapeString(QString::fromStdString(entryKey(entry, "Path"))).toStdString(),
              folder.toStdString());
    EXPECT_EQ(unescapeString(QString::fromStdString(entryKey(entry, "Icon"))).toStdString(),
              icon.toStdString());

    // The icon file is the picture the game puts on its own windows.
    const QImage installed(icon);
    ASSERT_FALSE(installed.isNull()) << icon.toStdString();
    EXPECT_EQ(installed.convertToFormat(QImage::Format_ARGB32),
              appIconImage().convertToFormat(QImage::Format_ARGB32));
}

INSTANTIATE_TEST_SUITE_P(Prefixes, InstallLayout, ::testing::ValuesIn(PrefixCases),
                         [](const auto &info) { return std::string(info.param.label); });

// A packager's install: the files go below DESTDIR, and name the prefix they will have.
TEST(InstallWithDestDir, PutsEverythingBelowDestDirNamingThePrefixAlone)
{
    QTemporaryDir destDir;
    ASSERT_TRUE(destDir.isValid());
    std::string log;
    ASSERT_TRUE(install(Layout::Distribution, QStringLiteral("/usr"), &log, destDir.path())) << log;

    QStringList expected;
    for (const QString &file : distributionFiles())
        expected += QStringLiteral("usr/") + file;
    EXPECT_EQ(filesBelow(destDir.path()), expected) << log;
    const DesktopEntry entry
        = readDesktopEntry(destDir.filePath(QStringLiteral("usr/share/applications/grimzy.desktop")));
    EXPECT_EQ(entryKey(entry, "Exec"), "/usr/games/grimzy");
}

TEST(DesktopEntryFile, PassesDesktopFileValidate)
{
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate not found (Debian package desktop-file-utils)";
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    for (const Layout layout : {Layout::Distribution, Layout::Portable}) {
        for (const PrefixCase &prefixCase : PrefixCases) {
            SCOPED_TRACE(std::string(layoutName(layout)) + " into " + prefixCase.folder);
            const QString prefix = root.filePath(QString::fromUtf8(layoutName(layout)) + '/'
                                                 + QString::fromUtf8(prefixCase.folder));
            std::string log;
            ASSERT_TRUE(install(layout, prefix, &log)) << log;
            const Outcome checked
                = runTool(validator, {prefix + QStringLiteral("/share/applications/grimzy.desktop")},
                          QProcessEnvironment::systemEnvironment());
            EXPECT_TRUE(checked.ok()) << checked.out.toStdString() << checked.err.toStdString();
            // Warnings and hints come back with exit code 0; an entry we ship should raise none.
            EXPECT_EQ((checked.out + checked.err).toStdString(), "");
        }
    }
}

// Where each install keeps the player's settings, whatever folder the game is started from.
struct PlayerFilesCase
{
    const char *label;
    Layout layout;
    const char *executable; // below the prefix
    bool besideTheExecutable; // else in $XDG_CONFIG_HOME/grimzy
};
constexpr PlayerFilesCase PlayerFilesCases[] = {
    {"PlainInstall", Layout::Distribution, "games/grimzy", false},
    {"PortableFolder", Layout::Portable, "grimzy/grimzy", true},
};

void PrintTo(const PlayerFilesCase &playerCase, std::ostream *os)
{
    *os << playerCase.label;
}

class InstalledGame : public ::testing::TestWithParam<PlayerFilesCase>
{
};

// The plain install is installed for everyone and never writes beside its executable, even for a
// user who could (as a test running as root can); the portable folder keeps its files beside itself.
TEST_P(InstalledGame, KeepsItsSettingsWhereItsLayoutSaysWhateverTheWorkingFolder)
{
    const PlayerFilesCase &param = GetParam();
    QTemporaryDir root;
    QTemporaryDir elsewhere;
    QTemporaryDir configHome;
    ASSERT_TRUE(root.isValid() && elsewhere.isValid() && configHome.isValid());
    const QString prefix = root.filePath(QStringLiteral("games"));
    std::string log;
    ASSERT_TRUE(install(param.layout, prefix, &log)) << log;
    const QString executable = prefix + '/' + QString::fromUtf8(param.executable);
    const QStringList installed = filesBelow(prefix);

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
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), configHome.filePath(QStringLiteral("data")));
        ASSERT_TRUE(game.start(executable, {}, env, elsewhere.path(), logFile));
        window = Desktop(screen).findWindow(game.pid(), scoreCaption(0), 20s);
    }
    ASSERT_TRUE(window) << game.state().toStdString() << ": " << game.output().toStdString() << '\n'
                        << screen.report().toStdString();
    const Desktop desktop(screen);
    ASSERT_TRUE(desktop.focus(*window));
    ASSERT_TRUE(desktop.key(QStringLiteral("Escape")));
    EXPECT_EQ(game.waitForExit(15s), std::optional<int>(0)) << game.output().toStdString();

    const QString beside = QFileInfo(executable).dir().filePath(QStringLiteral("Grimzy.ini"));
    const QString atHome = configHome.filePath(QStringLiteral("grimzy/Grimzy.ini"));
    EXPECT_EQ(QFileInfo::exists(beside), param.besideTheExecutable) << beside.toStdString();
    EXPECT_EQ(QFileInfo::exists(atHome), !param.besideTheExecutable) << atHome.toStdString();
    if (!param.besideTheExecutable) {
        EXPECT_EQ(filesBelow(prefix), installed);
    }
    EXPECT_EQ(filesBelow(elsewhere.path()).filter(QStringLiteral("Grimzy")), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Layouts, InstalledGame, ::testing::ValuesIn(PlayerFilesCases),
                         [](const auto &info) { return std::string(info.param.label); });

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

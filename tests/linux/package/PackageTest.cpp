// The Debian package: its name, control data and layout, the verdicts of Debian's checkers, and
// the game unpacked into a read-only temporary root and played there by an ordinary player, whose
// own folders then hold the settings and the leader table.
#include "AppIcon.h"
#include "BoardShot.h"
#include "Desktop.h"
#include "GameFiles.h"
#include "PrivateSoundServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <set>

using namespace e2e;

namespace {

QString g_outFolder; // where the package was put together
QString g_cmake; // the cmake that configured the build
QString g_buildDir; // the build tree the package was made of

QString packageFileName()
{
    return QStringLiteral("grimzy_%1_%2.deb")
        .arg(QStringLiteral(GRIMZY_PACKAGE_VERSION), QStringLiteral(GRIMZY_DEBIAN_ARCH));
}

QString packagePath()
{
    return QDir(g_outFolder).filePath(packageFileName());
}

QString toolPath(const QString &name)
{
    return QStandardPaths::findExecutable(name);
}

Outcome run(const QString &program, const QStringList &args, Duration deadline = 60s)
{
    return runTool(program, args, QProcessEnvironment::systemEnvironment(), deadline);
}

std::string text(const Outcome &outcome)
{
    return (outcome.out + outcome.err).toStdString();
}

// The settings file's lines without their line ends and blanks, as windows-1251 bytes.
QList<QByteArray> iniLines(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    for (const QByteArray &line : bytes.split('\n')) {
        if (!line.trimmed().isEmpty())
            lines += line.trimmed();
    }
    return lines;
}

// The settings file with the named keys' values replaced where they stand, as a player edits it.
QByteArray withValues(const QByteArray &ini, const std::map<QByteArray, QByteArray> &values)
{
    QByteArray result;
    for (QByteArray line : iniLines(ini)) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0 && values.count(line.left(equals).trimmed()))
            line = line.left(equals).trimmed() + '=' + values.at(line.left(equals).trimmed());
        result += line + "\r\n";
    }
    return result;
}

// The paths and modes of what is in the package, from its own listing.
std::map<QString, QString> packageFiles()
{
    std::map<QString, QString> files;
    const Outcome listing = run(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), packagePath()});
    for (const QByteArray &line : listing.out.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 6 && !fields[0].startsWith('d'))
            files[QString::fromUtf8(fields[5]).mid(1)] = QString::fromUtf8(fields[0] + ' ' + fields[1]);
    }
    return files;
}

QString controlField(const QString &field)
{
    return QString::fromUtf8(
        run(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), packagePath(), field}).out.trimmed());
}

// The value of a key of /etc/os-release, without its quotes; empty when it is not there.
QString osRelease(const QString &key)
{
    for (const QByteArray &line : readFile(QStringLiteral("/etc/os-release")).split('\n')) {
        if (line.startsWith(key.toUtf8() + '=')) {
            QString value = QString::fromUtf8(line.mid(key.size() + 1)).trimmed();
            if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
                value = value.mid(1, value.size() - 2);
            return value;
        }
    }
    return {};
}

// The Debian package that holds `file`, as dpkg knows it; empty when none does.
QString owningPackage(const QString &file)
{
    const Outcome found = runTool(QStringLiteral("dpkg-query"), {QStringLiteral("--search"), file},
                                  QProcessEnvironment::systemEnvironment());
    // "libqt6core6t64:amd64: /usr/lib/x86_64-linux-gnu/libQt6Core.so.6.8.2"
    const QString line = QString::fromUtf8(found.out).section('\n', 0, 0);
    return found.ok() ? line.section(':', 0, 0).section(',', 0, 0).trimmed() : QString();
}

// Lines of a checker's output that report a problem, by their tag letters.
QStringList problems(const QByteArray &output, const QStringList &tags)
{
    QStringList found;
    for (const QByteArray &line : output.split('\n')) {
        for (const QString &tag : tags) {
            if (line.startsWith(tag.toUtf8()))
                found += QString::fromUtf8(line);
        }
    }
    return found;
}

class Package : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo::exists(packagePath()))
            << packageFileName().toStdString() << " is not in " << g_outFolder.toStdString() << ": "
            << QDir(g_outFolder).entryList(QDir::Files).join(' ').toStdString();
    }

    // The package unpacked into a fresh folder, as dpkg would lay it out under /.
    QString unpack(QTemporaryDir &root) const
    {
        const Outcome unpacked
            = run(QStringLiteral("dpkg-deb"), {QStringLiteral("--extract"), packagePath(), root.path()});
        EXPECT_TRUE(unpacked.ok()) << text(unpacked);
        return root.path();
    }
};

// One file of that name, and the control data Debian and apt need. The package runs only on the
// release it was built on, against that release's libraries: its version says which.
TEST_F(Package, IsNamedAfterTheGameItsVersionAndArchitecture)
{
    EXPECT_EQ(QDir(g_outFolder).entryList({QStringLiteral("*.deb")}, QDir::Files),
              QStringList{packageFileName()});
    EXPECT_EQ(controlField(QStringLiteral("Package")), QStringLiteral("grimzy"));
    EXPECT_EQ(controlField(QStringLiteral("Version")), QStringLiteral(GRIMZY_PACKAGE_VERSION));
    if (osRelease(QStringLiteral("ID")) == QStringLiteral("debian")
        && !osRelease(QStringLiteral("VERSION_ID")).isEmpty()) {
        EXPECT_EQ(controlField(QStringLiteral("Version")),
                  QStringLiteral(GRIMZY_VERSION "+deb") + osRelease(QStringLiteral("VERSION_ID")));
    }
    EXPECT_EQ(controlField(QStringLiteral("Architecture")), QStringLiteral(GRIMZY_DEBIAN_ARCH));
    EXPECT_EQ(controlField(QStringLiteral("Section")), QStringLiteral("games"));

    // The packages of the very libraries the game was linked with (their names change between
    // releases: libqt6core6 became libqt6core6t64), and what no binary shows.
    const QString dependsField = controlField(QStringLiteral("Depends"));
    QStringList depends;
    for (const QString &item : dependsField.split(',')) {
        depends += item.trimmed().section(' ', 0, 0);
    }
    QStringList needed
        = {QStringLiteral("libc6"), QStringLiteral("qt6-translations-l10n"), QStringLiteral("qt6-wayland"),
           QStringLiteral("libqt6svg6"), QStringLiteral("fonts-dejavu-core")};
    for (const char *library : {GRIMZY_QT_LIBRARIES}) {
        const QString owner = owningPackage(QFileInfo(QString::fromUtf8(library)).canonicalFilePath());
        EXPECT_FALSE(owner.isEmpty()) << "no package holds " << library;
        needed += owner;
    }
    for (const QString &package : needed)
        EXPECT_TRUE(depends.contains(package))
            << package.toStdString() << " not in " << depends.join(", ").toStdString();
    // The window placement uses the toolkit's private window API, whose symbols tie the game to
    // exactly the Qt it was built with; dpkg-shlibdeps finds that in Qt's symbols files, which
    // name the package standing for it qt6-base-abi (Debian 12) or qt6-base-private-abi (13).
    const QRegularExpression pinned(QStringLiteral("(^|, )qt6-base(-private)?-abi \\(= %1\\)(,|$)")
                                        .arg(QRegularExpression::escape(QStringLiteral(GRIMZY_QT_VERSION))));
    EXPECT_TRUE(pinned.match(dependsField).hasMatch()) << dependsField.toStdString();

    // No maintainer script: installing and removing touch nothing but the package's own files,
    // never a player's settings or leader table.
    QTemporaryDir control;
    ASSERT_TRUE(control.isValid());
    const Outcome extracted
        = run(QStringLiteral("dpkg-deb"), {QStringLiteral("--control"), packagePath(), control.path()});
    ASSERT_TRUE(extracted.ok()) << text(extracted);
    QStringList members = QDir(control.path()).entryList(QDir::Files);
    members.sort();
    EXPECT_EQ(members, (QStringList{QStringLiteral("control"), QStringLiteral("md5sums")}));
}

// Debian's layout for a game, everything owned by root, only the game itself executable.
TEST_F(Package, LaysTheGameOutAsDebianDoes)
{
    std::map<QString, QString> expected = {
        {"/usr/games/grimzy", "-rwxr-xr-x root/root"},
        {"/usr/lib/grimzy/grimzy_sound.so", "-rw-r--r-- root/root"},
        {"/usr/share/games/grimzy/ClickSnd.wav", "-rw-r--r-- root/root"},
        {"/usr/share/applications/grimzy.desktop", "-rw-r--r-- root/root"},
        {"/usr/share/metainfo/io.github.grimzy.grimzy.metainfo.xml", "-rw-r--r-- root/root"},
        {"/usr/share/man/man6/grimzy.6.gz", "-rw-r--r-- root/root"},
        {"/usr/share/doc/grimzy/changelog.gz", "-rw-r--r-- root/root"},
        {"/usr/share/doc/grimzy/copyright", "-rw-r--r-- root/root"},
    };
    const QList<int> sizes = {16, 22, 24, 32, 48, 64, 128, 256};
    for (const int size : sizes)
        expected[QStringLiteral("/usr/share/icons/hicolor/%1x%1/apps/grimzy.png").arg(size)]
            = "-rw-r--r-- root/root";
    EXPECT_EQ(packageFiles(), expected);

    // Each icon is the game's own picture drawn at its size; the 32-pixel one is the windows' icon.
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    unpack(root);
    for (const int size : sizes) {
        SCOPED_TRACE(size);
        const QImage icon(
            root.filePath(QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/grimzy.png").arg(size)));
        ASSERT_EQ(icon.size(), QSize(size, size));
        EXPECT_EQ(icon.convertToFormat(QImage::Format_ARGB32),
                  appIconImage(size).convertToFormat(QImage::Format_ARGB32));
    }

    // The menu entry starts the installed game from any folder, with the theme's icon.
    const QByteArray entry = readFile(root.filePath(QStringLiteral("usr/share/applications/grimzy.desktop")));
    EXPECT_TRUE(entry.contains("\nExec=/usr/games/grimzy\n")) << entry.toStdString();
    EXPECT_TRUE(entry.contains("\nIcon=grimzy\n")) << entry.toStdString();
    EXPECT_FALSE(entry.contains("\nPath=")) << entry.toStdString();

    // The changelog's release is the package's version; the licence is the project's.
    const Outcome changelog
        = run(QStringLiteral("gzip"),
              {QStringLiteral("-dc"), root.filePath(QStringLiteral("usr/share/doc/grimzy/changelog.gz"))});
    EXPECT_TRUE(changelog.out.startsWith("grimzy (" GRIMZY_VERSION ") ")) << text(changelog);
    EXPECT_TRUE(
        readFile(root.filePath(QStringLiteral("usr/share/doc/grimzy/copyright"))).contains("License: Expat"));
}

// The package is the plain install under /usr, stripped: what a distribution's packaging of the same
// tree holds, file for file and byte for byte.
TEST_F(Package, HoldsExactlyTheStrippedPlainInstallUnderUsr)
{
    if (g_cmake.isEmpty())
        GTEST_SKIP() << "no build tree given";
    QTemporaryDir installed;
    QTemporaryDir root;
    ASSERT_TRUE(installed.isValid() && root.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DESTDIR"), installed.path());
    const Outcome done = runTool(g_cmake,
                                 {QStringLiteral("--install"), g_buildDir, QStringLiteral("--prefix"),
                                  QStringLiteral("/usr"), QStringLiteral("--strip")},
                                 env, 120s);
    ASSERT_TRUE(done.ok()) << text(done);
    unpack(root);

    const QStringList files = filesBelow(root.path());
    EXPECT_EQ(files, filesBelow(installed.path()));
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        const QFileInfo packaged(root.filePath(file));
        const QFileInfo fromInstall(installed.filePath(file));
        EXPECT_EQ(readFile(packaged.filePath()), readFile(fromInstall.filePath()));
        EXPECT_EQ(packaged.isExecutable(), fromInstall.isExecutable());
    }
}

TEST_F(Package, LintianFindsNoErrorAndNoWarning)
{
    const QString lintian = toolPath(QStringLiteral("lintian"));
    if (lintian.isEmpty())
        GTEST_SKIP() << "lintian not found (Debian package lintian)";
    const Outcome checked = run(lintian, {QStringLiteral("--no-cfg"), packagePath()}, 300s);
    ASSERT_TRUE(checked.finished) << "lintian did not finish";
    EXPECT_EQ(problems(checked.out + checked.err, {QStringLiteral("E:"), QStringLiteral("W:")}),
              QStringList())
        << text(checked);
    EXPECT_TRUE(checked.ok()) << text(checked);
}

TEST_F(Package, DesktopEntryPassesDesktopFileValidate)
{
    const QString validator = toolPath(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate not found (Debian package desktop-file-utils)";
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    unpack(root);
    const Outcome checked
        = run(validator, {root.filePath(QStringLiteral("usr/share/applications/grimzy.desktop"))});
    EXPECT_TRUE(checked.ok()) << text(checked);
    // Warnings and hints come back with exit code 0; an entry we ship should raise none.
    EXPECT_EQ(text(checked), "");
}

// The metadata alone, and with the desktop entry and the icons it names, offline.
TEST_F(Package, AppStreamMetadataPassesAppstreamcli)
{
    const QString appstreamcli = toolPath(QStringLiteral("appstreamcli"));
    if (appstreamcli.isEmpty())
        GTEST_SKIP() << "appstreamcli not found (Debian package appstream)";
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    unpack(root);
    const QString metainfo
        = root.filePath(QStringLiteral("usr/share/metainfo/io.github.grimzy.grimzy.metainfo.xml"));
    for (const QStringList &args :
         {QStringList{QStringLiteral("validate"), QStringLiteral("--no-net"), metainfo},
          QStringList{QStringLiteral("validate-tree"), QStringLiteral("--no-net"), root.path()}}) {
        SCOPED_TRACE(args.first().toStdString());
        const Outcome checked = run(appstreamcli, args);
        EXPECT_TRUE(checked.ok()) << text(checked);
        EXPECT_EQ(problems(checked.out + checked.err, {QStringLiteral("E:"), QStringLiteral("W:")}),
                  QStringList())
            << text(checked);
    }
}

// apt finds everything the package depends on: a dry run, which installs nothing and takes no lock.
// --reinstall keeps the plan the same on a machine where some grimzy is installed already.
TEST_F(Package, AptCouldInstallIt)
{
    const QString apt = toolPath(QStringLiteral("apt-get"));
    if (apt.isEmpty())
        GTEST_SKIP() << "apt-get not found";
    const Outcome planned
        = run(apt,
              {QStringLiteral("--simulate"), QStringLiteral("-o"), QStringLiteral("Debug::NoLocking=1"),
               QStringLiteral("install"), QStringLiteral("--reinstall"),
               QStringLiteral("--no-install-recommends"), packagePath()},
              120s);
    EXPECT_TRUE(planned.ok()) << text(planned);
    EXPECT_TRUE(planned.out.contains("Conf grimzy (" GRIMZY_PACKAGE_VERSION " ")) << text(planned);
}

// ---------------------------------------------------------------------------------------------
// The game played from the unpacked package.

// Who plays: the user nobody when the tests run as root (as in CI), so that the read-only folders
// really are read-only to the game; otherwise the user running the tests.
struct Player
{
    uid_t uid = ::getuid();
    gid_t gid = ::getgid();
    bool switched = false; // runs through setpriv as another user

    static Player forThisRun()
    {
        Player player;
        if (::geteuid() == 0) {
            player.uid = 65534;
            player.gid = 65534;
            player.switched = true;
        }
        return player;
    }

    // A folder of the test's that belongs to the player.
    bool own(const QString &path, mode_t mode = 0700) const
    {
        const QByteArray name = QFile::encodeName(path);
        return (!switched || ::chown(name.constData(), uid, gid) == 0)
            && ::chmod(name.constData(), mode) == 0;
    }
};

// Takes the write bits off everything below `root`, and puts the owner's back when it goes (so
// that the folder can be removed by a test that does not run as root).
class ReadOnlyTree
{
public:
    explicit ReadOnlyTree(QString root) : m_root(std::move(root)) { change(false); }
    ~ReadOnlyTree() { change(true); }
    ReadOnlyTree(const ReadOnlyTree &) = delete;
    ReadOnlyTree &operator=(const ReadOnlyTree &) = delete;

private:
    void change(bool writable) const
    {
        QStringList paths;
        for (QDirIterator it(m_root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            paths += it.next();
        paths += m_root;
        for (const QString &path : paths) {
            struct stat info;
            const QByteArray name = QFile::encodeName(path);
            if (::lstat(name.constData(), &info) != 0 || S_ISLNK(info.st_mode))
                continue;
            const mode_t mode
                = writable ? (info.st_mode | S_IWUSR) : (info.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH));
            ::chmod(name.constData(), mode & 07777);
        }
    }

    QString m_root;
};

struct GameRun
{
    Child process;
    WindowId window = 0;
    QRect frame; // the window on the screen; with no window manager, no frame around it

    QPoint boardOnScreen() const { return {frame.x(), frame.y() + frame.height() - BoardHeight}; }
    QPoint centre(Cell cell) const
    {
        return boardOnScreen()
            + QPoint((cell.col - 1) * CellSize + CellSize / 2, (cell.row - 1) * CellSize + CellSize / 2);
    }
};

QString scoreCaption(int score)
{
    return QStringLiteral("Гримзы 30x20 (Очки:%1)").arg(score);
}

class UnpackedGame : public Package
{
protected:
    void SetUp() override
    {
        Package::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(m_root.isValid() && m_home.isValid() && m_session.isValid() && m_elsewhere.isValid());
        unpack(m_root);
        // The temporary folders are private to the test; the player must get through to the game.
        ASSERT_TRUE(QFile::setPermissions(m_root.path(),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                              | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                              | QFile::ExeOther));
        m_game = m_root.filePath(QStringLiteral("usr/games/grimzy"));
        ASSERT_TRUE(QFileInfo(m_game).isExecutable());

        QString why;
        ASSERT_TRUE(m_screen.start(&why)) << why.toStdString();
        m_desktop = std::make_unique<Desktop>(m_screen);
    }

    void TearDown() override
    {
        if (HasFailure()) {
            for (const auto &run : m_runs)
                std::cout << "game output (" << run->process.state().toStdString() << "):\n"
                          << run->process.output().toStdString() << '\n';
            std::cout << m_screen.report().toStdString() << '\n';
        }
        m_runs.clear();
    }

    // The environment a player's session gives the game: their own home, runtime folder, X
    // cookie and sound server, and the XDG variables as `xdg` sets them.
    QProcessEnvironment playerEnvironment(const Player &player, const std::map<QString, QString> &xdg)
    {
        QProcessEnvironment env = m_screen.environment();
        const QString cookie = m_session.filePath(QStringLiteral("Xauthority"));
        if (!QFileInfo::exists(cookie)) {
            EXPECT_TRUE(QFile::copy(env.value(QStringLiteral("XAUTHORITY")), cookie));
            EXPECT_TRUE(player.own(cookie, 0600));
            const QString runtime = m_session.filePath(QStringLiteral("runtime"));
            EXPECT_TRUE(QDir().mkpath(runtime) && player.own(runtime));
            EXPECT_TRUE(player.own(m_session.path()));
            EXPECT_TRUE(player.own(m_home.path()));
            EXPECT_TRUE(player.own(m_elsewhere.path(), 0755));
        }
        env.insert(QStringLiteral("XAUTHORITY"), cookie);
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_session.filePath(QStringLiteral("runtime")));
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        env.remove(QStringLiteral("XDG_DATA_HOME"));
        for (const auto &[name, value] : xdg)
            env.insert(name, value);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        if (m_soundServer) {
            env.insert(QStringLiteral("PULSE_SERVER"),
                       QString::fromLocal8Bit(m_soundServer->serverAddress()));
            env.insert(QStringLiteral("PULSE_COOKIE"), m_session.filePath(QStringLiteral("pulse-cookie")));
        } else {
            // Never a real desktop's speakers.
            env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent"));
        }
        return env;
    }

    // Starts the installed game as `player` from the folder `elsewhere`, and waits for its window.
    GameRun &launch(const Player &player, const QProcessEnvironment &env)
    {
        auto run = std::make_unique<GameRun>();
        m_desktop->movePointer({0, 0}); // nothing is hovered before we mean it
        QString program = m_game;
        QStringList args;
        if (player.switched) {
            program = QStringLiteral("setpriv");
            args
                = {QStringLiteral("--reuid=%1").arg(player.uid), QStringLiteral("--regid=%1").arg(player.gid),
                   QStringLiteral("--clear-groups"), QStringLiteral("--"), m_game};
        }
        const QString log = m_session.filePath(QStringLiteral("game-%1.log").arg(m_runs.size() + 1));
        if (run->process.start(program, args, env, m_elsewhere.path(), log)) {
            if (const auto window = m_desktop->findWindow(run->process.pid(), scoreCaption(0), 20s)) {
                run->window = *window;
                run->frame = m_desktop->geometry(*window);
            }
        }
        m_runs.push_back(std::move(run));
        return *m_runs.back();
    }

    BoardShot shoot(const GameRun &run) const
    {
        // A tooltip may come or go while the picture is taken: whatever shows before or after counts.
        std::vector<WindowId> others = m_desktop->visibleWindows(run.process.pid());
        const QImage image = m_desktop->grab(run.frame);
        for (WindowId window : m_desktop->visibleWindows(run.process.pid()))
            others.push_back(window);
        std::vector<QRect> covered;
        for (WindowId window : others) {
            if (window != run.window)
                covered.push_back(m_desktop->geometry(window).translated(-run.frame.topLeft()));
        }
        return BoardShot(image, run.boardOnScreen() - run.frame.topLeft(), Palette::defaults(), covered);
    }

    // The board of a game just started, read off the screen.
    Grid startingBoard(const GameRun &run) const
    {
        BoardShot shot;
        waitUntil(
            [&] {
                shot = shoot(run);
                return shot.isValid() && shot.count(Look::Raised) == Cols * Rows;
            },
            10s, 30ms);
        EXPECT_EQ(shot.count(Look::Raised), Cols * Rows) << shot.text().toStdString();
        return shot.grid();
    }

    bool waitForCaption(const GameRun &run, const QString &caption) const
    {
        return waitUntil([&] { return m_desktop->windowName(run.window) == caption; }, 10s);
    }

    // Clicks a group and waits for the caption to count it; `board` and `score` follow.
    void playGroup(const GameRun &run, const Group &group, Grid &board, int &score) const
    {
        // Off the board first: a second click where the last one was plays nothing, since the
        // group under the pointer is found when the pointer moves.
        ASSERT_TRUE(m_desktop->movePointer({0, 0}));
        ASSERT_TRUE(m_desktop->click(run.centre(group.front())));
        score += static_cast<int>(group.size() * group.size());
        ASSERT_TRUE(waitForCaption(run, scoreCaption(score)))
            << "the caption is '" << m_desktop->windowName(run.window).toStdString() << "' after a click on "
            << group.front().col << "," << group.front().row << " of\n"
            << board.text().toStdString();
        board = removeAndSettle(board, group);
    }

    std::optional<int> quit(GameRun &run) const
    {
        if (!m_desktop->focus(run.window) || !m_desktop->key(QStringLiteral("Escape")))
            return std::nullopt;
        return run.process.waitForExit(15s);
    }

    QTemporaryDir m_root; // the package unpacked, as if under /
    QTemporaryDir m_home; // the player's home
    QTemporaryDir m_session; // the X cookie, the runtime folder, the logs
    QTemporaryDir m_elsewhere; // the folder the game is started from: no click there
    QString m_game;
    VirtualScreen m_screen;
    std::unique_ptr<Desktop> m_desktop;
    std::unique_ptr<PrivateSoundServer> m_soundServer;
    std::vector<std::unique_ptr<GameRun>> m_runs;
};

// The player's first start reads the administrator's settings beside the executable; the move
// plays the installed click; Esc saves in the player's config folder, which the next start reads;
// the finished game's leader table goes to the player's data folder. The installed folders stay
// read-only and untouched throughout.
TEST_F(UnpackedGame, PlaysFromAReadOnlyRootWithThePlayersOwnFiles)
{
    const Player player = Player::forThisRun();
    // Settings an administrator put beside the executable: animation off (so whole games go fast),
    // a place of their own for the window.
    const QString shipped = m_root.filePath(QStringLiteral("usr/games/Grimzy.ini"));
    ASSERT_TRUE(writeFile(shipped,
                          toCp1251(QStringLiteral("[Настройка]\r\nАнимация=0\r\nБлоки=0\r\nЗвук=1\r\n"
                                                  "[Позиция]\r\nX=300\r\nY=200\r\n"))));
    const QStringList installed = filesBelow(m_root.path());
    const ReadOnlyTree readOnly(m_root.path());

    m_soundServer = std::make_unique<PrivateSoundServer>();
    const QString noServer = m_soundServer->start(PrivateSoundServer::Clients::AnyUser);
    ASSERT_EQ(noServer, QString()) << "the click cannot be heard: " << noServer.toStdString();
    ASSERT_TRUE(m_soundServer->startRecording()) << "parec could not record the private server";

    // The config folder by its default under the home, the data folder by its variable.
    const QString configFolder = m_home.filePath(QStringLiteral(".config/grimzy"));
    const QString dataHome = m_home.filePath(QStringLiteral("data"));
    const QString dataFolder = dataHome + QStringLiteral("/grimzy");
    const QProcessEnvironment env = playerEnvironment(player, {{QStringLiteral("XDG_DATA_HOME"), dataHome}});
    ASSERT_FALSE(HasFailure());
    const QString settingsPath = configFolder + QStringLiteral("/Grimzy.ini");

    {
        GameRun &game = launch(player, env);
        ASSERT_NE(game.window, 0u) << "no window captioned '" << scoreCaption(0).toStdString()
                                   << "' appeared";
        EXPECT_EQ(game.frame.topLeft(), QPoint(300, 200)) << "the administrator's settings were not read";

        // A move, started from a folder without a click: the one installed with the game sounds.
        Grid board = startingBoard(game);
        ASSERT_FALSE(HasFailure());
        const std::vector<Group> groups = groupsOfTwoOrMore(board);
        ASSERT_FALSE(groups.empty()) << board.text().toStdString();
        int score = 0;
        const qsizetype from = m_soundServer->recordedCount();
        ASSERT_NO_FATAL_FAILURE(playGroup(game, groups.front(), board, score));
        ASSERT_TRUE(m_soundServer->waitForSoundThenSilence(from, 200)) << "no click reached the sound server";
        const QByteArray click
            = readFile(m_root.filePath(QStringLiteral("usr/share/games/grimzy/ClickSnd.wav")));
        EXPECT_EQ(trimmed(m_soundServer->recorded(from)), trimmed(toSamples(click.mid(44))))
            << "what sounded is not the installed click";

        // Esc: the game ends and its settings are in the player's config folder, the player's own.
        ASSERT_EQ(quit(game), std::optional<int>(0));
        ASSERT_TRUE(QFileInfo::exists(settingsPath)) << "no " << settingsPath.toStdString();
        EXPECT_EQ(QFileInfo(settingsPath).ownerId(), player.uid);
        const QList<QByteArray> lines = iniLines(readFile(settingsPath));
        for (const QByteArray &expected :
             {toCp1251(QStringLiteral("Анимация=0")), QByteArray("X=300"), QByteArray("Y=200")})
            EXPECT_TRUE(lines.contains(expected)) << expected.toStdString() << " not in:\n"
                                                  << readFile(settingsPath).toStdString();
    }

    // The player moves the window; the restart reads their file, not the administrator's.
    ASSERT_TRUE(writeFile(settingsPath, withValues(readFile(settingsPath), {{"X", "100"}, {"Y", "50"}})));
    {
        GameRun &game = launch(player, env);
        ASSERT_NE(game.window, 0u);
        EXPECT_EQ(game.frame.topLeft(), QPoint(100, 50)) << "the player's settings were not read";

        // A whole game, clicking the first group left until none is.
        Grid board = startingBoard(game);
        ASSERT_FALSE(HasFailure());
        int score = 0;
        for (std::vector<Group> groups = groupsOfTwoOrMore(board); !groups.empty();
             groups = groupsOfTwoOrMore(board))
            ASSERT_NO_FATAL_FAILURE(playGroup(game, groups.front(), board, score));

        // No table yet, so the score enters it: the name typed goes to the player's data folder.
        const auto leader = m_desktop->findWindow(game.process.pid(), QStringLiteral("Таблица лидеров"), 10s);
        ASSERT_TRUE(leader) << "no leader window after " << score << " points";
        ASSERT_TRUE(m_desktop->focus(*leader));
        ASSERT_TRUE(m_desktop->type(QStringLiteral("Гость")));
        ASSERT_TRUE(m_desktop->key(QStringLiteral("Return")));
        const QString recordPath = dataFolder + QStringLiteral("/Record.dat");
        EXPECT_TRUE(waitUntil([&] { return QFileInfo(recordPath).size() == 280; }, 10s))
            << "no " << recordPath.toStdString();
        const QByteArray records = readFile(recordPath);
        ASSERT_EQ(records.size(), 280);
        EXPECT_EQ(records.mid(1, static_cast<unsigned char>(records[0])), toCp1251(QStringLiteral("Гость")));
        qint32 points = 0;
        for (int i = 3; i >= 0; --i)
            points = (points << 8) | static_cast<unsigned char>(records[24 + i]);
        EXPECT_EQ(points, score);
        EXPECT_EQ(QFileInfo(recordPath).ownerId(), player.uid);
        EXPECT_TRUE(waitUntil([&] { return m_desktop->visibleWindows(game.process.pid()).size() == 1; }, 10s))
            << "the leader window stays open";
        EXPECT_EQ(quit(game), std::optional<int>(0));
    }

    // Nothing was written where the game is installed, nor where it was started.
    EXPECT_EQ(filesBelow(m_root.path()), installed);
    EXPECT_EQ(filesBelow(m_elsewhere.path()), QStringList());
    EXPECT_EQ(filesBelow(configFolder), QStringList{QStringLiteral("Grimzy.ini")});
    EXPECT_EQ(filesBelow(dataFolder), QStringList{QStringLiteral("Record.dat")});
}

// Even a user who could write beside the executable (root playing it, or the owner of the unpacked
// copy) gets files of their own: the installed game never writes there.
TEST_F(UnpackedGame, WritesNothingBesideTheExecutableEvenWhereItCould)
{
    Player me; // the test's own user, who owns the unpacked folders
    const QStringList installed = filesBelow(m_root.path());
    const QProcessEnvironment env = playerEnvironment(me, {});
    ASSERT_FALSE(HasFailure());
    GameRun &game = launch(me, env);
    ASSERT_NE(game.window, 0u) << "no window captioned '" << scoreCaption(0).toStdString() << "' appeared";
    EXPECT_EQ(game.frame.topLeft(), QPoint(240, 110));
    ASSERT_EQ(quit(game), std::optional<int>(0));
    EXPECT_TRUE(QFileInfo::exists(m_home.filePath(QStringLiteral(".config/grimzy/Grimzy.ini"))));
    EXPECT_EQ(filesBelow(m_root.path()), installed);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (argc == 2 || argc == 4) {
        g_outFolder = QString::fromLocal8Bit(argv[1]);
        if (argc == 4) {
            g_cmake = QString::fromLocal8Bit(argv[2]);
            g_buildDir = QString::fromLocal8Bit(argv[3]);
        }
    } else if (!GTEST_FLAG_GET(list_tests)) {
        std::cerr << "usage: package_tests [gtest options] PACKAGE_FOLDER [CMAKE BUILD_DIR]\n";
        return 2;
    }
    return RUN_ALL_TESTS();
}

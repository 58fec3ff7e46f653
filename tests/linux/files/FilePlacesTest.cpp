// Where the two files are read and written on Linux: the facts the choice rests on as this process
// finds them, the file read among real ones, and the player's folders made at the first save.
#include "FilePlaces.h"
#include "FilesTestSupport.h"
#include "LinuxFiles.h"
#include "PlaceFacts.h"
#include "Records.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sys/stat.h>

using namespace store;
using files::layoutOf;
using files::placeFacts;
using filestest::bytesOf;
using filestest::placeOf;
using filestest::readAll;
using filestest::saveRecordsFile;
using filestest::UserRun;
using filestest::writeAll;

namespace {

// The cases share one folder and run in order, so each sets up its own files from a clean start.
// When nothing can be read, the expected path is still the player's own, not an empty one.
TEST(FilePlacesTest, ReadsThePlayersFileThenTheShippedOneThenNone)
{
    QTemporaryDir dir;
    const QString own = dir.filePath(QStringLiteral("own.ini"));
    const QString shipped = dir.filePath(QStringLiteral("shipped.ini"));
    const struct
    {
        const char *name;
        bool ownExists;
        bool ownIsFolder;
        bool shippedExists;
        QString fallback;
        QString expected;
    } cases[] = {
        {"neither", false, false, false, shipped, own},
        {"only the shipped one", false, false, true, shipped, shipped},
        {"both", true, false, true, shipped, own},
        // A folder in the player's place is the player's: it reads as no file, not as the shipped one.
        {"a folder of the player's", false, true, true, shipped, own},
        {"no fallback at all", false, false, true, QString(), own},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing takes both calls: QFile::remove leaves a folder alone, and rmdir takes only an
        // empty folder. Without the rmdir, the folder made in the fourth case would still stand at
        // own.ini in the fifth. Either call simply fails when there is nothing for it to remove.
        QFile::remove(own);
        QDir(dir.path()).rmdir(QStringLiteral("own.ini"));
        QFile::remove(shipped);
        if (c.ownExists)
            writeAll(own, "[a]\r\n");
        if (c.ownIsFolder) {
            ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("own.ini")));
        }
        if (c.shippedExists)
            writeAll(shipped, "[b]\r\n");
        EXPECT_EQ(files::toQString(placeOf(own, c.fallback).readPath(filestest::linuxFiles())), c.expected);
    }
}

// Sets an environment variable for the life of the object, or unsets it for a null value.
class ScopedEnv
{
public:
    // The name is kept as a pointer, not copied, so it must outlive the object; the string
    // literals used here do.
    ScopedEnv(const char *name, const QByteArray &value) : m_name(name)
    {
        // Copied before the change below, since setting or unsetting the variable may invalidate
        // the pointer getenv returned.
        if (const char *old = std::getenv(name))
            m_old = QByteArray(old);
        // Null and empty differ here: QByteArray() unsets the variable, while an empty but
        // non-null value sets it to an empty string.
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }
    // An empty optional means the variable did not exist before, so it is unset again rather than
    // left behind as an empty string.
    ~ScopedEnv() { m_old ? qputenv(m_name, *m_old) : qunsetenv(m_name); }

private:
    const char *m_name;
    std::optional<QByteArray> m_old;
};

// The same usr/games folder is asked about twice: it counts as portable until
// usr/share/games/grimzy appears, then as a system install. The answer thus comes from what is on
// disk at each call.
TEST(FilePlacesTest, AnUnpackedPackageIsInstalledUnderAnyRoot)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("usr/games")));
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("portable/share/grimzy")));
    EXPECT_EQ(layoutOf(root.filePath(QStringLiteral("usr/games"))), Layout::Portable);
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("usr/share/games/grimzy")));
    EXPECT_EQ(layoutOf(root.filePath(QStringLiteral("usr/games"))), Layout::System);
    // A portable folder installed into a prefix has share/ beside it, but not share/games/grimzy.
    EXPECT_EQ(layoutOf(root.filePath(QStringLiteral("portable/grimzy"))), Layout::Portable);
}

TEST(FilePlacesTest, ThePlayersFoldersFollowTheFreedesktopVariables)
{
    QTemporaryDir home;
    const ScopedEnv homeVar("HOME", QFile::encodeName(home.path()));
    {
        // Both variables are unset in this inner block, so the paths must come from HOME. The old
        // values return at its end, before the outer pair sets new ones.
        const ScopedEnv config("XDG_CONFIG_HOME", QByteArray());
        const ScopedEnv data("XDG_DATA_HOME", QByteArray());
        const PlaceFacts facts = placeFacts(home.path());
        EXPECT_EQ(files::toQString(facts.configDir), home.filePath(QStringLiteral(".config/grimzy")));
        EXPECT_EQ(files::toQString(facts.dataDir), home.filePath(QStringLiteral(".local/share/grimzy")));
        EXPECT_EQ(files::toQString(facts.exeDir), home.path());
        EXPECT_TRUE(facts.exeDirWritable);
        EXPECT_EQ(facts.layout, Layout::Portable);
    }
    // These folders need not exist: only the paths are compared, each being the variable's value
    // with /grimzy added.
    const ScopedEnv config("XDG_CONFIG_HOME", "/elsewhere/conf");
    const ScopedEnv data("XDG_DATA_HOME", "/elsewhere/data");
    const PlaceFacts facts = placeFacts(home.path());
    EXPECT_EQ(files::toQString(facts.configDir), QStringLiteral("/elsewhere/conf/grimzy"));
    EXPECT_EQ(files::toQString(facts.dataDir), QStringLiteral("/elsewhere/data/grimzy"));
}

TEST(FilePlacesTest, AFolderThePlayerMayNotWriteToIsNotWritable)
{
    QTemporaryDir dir;
    // QTemporaryDir makes its folder for the owner alone, so another user could not even reach the
    // game folder inside it.
    ASSERT_TRUE(filestest::setMode(dir.path(), 0755));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("game")));
    const QString game = dir.filePath(QStringLiteral("game"));
    ASSERT_TRUE(filestest::setMode(game, 0555));
    // The child reports through the error channel, the only one it has.
    const UserRun run = filestest::runAsOrdinaryUser(dir.path(), [&] {
        if (placeFacts(game).exeDirWritable)
            throw StoreError("writable");
    });
    // Done before the checks, because a skip or a failed ASSERT returns from the test at once.
    filestest::setMode(game, 0755);
    if (run.outcome == UserRun::CannotDropRoot)
        GTEST_SKIP() << "cannot switch to the user nobody, and root writes anything";
    ASSERT_NE(run.outcome, UserRun::CannotReachFolder) << "set TMPDIR to a folder all may enter";
    EXPECT_EQ(run.outcome, UserRun::Done) << run.error.toStdString();
}

TEST(FilePlacesTest, TheFirstSaveMakesThePlayersFolders)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data/grimzy/Record.dat"));
    RecordTable table{};
    resetRecords(table);
    // The umask belongs to the whole process, so it is fixed just for the save and then put back.
    // With 022, a folder asked for with 0777 ends up as 0755, the mode expected below.
    const mode_t mask = ::umask(022);
    saveRecordsFile(path, table);
    ::umask(mask);
    EXPECT_EQ(readAll(path), bytesOf(serializeRecords(table)));
    struct stat status = {};
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &status), 0);
    // The mask drops the file type bits of st_mode and keeps the permission, set-id and sticky
    // bits.
    EXPECT_EQ(status.st_mode & 07777, 0755u);
}

TEST(FilePlacesTest, AFolderThatCannotBeMadeIsTheSavesError)
{
    QTemporaryDir dir;
    // A plain file where a parent folder should go makes the folder impossible to create even for
    // root, so no change of user is needed.
    writeAll(dir.filePath(QStringLiteral("data")), "a file, not a folder");
    const QString path = dir.filePath(QStringLiteral("data/grimzy/Record.dat"));
    RecordTable table{};
    const std::optional<QString> error = filestest::storeErrorOf([&] { saveRecordsFile(path, table); });
    ASSERT_TRUE(error);
    // Just the start is compared, as the reason after the colon is the system's own wording.
    EXPECT_TRUE(error->startsWith("Unable to write to " + path + ": ")) << error->toStdString();
}

// A message names the file by its absolute path, whatever form the game was given it in.
TEST(FilePlacesTest, AMessageNamesTheFileByItsAbsolutePath)
{
    const files::LinuxFiles files;
    // The detour through .. shows that the path is tidied as well as made absolute:
    // std::filesystem::absolute alone need not remove it. Both the relative and the absolute form
    // must come out as game/Grimzy.ini under the current folder.
    const std::string relative = "game/../game/Grimzy.ini";
    const std::filesystem::path shown = files.shownPath(relative);
    EXPECT_TRUE(shown.is_absolute());
    EXPECT_EQ(shown, std::filesystem::absolute("game/Grimzy.ini"));
    EXPECT_EQ(files.shownPath(std::filesystem::absolute(relative).string()), shown.string());
}

} // namespace

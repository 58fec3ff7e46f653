// Where the two files are read and written: the choice as a table, and the facts it rests on as
// this process finds them.
#include "FilePlaces.h"
#include "Records.h"
#include "StoreTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sys/stat.h>

using namespace store;
using storetest::readAll;
using storetest::UserRun;
using storetest::writeAll;

void PrintTo(const FilePlace &place, std::ostream *out)
{
    *out << "{" << place.path.toStdString() << ", fallback " << place.fallback.toStdString() << "}";
}

namespace {

// These folders need not exist: the layout and the writable flag are handed to choosePlaces as
// facts, so the table covers combinations this machine may not have.
const QString Exe = QStringLiteral("/opt/games");
const QString Config = QStringLiteral("/home/p/.config/grimzy");
const QString Data = QStringLiteral("/home/p/.local/share/grimzy");

TEST(FilePlacesTest, BesideTheExecutableOnlyWhenPortableAndWritable)
{
    // Beside the executable the fallback is empty, because the player's file and the shipped one
    // would be the same path. Otherwise the fallback names the file next to the executable, so
    // shipped settings and records can still be read.
    const FilePlaces beside{{"/opt/games/Grimzy.ini", ""}, {"/opt/games/Record.dat", ""}};
    const FilePlaces player{{Config + "/Grimzy.ini", "/opt/games/Grimzy.ini"},
                            {Data + "/Record.dat", "/opt/games/Record.dat"}};
    const struct
    {
        const char *name;
        Layout layout;
        bool writable;
        FilePlaces expected;
    } cases[] = {
        {"portable, writable folder", Layout::Portable, true, beside},
        {"portable, locked folder", Layout::Portable, false, player},
        // Root may write to /usr/games, and still the installed game keeps out of it.
        {"installed, writable folder", Layout::System, true, player},
        {"installed, locked folder", Layout::System, false, player},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The facts are filled in by position: executable folder, layout, writable, config folder,
        // data folder. Config and Data are both strings, so swapping them would still compile and
        // only the expected paths would show it.
        const FilePlaces got = choosePlaces({Exe, c.layout, c.writable, Config, Data});
        EXPECT_EQ(got.settings, c.expected.settings);
        EXPECT_EQ(got.records, c.expected.records);
    }
}

TEST(FilePlacesTest, ReadsThePlayersFileThenTheShippedOneThenNone)
{
    QTemporaryDir dir;
    const QString own = dir.filePath(QStringLiteral("own.ini"));
    const QString shipped = dir.filePath(QStringLiteral("shipped.ini"));
    // The two own flags tell a file in the player's place from a folder there. In the last case
    // the shipped file exists but the fallback is null, so its presence alone must not change the
    // answer.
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
        // All cases share one folder, so each starts by clearing what the last one left.
        // QFile::remove does not take away a folder, hence the rmdir between; the results are
        // ignored because often there is nothing to remove.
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
        // The extra parentheses are needed because the preprocessor does not group by braces:
        // without them the comma inside the initializer would split the macro's arguments.
        EXPECT_EQ((FilePlace{own, c.fallback}.readPath()), c.expected);
    }
}

// Sets an environment variable for the life of the object, or unsets it for a null value.
class ScopedEnv
{
public:
    // The old value is copied before the change, since the pointer from getenv need not stay valid
    // once the variable is set anew. An empty m_old means the variable was not set, which differs
    // from set to an empty string.
    ScopedEnv(const char *name, const QByteArray &value) : m_name(name)
    {
        if (const char *old = std::getenv(name))
            m_old = QByteArray(old);
        // Only a null QByteArray unsets; QByteArray("") is empty but not null and sets the
        // variable to an empty string.
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }
    ~ScopedEnv() { m_old ? qputenv(m_name, *m_old) : qunsetenv(m_name); }

private:
    // Only the pointer is kept, so the name has to outlive the object; the callers here pass
    // string literals.
    const char *m_name;
    std::optional<QByteArray> m_old;
};

TEST(FilePlacesTest, AnUnpackedPackageIsInstalledUnderAnyRoot)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("usr/games")));
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("portable/share/grimzy")));
    // A folder called usr/games is not enough by itself. The answer turns to System only once
    // share/games/grimzy exists next to games, as the same call shows after the mkpath below.
    EXPECT_EQ(layoutOf(root.filePath(QStringLiteral("usr/games"))), Layout::Portable);
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("usr/share/games/grimzy")));
    EXPECT_EQ(layoutOf(root.filePath(QStringLiteral("usr/games"))), Layout::System);
    // A portable folder installed into a prefix has share/ beside it, but not share/games/grimzy.
    EXPECT_EQ(layoutOf(root.filePath(QStringLiteral("portable/grimzy"))), Layout::Portable);
}

TEST(FilePlacesTest, ThePlayersFoldersFollowTheFreedesktopVariables)
{
    QTemporaryDir home;
    // Declared outside the inner block so that the temporary home stays in force for both halves
    // of the test.
    const ScopedEnv homeVar("HOME", QFile::encodeName(home.path()));
    {
        // The null values unset both variables, so that settings of whoever runs the tests cannot
        // leak in and the defaults under HOME apply: .config and .local/share.
        const ScopedEnv config("XDG_CONFIG_HOME", QByteArray());
        const ScopedEnv data("XDG_DATA_HOME", QByteArray());
        const PlaceFacts facts = placeFacts(home.path());
        EXPECT_EQ(facts.configDir, home.filePath(QStringLiteral(".config/grimzy")));
        EXPECT_EQ(facts.dataDir, home.filePath(QStringLiteral(".local/share/grimzy")));
        EXPECT_TRUE(facts.exeDirWritable);
        EXPECT_EQ(facts.layout, Layout::Portable);
    }
    // The inner guards have already put the old values back here. These folders do not exist, and
    // the facts must still name them.
    const ScopedEnv config("XDG_CONFIG_HOME", "/elsewhere/conf");
    const ScopedEnv data("XDG_DATA_HOME", "/elsewhere/data");
    const PlaceFacts facts = placeFacts(home.path());
    EXPECT_EQ(facts.configDir, QStringLiteral("/elsewhere/conf/grimzy"));
    EXPECT_EQ(facts.dataDir, QStringLiteral("/elsewhere/data/grimzy"));
}

TEST(FilePlacesTest, AFolderThePlayerMayNotWriteToIsNotWritable)
{
    QTemporaryDir dir;
    // QTemporaryDir makes its folder for the owner alone (0700), so another user could not even
    // enter it to reach the game folder.
    ASSERT_TRUE(storetest::setMode(dir.path(), 0755));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("game")));
    const QString game = dir.filePath(QStringLiteral("game"));
    // Mode 0555 lets everyone list and enter the folder but nobody except root write to it, which
    // is why the question is put as an ordinary user.
    ASSERT_TRUE(storetest::setMode(game, 0555));
    // The child reports through the error channel, the only one it has.
    const UserRun run = storetest::runAsOrdinaryUser(dir.path(), [&] {
        if (placeFacts(game).exeDirWritable)
            throw StoreError("writable");
    });
    storetest::setMode(game, 0755);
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
    // The mode of a new folder depends on the umask, so it is fixed at 022 for the 0755 expected
    // below; a stricter 077 would give 0700. It belongs to the whole process and is put back
    // before the checks.
    const mode_t mask = ::umask(022);
    saveRecordsFile(path, table);
    ::umask(mask);
    EXPECT_EQ(readAll(path), serializeRecords(table));
    struct stat status = {};
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &status), 0);
    // The mask 07777 drops the file type bits from st_mode and keeps the permissions with setuid,
    // setgid and sticky, so an unwanted special bit fails too.
    EXPECT_EQ(status.st_mode & 07777, 0755u);
}

TEST(FilePlacesTest, AFolderThatCannotBeMadeIsTheSavesError)
{
    QTemporaryDir dir;
    // A plain file where a folder is needed stops mkdir for root as well, unlike a permission
    // would.
    writeAll(dir.filePath(QStringLiteral("data")), "a file, not a folder");
    const QString path = dir.filePath(QStringLiteral("data/grimzy/Record.dat"));
    RecordTable table{};
    const std::optional<QString> error = storetest::storeErrorOf([&] { saveRecordsFile(path, table); });
    ASSERT_TRUE(error);
    // Only the start is compared, because the text after the colon is the reason and may differ
    // between systems.
    EXPECT_TRUE(error->startsWith("Unable to write to " + path + ": ")) << error->toStdString();
}

} // namespace

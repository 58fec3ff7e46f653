// The leader table on the Linux game's disk: loading whatever a file holds, safe saving that keeps
// the old file whole, and a score worked out on the file as it is when the name is known.
#include "FilesTestSupport.h"
#include "Records.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>

using namespace store;
using filestest::addRecordToFile;
using filestest::bytesOf;
using filestest::loadRecordsFile;
using filestest::placeOf;
using filestest::readAll;
using filestest::readRecords;
using filestest::saveRecordsFile;
using filestest::writeAll;

namespace {

const QString Empty = QStringLiteral("пусто");

// The record of a default entry in a table that started from zero bytes.
QByteArray defaultRecord()
{
    return QByteArray("\x05\xEF\xF3\xF1\xF2\xEE") + QByteArray(22, '\0');
}

QByteArray record(QByteArray name, int32_t points, char fill = '\0')
{
    QByteArray bytes(RecordSize, fill);
    bytes[0] = char(name.size());
    bytes.replace(1, name.size(), name);
    const uint32_t p = uint32_t(points);
    for (int i = 0; i < 4; ++i)
        bytes[24 + i] = char(p >> (8 * i));
    return bytes;
}

// Records whose every byte is set, the unused ones included, so that any byte lost shows.
QByteArray distinctRecords(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += record("Player" + QByteArray::number(i), 1000 - i, char('a' + i));
    return bytes;
}

std::vector<QString> names(const RecordTable &table)
{
    std::vector<QString> result;
    for (const TRecord &r : table)
        result.push_back(QString::fromStdString(r.name()));
    return result;
}

std::vector<int32_t> points(const RecordTable &table)
{
    std::vector<int32_t> result;
    for (const TRecord &r : table)
        result.push_back(r.Points);
    return result;
}

struct FileCase
{
    const char *what;
    QByteArray bytes;
    int recordsRead;
};

class RecordsFileTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(RecordsFileTest, LoadOfNothingUsableLeavesDefaults)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe"))).constData(), 0600), 0);
    writeAll(path(QStringLiteral("empty.dat")), QByteArray());
    for (const char *name : {"missing.dat", "folder", "pipe", "empty.dat"}) {
        SCOPED_TRACE(name);
        RecordTable table{};
        loadRecordsFile(path(QString::fromLatin1(name)), table);
        EXPECT_EQ(bytesOf(serializeRecords(table)), defaultRecord().repeated(RecordCount));
    }
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("missing.dat"))));
}

TEST_F(RecordsFileTest, LoadReadsTheFirstTenWholeRecords)
{
    const QByteArray twelve = distinctRecords(12);
    const FileCase cases[] = {
        {"three records", twelve.left(84), 3},
        {"twelve records", twelve, 10},
        {"four records and a short tail", twelve.left(4 * 28 + 10), 4},
    };
    for (const FileCase &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path(QStringLiteral("Record.dat"));
        writeAll(file, c.bytes);
        RecordTable table{};
        loadRecordsFile(file, table);
        EXPECT_EQ(bytesOf(serializeRecords(table)),
                  twelve.left(c.recordsRead * RecordSize)
                      + defaultRecord().repeated(RecordCount - c.recordsRead));
        EXPECT_EQ(readAll(file), c.bytes); // opened for writing, but never written
    }
    const QString file = path(QStringLiteral("Record.dat"));
    RecordTable table{};
    loadRecordsFile(file, table);
    EXPECT_EQ(names(table)[2], QStringLiteral("Player2"));
    EXPECT_EQ(points(table)[2], 998);
}

TEST_F(RecordsFileTest, LoadOfAFileThatCannotBeOpenedForWritingLeavesDefaults)
{
    filestest::TinyTmpfs disk;
    if (!disk.isMounted())
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root), and root opens read-only files anyway";
    const QString file = disk.filePath(QStringLiteral("Record.dat"));
    writeAll(file, distinctRecords(10));
    ASSERT_TRUE(disk.setReadOnly());
    RecordTable table{};
    loadRecordsFile(file, table);
    EXPECT_EQ(bytesOf(serializeRecords(table)), defaultRecord().repeated(RecordCount));
}

TEST_F(RecordsFileTest, SaveWritesExactlyTenRecordsThatReadBackUnchanged)
{
    const QString file = path(QStringLiteral("Record.dat"));
    writeAll(file, distinctRecords(12));
    RecordTable table{};
    loadRecordsFile(file, table);
    saveRecordsFile(file, table);
    EXPECT_EQ(readAll(file), distinctRecords(10));

    RecordTable fresh{};
    loadRecordsFile(path(QStringLiteral("none.dat")), fresh);
    saveRecordsFile(file, fresh);
    EXPECT_EQ(readAll(file), defaultRecord().repeated(RecordCount));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Record.dat")});
}

QString saveError(const QString &file, const RecordTable &table)
{
    return filestest::storeErrorOf([&] { saveRecordsFile(file, table); })
        .value_or(QStringLiteral("no error"));
}

TEST_F(RecordsFileTest, FailedSaveThrowsNamingTheFile)
{
    writeAll(path(QStringLiteral("plain")), "not a folder");
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("Record.dat")));
    RecordTable table{};
    resetRecords(table);
    const struct
    {
        const char *name;
        const char *reason;
    } cases[] = {
        {"plain/missing/Record.dat", "Not a directory"}, // a folder that cannot be made
        {"plain/Record.dat", "Not a directory"},
        {"Record.dat", "Filename refers to a directory"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QString::fromLatin1(c.name));
        EXPECT_EQ(saveError(file, table), "Unable to write to " + file + ": " + c.reason);
    }
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("Record.dat"))).isDir());
}

TEST_F(RecordsFileTest, SaveThatRunsOutOfRoomKeepsTheOldFileByteForByte)
{
    const QString file = path(QStringLiteral("Record.dat"));
    const QByteArray old = distinctRecords(10);
    writeAll(file, old);
    RecordTable table{};
    loadRecordsFile(file, table);
    insertScore(table, 1, 5000);
    QString error;
    {
        const filestest::FileSizeLimit limit(100);
        error = saveError(file, table);
    }
    EXPECT_EQ(error, "Unable to write to " + file + ": File too large");
    EXPECT_EQ(readAll(file), old);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Record.dat")});
}

TEST_F(RecordsFileTest, SaveOnAFullDiskKeepsTheOldFileByteForByte)
{
    filestest::TinyTmpfs disk;
    if (!disk.isMounted())
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root); the file-size limit case covers this";
    const QString file = disk.filePath(QStringLiteral("Record.dat"));
    const QByteArray old = distinctRecords(10);
    writeAll(file, old);
    disk.fill();
    RecordTable table{};
    loadRecordsFile(file, table);
    insertScore(table, 3, 5000);
    EXPECT_EQ(saveError(file, table), "Unable to write to " + file + ": No space left on device");
    EXPECT_EQ(readAll(file), old);
}

// What the game did with its table in memory alone, before it read the file again: the row, the
// name, every byte. With no other copy writing, the offer to the file must come to the same.
RecordTable offeredInMemory(RecordTable table, int32_t score, const QString &name)
{
    if (const int row = entryRow(table, score); row > 0) {
        insertScore(table, row, score);
        table[size_t(row - 1)].setName(name.toStdString());
    }
    return table;
}

RecordTable tableOfBytes(const QByteArray &bytes)
{
    RecordTable table{};
    resetRecords(table);
    parseRecords(bytes.toStdString(), table);
    return table;
}

// The name is known: the table is read again and the score goes where it enters in what the file
// holds now, whatever this copy read before. A score pushed out meanwhile is not written.
TEST_F(RecordsFileTest, OfferIsWorkedOutOnTheFileAsItIsWhenTheNameIsKnown)
{
    const QByteArray ten = distinctRecords(10); // 1000 down to 991 points: 995 enters at row 7
    const QByteArray better = record("Other", 2000) + ten.left(9 * RecordSize);
    const QByteArray full = record("Other", 5000).repeated(RecordCount);
    const struct
    {
        const char *what;
        std::optional<QByteArray> read; // what this copy read at the end of its game
        std::optional<QByteArray> now; // what the file holds when the name is known
        int row;
    } cases[] = {
        {"nothing written meanwhile", ten, ten, 7},
        {"another copy entered a better score", ten, better, 8},
        {"another copy pushed the score out", ten, full, 0},
        {"no file yet", std::nullopt, std::nullopt, 1},
        {"a file made meanwhile", std::nullopt, ten, 7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path(QStringLiteral("Record.dat"));
        QFile::remove(file);
        RecordTable table = c.read ? tableOfBytes(*c.read) : tableOfBytes({});
        if (c.now)
            writeAll(file, *c.now);
        const RecordTable before = c.now ? tableOfBytes(*c.now) : tableOfBytes({});
        UnsavedRecords unsaved;

        const int row = addRecordToFile(placeOf(file), unsaved, table, 995, QStringLiteral("Маша"));
        EXPECT_EQ(row, c.row);
        if (c.row > 0) {
            EXPECT_EQ(readAll(file),
                      bytesOf(serializeRecords(offeredInMemory(before, 995, QStringLiteral("Маша")))));
        } else {
            EXPECT_EQ(readAll(file), *c.now);
        }
        EXPECT_EQ(bytesOf(serializeRecords(table)), readAll(file)) << "the table shown is not the file";
        EXPECT_TRUE(unsaved.empty());
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Record.dat")});
    }
}

// Three records whose name tails and filler bytes are all set, as another program may leave them.
QByteArray threeWithTails()
{
    QByteArray bytes;
    const std::pair<QByteArray, int32_t> entries[] = {{"Best", 5000}, {"Second", 10}, {"Third", 5}};
    for (const auto &[name, points] : entries) {
        QByteArray one = record(name, points, '\x11');
        one.replace(21, 3, QByteArray::fromHex("AABBCC"));
        bytes += one;
    }
    return bytes;
}

// Read again, the table is what a fresh start reads from the same file, whatever was in memory:
// no default entry keeps the tail of an entry that stood in its place.
TEST_F(RecordsFileTest, TableReadAgainIsWhatAFreshStartReads)
{
    const QByteArray three = threeWithTails();
    const struct
    {
        const char *what;
        std::optional<QByteArray> file;
        int recordsRead;
    } cases[] = {
        {"three records", three, 3},
        {"two records and a short tail", three.left(2 * RecordSize + 9), 2},
        {"an empty file", QByteArray(), 0},
        {"no file", std::nullopt, 0},
    };
    RecordTable moved = tableOfBytes(three); // the game's table once a score went in at row 2
    insertScore(moved, 2, 500);
    const RecordTable held[] = {moved, tableOfBytes(QByteArray(RecordCount * RecordSize, '\x77'))};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path(QStringLiteral("Record.dat"));
        QFile::remove(file);
        if (c.file)
            writeAll(file, *c.file);
        const QByteArray fresh
            = three.left(c.recordsRead * RecordSize) + defaultRecord().repeated(RecordCount - c.recordsRead);
        for (RecordTable table : held) {
            loadRecordsFile(file, table);
            EXPECT_EQ(bytesOf(serializeRecords(table)), fresh);
            readRecords(placeOf(file), {}, table);
            EXPECT_EQ(bytesOf(serializeRecords(table)), fresh);
        }
    }
}

// A game ends and enters at row 2 of a three-record file: the file written is what a fresh start
// writes for that score, byte for byte, though the table was read once at start, once at the end
// of the game and once more when the name was known.
TEST_F(RecordsFileTest, ScoreEnteredAfterReadingAgainWritesWhatAFreshStartWrites)
{
    const QString file = path(QStringLiteral("Record.dat"));
    writeAll(file, threeWithTails());
    const FilePlace place = placeOf(file);
    UnsavedRecords unsaved;
    RecordTable table{};
    readRecords(place, unsaved, table);
    readRecords(place, unsaved, table);
    ASSERT_EQ(entryRow(table, 500), 2);
    insertScore(table, 2, 500);

    EXPECT_EQ(addRecordToFile(place, unsaved, table, 500, QStringLiteral("Маша")), 2);
    const QByteArray expected = threeWithTails().left(RecordSize)
        + record(filestest::cp1251(QStringLiteral("Маша")), 500) + threeWithTails().mid(RecordSize)
        + defaultRecord().repeated(RecordCount - 4);
    EXPECT_EQ(readAll(file), expected);
    EXPECT_EQ(bytesOf(serializeRecords(table)), expected);
}

// A player's own table that does not exist yet is read from the shipped one, and written to its
// own place, in a folder made for it; the shipped file stays as it was.
TEST_F(RecordsFileTest, OfferToAPlayersOwnTableReadsTheShippedOneFirst)
{
    const QString shipped = path(QStringLiteral("Record.dat"));
    writeAll(shipped, distinctRecords(10));
    const QString own = path(QStringLiteral("data/grimzy/Record.dat"));
    const FilePlace place = placeOf(own, shipped);
    UnsavedRecords unsaved;
    RecordTable table{};
    readRecords(place, unsaved, table);
    EXPECT_EQ(bytesOf(serializeRecords(table)), distinctRecords(10));

    EXPECT_EQ(addRecordToFile(place, unsaved, table, 995, QStringLiteral("Маша")), 7);
    EXPECT_EQ(readAll(own),
              bytesOf(serializeRecords(
                  offeredInMemory(tableOfBytes(distinctRecords(10)), 995, QStringLiteral("Маша")))));
    EXPECT_EQ(readAll(shipped), distinctRecords(10));
}

// A write that fails leaves the score in the table shown, as the game always did, and in the
// next write; reading the file again brings it back without doubling it.
TEST_F(RecordsFileTest, ScoreOfAFailedWriteStaysForTheTableAndTheNextWrite)
{
    const QString file = path(QStringLiteral("Record.dat"));
    const QByteArray old = distinctRecords(3) + defaultRecord().repeated(RecordCount - 3);
    writeAll(file, old);
    const FilePlace place = placeOf(file);
    UnsavedRecords unsaved;
    RecordTable table = tableOfBytes(old);
    std::optional<QString> error;
    {
        const filestest::FileSizeLimit limit(100);
        error = filestest::storeErrorOf(
            [&] { addRecordToFile(place, unsaved, table, 500, QStringLiteral("Первый")); });
    }
    EXPECT_EQ(error, "Unable to write to " + file + ": File too large");
    EXPECT_EQ(readAll(file), old);
    const RecordTable inMemory = offeredInMemory(tableOfBytes(old), 500, QStringLiteral("Первый"));
    EXPECT_EQ(table, inMemory);
    ASSERT_EQ(unsaved.size(), 1u);

    for (int read = 0; read < 2; ++read) {
        RecordTable shown{};
        readRecords(place, unsaved, shown);
        EXPECT_EQ(shown, inMemory);
    }

    EXPECT_EQ(addRecordToFile(place, unsaved, table, 700, QStringLiteral("Второй")), 4);
    EXPECT_EQ(readAll(file),
              bytesOf(serializeRecords(offeredInMemory(inMemory, 700, QStringLiteral("Второй")))));
    EXPECT_EQ(bytesOf(serializeRecords(table)), readAll(file));
    EXPECT_TRUE(unsaved.empty());
}

} // namespace

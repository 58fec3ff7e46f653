// The leader table: its 28-byte records, loading whatever a file holds, safe saving, and where
// a score enters.
#include "Records.h"
#include "StoreTestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <sys/stat.h>

using namespace store;
using storetest::readAll;
using storetest::writeAll;

namespace {

// QByteArray and QString literals meet here: these five letters are the bytes EF F3 F1 F2 EE that
// defaultRecord() spells out, so the two must change together.
const QString Empty = QStringLiteral("пусто");

// The record of a default entry in a table that started from zero bytes.
QByteArray defaultRecord()
{
    // One length byte, five name bytes and 22 zeros make 28. The zeros come from the count
    // constructor because a C string literal would end at its first zero.
    return QByteArray("\x05\xEF\xF3\xF1\xF2\xEE") + QByteArray(22, '\0');
}

// Builds a record image by hand, without TRecord, so that the tests do not check the layout
// against itself. The fill shows in the unused name bytes and in bytes 21 to 23. The name must
// have at most 20 bytes, or it would run into those.
QByteArray record(QByteArray name, int32_t points, char fill = '\0')
{
    QByteArray bytes(RecordSize, fill);
    bytes[0] = char(name.size());
    bytes.replace(1, name.size(), name);
    // The shifts are done on the unsigned value, so negative points give their two's complement
    // bytes, lowest first: -2 becomes FE FF FF FF.
    const uint32_t p = uint32_t(points);
    for (int i = 0; i < 4; ++i)
        bytes[24 + i] = char(p >> (8 * i));
    return bytes;
}

// Records whose every byte is set, the unused ones included, so that any byte lost shows.
QByteArray distinctRecords(int count)
{
    // Record i depends on i alone, so a shorter run is a prefix of a longer one:
    // distinctRecords(12).left(280) equals distinctRecords(10). Several tests rely on this. Points
    // fall by one per row from 1000.
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += record("Player" + QByteArray::number(i), 1000 - i, char('a' + i));
    return bytes;
}

std::vector<QString> names(const RecordTable &table)
{
    std::vector<QString> result;
    for (const TRecord &r : table)
        result.push_back(r.name());
    return result;
}

std::vector<int32_t> points(const RecordTable &table)
{
    std::vector<int32_t> result;
    for (const TRecord &r : table)
        result.push_back(r.Points);
    return result;
}

RecordTable tableWithPoints(const std::vector<int32_t> &values)
{
    // Takes at most RecordCount values, since the index into the table is not checked. Rows past
    // the given values stay default entries with 0 points.
    RecordTable table{};
    resetRecords(table);
    for (size_t i = 0; i < values.size(); ++i) {
        table[i].setName(QStringLiteral("P") + QString::number(i + 1));
        table[i].Points = values[i];
    }
    return table;
}

TEST(TRecord, ImageIsLengthNameFillerAndLittleEndianPoints)
{
    // Offset 0 holds the length 3, offsets 1 to 20 the name field, 21 to 23 the filler and 24 to
    // 27 the points. Only "ABC" is the name, yet the 17 bytes after it must come back from
    // toBytes() as well.
    QByteArray bytes = QByteArray::fromHex("03414243"
                                           "44454647"
                                           "48494a4b"
                                           "4c4d4e4f"
                                           "50515253"
                                           "54"
                                           "AABBCC"
                                           "78563412");
    const TRecord r = TRecord::fromBytes(bytes);
    EXPECT_EQ(r.name(), QStringLiteral("ABC"));
    EXPECT_EQ(r.filler, (std::array<uint8_t, 3>{0xAA, 0xBB, 0xCC}));
    EXPECT_EQ(r.Points, 0x12345678);
    EXPECT_EQ(r.toBytes(), bytes);

    // Read low byte first this is 0xFFFFFFFE, which must come out as a signed -2 and not as a huge
    // positive number.
    bytes.replace(24, 4, QByteArray::fromHex("FEFFFFFF"));
    EXPECT_EQ(TRecord::fromBytes(bytes).Points, -2);
}

TEST(TRecord, NameReadsAtMostTwentyCharacters)
{
    // 20 is the last length that fits the field. 21 and 255 are lengths a damaged file may hold:
    // reading must stop at 20 characters instead of running on into the filler and the points.
    for (const uint8_t length : {uint8_t(0), uint8_t(20), uint8_t(21), uint8_t(255)}) {
        SCOPED_TRACE(int(length));
        QByteArray bytes = record(QByteArray(20, '\xE0'), 7); // twenty "а"
        bytes[0] = char(length);
        const TRecord r = TRecord::fromBytes(bytes);
        EXPECT_EQ(r.name(), QString(std::min<int>(length, 20), QChar(0x0430)));
        EXPECT_EQ(r.toBytes(), bytes); // the odd length byte travels unchanged
    }
}

struct NameCase
{
    QString name;
    QByteArray stored; // length byte and the name's bytes
    QString readBack;
};

// Characters that Windows-1251 has take one byte each, so the length byte counts characters. A
// character it lacks still takes one place, as '?', and so the read-back name can differ from the
// one given.
TEST(TRecord, SetNameStoresWindows1251WithQuestionMarksForTheRest)
{
    const NameCase cases[] = {
        {QStringLiteral("Вася"), "\x04\xC2\xE0\xF1\xFF", QStringLiteral("Вася")},
        {QStringLiteral("Ёжик №1"), "\x07\xA8\xE6\xE8\xEA\x20\xB9\x31", QStringLiteral("Ёжик №1")},
        {QStringLiteral("Zoë 漢"), "\x05Zo?\x20?", QStringLiteral("Zo? ?")},
        {QStringLiteral("a\U0001F600b"), "\x03\x61?b", QStringLiteral("a?b")}, // one '?' per character
        {QString(), "\x00", QString()},
        {QStringLiteral("абвгдеёжзийклмнопрстуф"), // 22 letters: cut to 20
         "\x14\xE0\xE1\xE2\xE3\xE4\xE5\xB8\xE6\xE7\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF\xF0\xF1\xF2",
         QStringLiteral("абвгдеёжзийклмнопрст")},
    };
    for (const NameCase &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Starting from 0x55 everywhere shows which bytes setName() writes and which it leaves
        // alone; a zeroed record would hide a tail that was not cleared.
        TRecord r = TRecord::fromBytes(QByteArray(RecordSize, '\x55')); // every byte dirty
        r.setName(c.name);
        EXPECT_EQ(r.name(), c.readBack);
        const QByteArray image = r.toBytes();
        // The "\x00" of the empty name turns into an empty QByteArray, as the conversion stops at
        // the zero, so the single length byte is put back here.
        const QByteArray stored = c.stored.isEmpty() ? QByteArray(1, '\0') : c.stored;
        EXPECT_EQ(image.left(stored.size()), stored);
        // setName() clears the rest of the name field and the filler up to byte 23. For "Вася"
        // five bytes are stored and the next 19 must be zero. resetRecords() differs: it leaves
        // those bytes as they were.
        EXPECT_EQ(image.mid(stored.size(), 24 - stored.size()), QByteArray(24 - stored.size(), '\0'));
        EXPECT_EQ(image.mid(24), QByteArray(4, '\x55')); // Points untouched
    }
}

TEST(TRecord, EveryByteSurvivesNameThenSetName)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    // The 256 byte values go through in names of 20; the last one, from 240, has only 16. Every
    // value needs a character of its own, even 0 and 0x98, to which Windows-1251 gives no letter,
    // or a name read and set again would change.
    for (int start = 0; start < 256; start += 20) {
        const QByteArray name = all.mid(start, 20);
        const TRecord read = TRecord::fromBytes(record(name, 1));
        TRecord written;
        written.setName(read.name());
        EXPECT_EQ(written.toBytes().mid(1, name.size()), name) << start;
    }
}

TEST(Records, ResetWritesOnlyLengthNameAndPoints)
{
    RecordTable zero{};
    resetRecords(zero);
    EXPECT_EQ(serializeRecords(zero), defaultRecord().repeated(RecordCount));

    RecordTable dirty{};
    // Every byte is 0x77 beforehand, so whatever the reset does not write is still visible
    // afterwards.
    parseRecords(QByteArray(RecordSize * RecordCount, '\x77'), dirty);
    resetRecords(dirty);
    // Bytes 0 to 5 get the length and the name, 24 to 27 get zero points, and the 18 bytes between
    // keep their 0x77. A caller that wants clean default records must therefore zero the table
    // before the reset.
    const QByteArray expected
        = QByteArray("\x05\xEF\xF3\xF1\xF2\xEE") + QByteArray(18, '\x77') + QByteArray(4, '\0');
    EXPECT_EQ(serializeRecords(dirty), expected.repeated(RecordCount));
    // The leftover 0x77 bytes do not show in the name, because the length byte of 5 ends it before
    // them.
    EXPECT_EQ(names(dirty), std::vector<QString>(RecordCount, Empty));
}

struct FileCase
{
    // Label for the failure trace; recordsRead is the number of whole records that should reach
    // the table, the rest staying default.
    const char *what;
    QByteArray bytes;
    int recordsRead;
};

// The count is the size divided by 28, rounded down and capped at 10: 2 * 28 + 27 = 83 bytes give
// 2 records, and 12 records give 10. A partial record must not touch its row at all.
TEST(Records, ParseTakesWholeRecordsInOrderUpToTen)
{
    const QByteArray twelve = distinctRecords(12);
    const FileCase cases[] = {
        {"empty", QByteArray(), 0},
        {"three records", twelve.left(84), 3},
        {"twelve records", twelve, 10},
        {"two records and a short tail", twelve.left(2 * 28 + 27), 2},
        {"a short tail only", twelve.left(5), 0},
        {"ten records", twelve.left(280), 10},
    };
    for (const FileCase &c : cases) {
        SCOPED_TRACE(c.what);
        RecordTable table{};
        // parseRecords() fills only the rows it has bytes for, so the defaults must be in place
        // before it, as they will not be added afterwards.
        resetRecords(table);
        parseRecords(c.bytes, table);
        const QByteArray expected
            = twelve.left(c.recordsRead * RecordSize) + defaultRecord().repeated(RecordCount - c.recordsRead);
        EXPECT_EQ(serializeRecords(table), expected);
    }
}

TEST(Records, ParseOfSerializeGivesTheSameTable)
{
    // Each run uses other bytes; the seed in the trace lets a failing run be repeated by putting
    // it in place of the random one.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    for (int round = 0; round < 100; ++round) {
        // Random bytes include length bytes above 20 and set filler, so this also shows that
        // parsing corrects nothing: what was read is written back as it was.
        QByteArray bytes(RecordSize * RecordCount, '\0');
        for (char &b : bytes)
            b = char(random());
        RecordTable table{};
        parseRecords(bytes, table);
        EXPECT_EQ(serializeRecords(table), bytes);
        RecordTable again{};
        parseRecords(serializeRecords(table), again);
        EXPECT_EQ(again, table);
    }
}

// GoogleTest makes a new fixture object for each test, so every test has an empty folder of its
// own, which QTemporaryDir deletes at the end. Tests can thus all use the name Record.dat.
class RecordsFileTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(RecordsFileTest, LoadOfNothingUsableLeavesDefaults)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));
    // Opening a pipe just for reading waits until someone writes to it, so a load that did this
    // would hang the test rather than fail it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe"))).constData(), 0600), 0);
    writeAll(path(QStringLiteral("empty.dat")), QByteArray());
    for (const char *name : {"missing.dat", "folder", "pipe", "empty.dat"}) {
        SCOPED_TRACE(name);
        // The table is only zeroed, not reset: putting in the default entries is the job of
        // loadRecordsFile() even when it cannot read anything.
        RecordTable table{};
        loadRecordsFile(path(QString::fromLatin1(name)), table);
        EXPECT_EQ(serializeRecords(table), defaultRecord().repeated(RecordCount));
    }
    // Opening a missing file for reading and writing with QFile would create it, so this checks
    // that a mere load leaves no new file behind.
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
        EXPECT_EQ(serializeRecords(table),
                  twelve.left(c.recordsRead * RecordSize)
                      + defaultRecord().repeated(RecordCount - c.recordsRead));
        EXPECT_EQ(readAll(file), c.bytes); // opened for writing, but never written
    }
    // The loop left its last case in the file, four records and ten spare bytes. Index 2 is the
    // third record, with 1000 - 2 = 998 points.
    const QString file = path(QStringLiteral("Record.dat"));
    RecordTable table{};
    loadRecordsFile(file, table);
    EXPECT_EQ(names(table)[2], QStringLiteral("Player2"));
    EXPECT_EQ(points(table)[2], 998);
}

TEST_F(RecordsFileTest, LoadOfAFileThatCannotBeOpenedForWritingLeavesDefaults)
{
    storetest::TinyTmpfs disk;
    if (!disk.isMounted())
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root), and root opens read-only files anyway";
    // The file must be written before the file system turns read-only. It holds ten good records
    // that could still be read, so getting defaults shows that a load takes nothing from a file it
    // cannot also open for writing.
    const QString file = disk.filePath(QStringLiteral("Record.dat"));
    writeAll(file, distinctRecords(10));
    ASSERT_TRUE(disk.setReadOnly());
    RecordTable table{};
    loadRecordsFile(file, table);
    EXPECT_EQ(serializeRecords(table), defaultRecord().repeated(RecordCount));
}

TEST_F(RecordsFileTest, SaveWritesExactlyTenRecordsThatReadBackUnchanged)
{
    const QString file = path(QStringLiteral("Record.dat"));
    // The file starts with 336 bytes and must end with 280: the save replaces the whole content,
    // and the two extra records must not stay behind the ten.
    writeAll(file, distinctRecords(12));
    RecordTable table{};
    loadRecordsFile(file, table);
    saveRecordsFile(file, table);
    EXPECT_EQ(readAll(file), distinctRecords(10));

    // The second save puts default entries over the ten full records, so any old byte that
    // survived would show.
    RecordTable fresh{};
    loadRecordsFile(path(QStringLiteral("none.dat")), fresh);
    saveRecordsFile(file, fresh);
    EXPECT_EQ(readAll(file), defaultRecord().repeated(RecordCount));
    // The folder may hold nothing but the table itself, so a save must clear away any helper file
    // it used.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Record.dat")});
}

QString saveError(const QString &file, const RecordTable &table)
{
    // A save that succeeds gives "no error", so a test expecting a failure shows readable text
    // instead of an empty optional.
    return storetest::storeErrorOf([&] { saveRecordsFile(file, table); })
        .value_or(QStringLiteral("no error"));
}

TEST_F(RecordsFileTest, FailedSaveThrowsNamingTheFile)
{
    // "plain" is an ordinary file, so no path below it can exist or be made, while Record.dat is a
    // folder standing where the table should go. These obstacles also stop root, unlike permission
    // bits.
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
    // The folder in the way must survive the failed save, neither removed nor replaced.
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("Record.dat"))).isDir());
}

TEST_F(RecordsFileTest, SaveThatRunsOutOfRoomKeepsTheOldFileByteForByte)
{
    const QString file = path(QStringLiteral("Record.dat"));
    const QByteArray old = distinctRecords(10);
    writeAll(file, old);
    RecordTable table{};
    loadRecordsFile(file, table);
    // The new score makes the table differ from the file from the first record on, so even a
    // partly written file could not pass for the old one.
    insertScore(table, 1, 5000);
    QString error;
    {
        // The table needs 280 bytes, so with a limit of 100 the write fails partway. The block
        // keeps the limit to the save alone.
        const storetest::FileSizeLimit limit(100);
        error = saveError(file, table);
    }
    EXPECT_EQ(error, "Unable to write to " + file + ": File too large");
    EXPECT_EQ(readAll(file), old);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Record.dat")});
}

TEST_F(RecordsFileTest, SaveOnAFullDiskKeepsTheOldFileByteForByte)
{
    storetest::TinyTmpfs disk;
    if (!disk.isMounted())
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root); the file-size limit case covers this";
    const QString file = disk.filePath(QStringLiteral("Record.dat"));
    const QByteArray old = distinctRecords(10);
    writeAll(file, old);
    // Filling comes after the old file is written, since that file needs room too; what is left
    // must not do for a new copy.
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
    // Rows count from 1 and 0 means the score does not enter, hence the test and the index row -
    // 1. insertScore() leaves the row's former name in place, so the new name has to be set after
    // it.
    if (const int row = entryRow(table, score); row > 0) {
        insertScore(table, row, score);
        table[size_t(row - 1)].setName(name);
    }
    return table;
}

RecordTable tableOfBytes(const QByteArray &bytes)
{
    // Gives the table a load would give for these bytes, without a file; no bytes at all give ten
    // default entries.
    RecordTable table{};
    resetRecords(table);
    parseRecords(bytes, table);
    return table;
}

// The name is known: the table is read again and the score goes where it enters in what the file
// holds now, whatever this copy read before. A score pushed out meanwhile is not written.
TEST_F(RecordsFileTest, OfferIsWorkedOutOnTheFileAsItIsWhenTheNameIsKnown)
{
    const QByteArray ten = distinctRecords(10); // 1000 down to 991 points: 995 enters at row 7
    // One better score on top moves the old 995 from row 6 to row 7. An equal score goes below, so
    // the new 995 enters at row 8.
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
        // The cases share one path, and those without a file need the previous case's file gone.
        QFile::remove(file);
        // Only the table in memory gets what was read earlier. Where read and now differ, a result
        // worked out on this stale table would give row 7 and lose the other copy's entry.
        RecordTable table = c.read ? tableOfBytes(*c.read) : tableOfBytes({});
        if (c.now)
            writeAll(file, *c.now);
        // The expected result is worked out from what the file holds just before the offer, not
        // from the table in memory.
        const RecordTable before = c.now ? tableOfBytes(*c.now) : tableOfBytes({});
        UnsavedRecords unsaved;

        const int row = addRecordToFile({file, {}}, unsaved, table, 995, QStringLiteral("Маша"));
        EXPECT_EQ(row, c.row);
        if (c.row > 0) {
            EXPECT_EQ(readAll(file), serializeRecords(offeredInMemory(before, 995, QStringLiteral("Маша"))));
        } else {
            // Dereferencing is allowed because the one case with row 0 has a file. That file must
            // keep its bytes.
            EXPECT_EQ(readAll(file), *c.now);
        }
        // The caller's table is brought up to date even when the score does not enter: it then
        // shows the other copy's ten entries of 5000.
        EXPECT_EQ(serializeRecords(table), readAll(file)) << "the table shown is not the file";
        // Nothing waits for a later write, neither a score that was written nor one that was
        // pushed out.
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
        // The fill of 0x11 marks the name tails; the filler is then set apart as AA BB CC, so a
        // lost or shifted byte shows where it came from.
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
    // The insert moves "Third" down to row 4, where a default entry stood. A three-record file
    // must put the default back there with zeros behind its name, though resetRecords() alone
    // would keep the 0x11 tail.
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
        // The loop variable is a copy, so each case starts from the same leftovers in memory.
        for (RecordTable table : held) {
            loadRecordsFile(file, table);
            EXPECT_EQ(serializeRecords(table), fresh);
            // With no unsaved scores and no second path, readRecords() must come to the same table
            // as a plain load.
            readRecords({file, {}}, {}, table);
            EXPECT_EQ(serializeRecords(table), fresh);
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
    const FilePlace place{file, {}};
    UnsavedRecords unsaved;
    RecordTable table{};
    readRecords(place, unsaved, table);
    readRecords(place, unsaved, table);
    ASSERT_EQ(entryRow(table, 500), 2);
    // The score now stands in memory at row 2 but not in the file. If the offer below counted this
    // entry, its equal 500 would go beneath it at row 3; the expected 2 shows that the file is
    // read afresh.
    insertScore(table, 2, 500);

    EXPECT_EQ(addRecordToFile(place, unsaved, table, 500, QStringLiteral("Маша")), 2);
    // Setting the name clears the new record's tail and filler, while the records read from the
    // file keep theirs and move down whole. One, one, two and six defaults make ten.
    const QByteArray expected = threeWithTails().left(RecordSize)
        + record(storetest::cp1251(QStringLiteral("Маша")), 500) + threeWithTails().mid(RecordSize)
        + defaultRecord().repeated(RecordCount - 4);
    EXPECT_EQ(readAll(file), expected);
    EXPECT_EQ(serializeRecords(table), expected);
}

// A player's own table that does not exist yet is read from the shipped one, and written to its
// own place, in a folder made for it; the shipped file stays as it was.
TEST_F(RecordsFileTest, OfferToAPlayersOwnTableReadsTheShippedOneFirst)
{
    const QString shipped = path(QStringLiteral("Record.dat"));
    writeAll(shipped, distinctRecords(10));
    // The first path is the one written; the second is read as long as the first does not exist.
    // The folders data/grimzy are not there yet, so the write has to make them.
    const FilePlace place{path(QStringLiteral("data/grimzy/Record.dat")), shipped};
    UnsavedRecords unsaved;
    RecordTable table{};
    readRecords(place, unsaved, table);
    EXPECT_EQ(serializeRecords(table), distinctRecords(10));

    EXPECT_EQ(addRecordToFile(place, unsaved, table, 995, QStringLiteral("Маша")), 7);
    EXPECT_EQ(
        readAll(place.path),
        serializeRecords(offeredInMemory(tableOfBytes(distinctRecords(10)), 995, QStringLiteral("Маша"))));
    EXPECT_EQ(readAll(shipped), distinctRecords(10));
}

// A write that fails leaves the score in the table shown, as the game always did, and in the
// next write; reading the file again brings it back without doubling it.
TEST_F(RecordsFileTest, ScoreOfAFailedWriteStaysForTheTableAndTheNextWrite)
{
    const QString file = path(QStringLiteral("Record.dat"));
    // Points run 1000, 999, 998 and then zeros, so a score of 500 enters at row 4.
    const QByteArray old = distinctRecords(3) + defaultRecord().repeated(RecordCount - 3);
    writeAll(file, old);
    const FilePlace place{file, {}};
    UnsavedRecords unsaved;
    RecordTable table = tableOfBytes(old);
    std::optional<QString> error;
    {
        const storetest::FileSizeLimit limit(100);
        error = storetest::storeErrorOf(
            [&] { addRecordToFile(place, unsaved, table, 500, QStringLiteral("Первый")); });
    }
    EXPECT_EQ(error, "Unable to write to " + file + ": File too large");
    EXPECT_EQ(readAll(file), old);
    const RecordTable inMemory = offeredInMemory(tableOfBytes(old), 500, QStringLiteral("Первый"));
    // The exception must not undo the table: the caller's copy already has the new entry and its
    // name when the error arrives.
    EXPECT_EQ(table, inMemory);
    ASSERT_EQ(unsaved.size(), 1u);

    // Each read starts from the file and adds the waiting score once. A second read finds two
    // copies if the first one left anything behind, so the read is repeated.
    for (int read = 0; read < 2; ++read) {
        RecordTable shown{};
        readRecords(place, unsaved, shown);
        EXPECT_EQ(shown, inMemory);
    }

    // The waiting 500 is put in first and then 700 above it: 1000, 999, 998, 700, 500. One
    // successful write brings both to the file and empties the waiting list.
    EXPECT_EQ(addRecordToFile(place, unsaved, table, 700, QStringLiteral("Второй")), 4);
    EXPECT_EQ(readAll(file), serializeRecords(offeredInMemory(inMemory, 700, QStringLiteral("Второй"))));
    EXPECT_EQ(serializeRecords(table), readAll(file));
    EXPECT_TRUE(unsaved.empty());
}

struct EntryCase
{
    const char *what;
    std::vector<int32_t> table; // entries from the top; the rest are "пусто" with 0
    int32_t score;
    int row;
};

// The search goes from the top and stops at the first entry with strictly fewer points, whether or
// not the table is sorted: 20 against 10, 50, 5, 70 gives row 1. An equal score stays below, so 90
// skips the old 90 and enters at row 3. Zero and -5 find nothing smaller among default zeros, yet
// -15 enters above -20.
TEST(Records, EntryRowIsTheFirstEntryWithFewerPoints)
{
    const EntryCase cases[] = {
        {"empty table", {}, 4, 1},
        {"zero never enters", {}, 0, 0},
        {"negative never enters", {}, -5, 0},
        {"new best", {100, 90, 80, 70, 60, 50, 40, 30, 20, 10}, 101, 1},
        {"equal goes below", {100, 90, 80, 70, 60, 50, 40, 30, 20, 10}, 90, 3},
        {"last row", {100, 90, 80, 70, 60, 50, 40, 30, 20, 10}, 11, 10},
        {"equal to the last", {100, 90, 80, 70, 60, 50, 40, 30, 20, 10}, 10, 0},
        {"below all", {100, 90, 80, 70, 60, 50, 40, 30, 20, 10}, 5, 0},
        {"file order, not sorted", {10, 50, 5, 70}, 20, 1},
        {"file order, first smaller from top", {80, 90, 5, 100}, 60, 3},
        {"negative points in a file", {-10, -20}, -15, 2},
    };
    for (const EntryCase &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(entryRow(tableWithPoints(c.table), c.score), c.row);
    }
}

TEST(Records, InsertMovesWholeEntriesDownAndDropsTheLast)
{
    // All ten rows are tried, so both ends are covered: row 1 moves nine records, and row 10 moves
    // none and only changes the points in place.
    const QByteArray file = distinctRecords(10);
    for (int row = 1; row <= RecordCount; ++row) {
        SCOPED_TRACE(row);
        RecordTable table{};
        parseRecords(file, table);
        insertScore(table, row, 4242);
        // Rows above keep their records; row keeps the old name with the new points; below, the
        // old entries row..9 follow byte for byte.
        const QByteArray expected = file.left(row * RecordSize)
            + file.mid((row - 1) * RecordSize, (RecordCount - row) * RecordSize);
        // For row 3 the pieces are old records 1 to 3 and then 3 to 9, ten in all: record 3
        // appears twice and record 10 is gone. The first copy then gets 4242, which is 0x1092 and
        // so 92 10 00 00 in the file.
        QByteArray withPoints = expected;
        withPoints.replace((row - 1) * RecordSize + 24, 4, QByteArray("\x92\x10\x00\x00", 4));
        EXPECT_EQ(serializeRecords(table), withPoints);
    }
}

TEST(Records, NewBestShiftsTheTableAndNamingItTouchesOnlyThatEntry)
{
    RecordTable table = tableWithPoints({100, 90, 80, 70, 60, 50, 40, 30, 20, 10});
    const int row = entryRow(table, 500);
    ASSERT_EQ(row, 1);
    // After this the name P1 stands in both rows 1 and 2, until the next step renames row 1. P10
    // falls off the end.
    insertScore(table, row, 500);
    table[0].setName(cleanName(QStringLiteral("  Новичок \t")));
    EXPECT_EQ(points(table), (std::vector<int32_t>{500, 100, 90, 80, 70, 60, 50, 40, 30, 20}));
    EXPECT_EQ(names(table),
              (std::vector<QString>{QStringLiteral("Новичок"), "P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8",
                                    "P9"}));
}

struct CleanCase
{
    QString typed;
    QString clean;
};

// Trimming works only at the ends, so the blank inside "Вася Пупкин" stays. It must come before
// the cut: cutting "   1234..." first would spend three of the twenty places on blanks. The limit
// counts whole characters, so 19 digits and an emoji fit, though they take 21 UTF-16 units.
TEST(Records, CleanNameTrimsControlsAndBlanksThenCutsToTwenty)
{
    const CleanCase cases[] = {
        {QStringLiteral("  Вася  "), QStringLiteral("Вася")},
        {QStringLiteral("\t\x01Вася Пупкин\r\n "), QStringLiteral("Вася Пупкин")},
        {QStringLiteral("     "), QString()},
        {QString(), QString()},
        {QStringLiteral("\u00A0Вася\u00A0"), QStringLiteral("\u00A0Вася\u00A0")}, // code above 32
        {QStringLiteral("123456789012345678901234"), QStringLiteral("12345678901234567890")},
        {QStringLiteral("   123456789012345678901   "), QStringLiteral("12345678901234567890")},
        {QStringLiteral("1234567890123456789\U0001F600xyz"),
         QStringLiteral("1234567890123456789\U0001F600")}, // the 20th character whole
    };
    for (const CleanCase &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(cleanName(c.typed), c.clean);
    }
}

} // namespace

// The leader table: its 28-byte records, where a score enters, and its file over the platform's
// files in memory: loading whatever it holds, the saves, and the score worked out on what it
// holds when the name is known.
#include "Records.h"
#include "MemoryFiles.h"
#include "TestText.h"
#include "Utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>

using namespace store;
using storetest::cp1251;
using storetest::hex;
using storetest::MemoryFiles;
using storetest::repeated;

namespace {

const std::string Empty = "пусто";

// The record of a default entry in a table that started from zero bytes.
std::string defaultRecord()
{
    return std::string("\x05\xEF\xF3\xF1\xF2\xEE") + std::string(22, '\0');
}

std::string record(const std::string &name, int32_t points, char fill = '\0')
{
    std::string bytes(RecordSize, fill);
    bytes[0] = char(name.size());
    std::copy(name.begin(), name.end(), bytes.begin() + 1);
    const uint32_t p = uint32_t(points);
    for (int i = 0; i < 4; ++i)
        bytes[size_t(24 + i)] = char(p >> (8 * i));
    return bytes;
}

// Records whose every byte is set, the unused ones included, so that any byte lost shows.
std::string distinctRecords(int count)
{
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += record("Player" + std::to_string(i), 1000 - i, char('a' + i));
    return bytes;
}

std::string fromHex(std::string_view digits)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes += char(std::stoi(std::string(digits.substr(i, 2)), nullptr, 16));
    return bytes;
}

std::vector<std::string> names(const RecordTable &table)
{
    std::vector<std::string> result;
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
    RecordTable table{};
    resetRecords(table);
    for (size_t i = 0; i < values.size(); ++i) {
        table[i].setName(std::string("P") + std::to_string(i + 1));
        table[i].Points = values[i];
    }
    return table;
}

TEST(TRecord, ImageIsLengthNameFillerAndLittleEndianPoints)
{
    std::string bytes = fromHex("03414243"
                                "44454647"
                                "48494a4b"
                                "4c4d4e4f"
                                "50515253"
                                "54"
                                "AABBCC"
                                "78563412");
    const TRecord r = TRecord::fromBytes(bytes);
    EXPECT_EQ(r.name(), "ABC");
    EXPECT_EQ(r.filler, (std::array<uint8_t, 3>{0xAA, 0xBB, 0xCC}));
    EXPECT_EQ(r.Points, 0x12345678);
    EXPECT_EQ(r.toBytes(), bytes);

    bytes.replace(24, 4, fromHex("FEFFFFFF"));
    EXPECT_EQ(TRecord::fromBytes(bytes).Points, -2);
}

TEST(TRecord, NameReadsAtMostTwentyCharacters)
{
    for (const uint8_t length : {uint8_t(0), uint8_t(20), uint8_t(21), uint8_t(255)}) {
        SCOPED_TRACE(int(length));
        std::string bytes = record(std::string(20, '\xE0'), 7); // twenty "а"
        bytes[0] = char(length);
        const TRecord r = TRecord::fromBytes(bytes);
        EXPECT_EQ(r.name(), repeated("а", std::min<int>(length, 20)));
        EXPECT_EQ(r.toBytes(), bytes); // the odd length byte travels unchanged
    }
}

struct NameCase
{
    std::string name;
    std::string stored; // length byte and the name's bytes
    std::string readBack;
};

TEST(TRecord, SetNameStoresWindows1251WithQuestionMarksForTheRest)
{
    const NameCase cases[] = {
        {"Вася", "\x04\xC2\xE0\xF1\xFF", "Вася"},
        {"Ёжик №1", "\x07\xA8\xE6\xE8\xEA\x20\xB9\x31", "Ёжик №1"},
        {"Zoë 漢", "\x05Zo?\x20?", "Zo? ?"},
        {"a\U0001F600b", "\x03\x61?b", "a?b"}, // one '?' per character
        {"", std::string(1, '\0'), ""},
        {"абвгдеёжзийклмнопрстуф", // 22 letters: cut to 20
         "\x14\xE0\xE1\xE2\xE3\xE4\xE5\xB8\xE6\xE7\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF\xF0\xF1\xF2",
         "абвгдеёжзийклмнопрст"},
    };
    for (const NameCase &c : cases) {
        SCOPED_TRACE(c.name);
        TRecord r = TRecord::fromBytes(std::string(RecordSize, '\x55')); // every byte dirty
        r.setName(c.name);
        EXPECT_EQ(r.name(), c.readBack);
        const std::string image = r.toBytes();
        const std::string &stored = c.stored;
        EXPECT_EQ(hex(image.substr(0, stored.size())), hex(stored));
        EXPECT_EQ(image.substr(stored.size(), 24 - stored.size()), std::string(24 - stored.size(), '\0'));
        EXPECT_EQ(image.substr(24), std::string(4, '\x55')); // Points untouched
    }
}

TEST(TRecord, EveryByteSurvivesNameThenSetName)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    for (size_t start = 0; start < 256; start += 20) {
        const std::string name = all.substr(start, 20);
        const TRecord read = TRecord::fromBytes(record(name, 1));
        TRecord written;
        written.setName(read.name());
        EXPECT_EQ(hex(written.toBytes().substr(1, name.size())), hex(name)) << start;
    }
}

TEST(Records, ResetWritesOnlyLengthNameAndPoints)
{
    RecordTable zero{};
    resetRecords(zero);
    EXPECT_EQ(serializeRecords(zero), repeated(defaultRecord(), RecordCount));

    RecordTable dirty{};
    parseRecords(std::string(RecordSize * RecordCount, '\x77'), dirty);
    resetRecords(dirty);
    const std::string expected
        = std::string("\x05\xEF\xF3\xF1\xF2\xEE") + std::string(18, '\x77') + std::string(4, '\0');
    EXPECT_EQ(serializeRecords(dirty), repeated(expected, RecordCount));
    EXPECT_EQ(names(dirty), std::vector<std::string>(RecordCount, Empty));
}

struct FileCase
{
    const char *what;
    std::string bytes;
    int recordsRead;
};

TEST(Records, ParseTakesWholeRecordsInOrderUpToTen)
{
    const std::string twelve = distinctRecords(12);
    const FileCase cases[] = {
        {"empty", std::string(), 0},
        {"three records", twelve.substr(0, 84), 3},
        {"twelve records", twelve, 10},
        {"two records and a short tail", twelve.substr(0, 2 * 28 + 27), 2},
        {"a short tail only", twelve.substr(0, 5), 0},
        {"ten records", twelve.substr(0, 280), 10},
    };
    for (const FileCase &c : cases) {
        SCOPED_TRACE(c.what);
        RecordTable table{};
        resetRecords(table);
        parseRecords(c.bytes, table);
        const std::string expected = twelve.substr(0, size_t(c.recordsRead * RecordSize))
            + repeated(defaultRecord(), RecordCount - c.recordsRead);
        EXPECT_EQ(serializeRecords(table), expected);
    }
}

TEST(Records, ParseOfSerializeGivesTheSameTable)
{
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    for (int round = 0; round < 100; ++round) {
        std::string bytes(RecordSize * RecordCount, '\0');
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

struct EntryCase
{
    const char *what;
    std::vector<int32_t> table; // entries from the top; the rest are "пусто" with 0
    int32_t score;
    int row;
};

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
    const std::string file = distinctRecords(10);
    for (int row = 1; row <= RecordCount; ++row) {
        SCOPED_TRACE(row);
        RecordTable table{};
        parseRecords(file, table);
        insertScore(table, row, 4242);
        // Rows above keep their records; row keeps the old name with the new points; below, the
        // old entries row..9 follow byte for byte.
        const std::string expected = file.substr(0, size_t(row * RecordSize))
            + file.substr(size_t((row - 1) * RecordSize), size_t((RecordCount - row) * RecordSize));
        std::string withPoints = expected;
        withPoints.replace(size_t((row - 1) * RecordSize + 24), 4, std::string("\x92\x10\x00\x00", 4));
        EXPECT_EQ(serializeRecords(table), withPoints);
    }
}

TEST(Records, NewBestShiftsTheTableAndNamingItTouchesOnlyThatEntry)
{
    RecordTable table = tableWithPoints({100, 90, 80, 70, 60, 50, 40, 30, 20, 10});
    const int row = entryRow(table, 500);
    ASSERT_EQ(row, 1);
    insertScore(table, row, 500);
    table[0].setName(cleanName("  Новичок \t"));
    EXPECT_EQ(points(table), (std::vector<int32_t>{500, 100, 90, 80, 70, 60, 50, 40, 30, 20}));
    EXPECT_EQ(names(table),
              (std::vector<std::string>{"Новичок", "P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9"}));
}

struct CleanCase
{
    std::string typed;
    std::string clean;
};

TEST(Records, CleanNameTrimsControlsAndBlanksThenCutsToTwenty)
{
    const CleanCase cases[] = {
        {"  Вася  ", "Вася"},
        {"\t\x01Вася Пупкин\r\n ", "Вася Пупкин"},
        {"     ", ""},
        {"", ""},
        {"\u00A0Вася\u00A0", "\u00A0Вася\u00A0"}, // code above 32
        {"123456789012345678901234", "12345678901234567890"},
        {"   123456789012345678901   ", "12345678901234567890"},
        {"1234567890123456789\U0001F600xyz", "1234567890123456789\U0001F600"}, // the 20th character whole
        {"абвгдеёжзийклмнопрстуф", "абвгдеёжзийклмнопрст"}, // characters, not bytes
        {"  \xFF\xFE", "\xFF\xFE"}, // bytes that are no text count as characters of their own
    };
    for (const CleanCase &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(cleanName(c.typed), c.clean);
    }
}

// ---- The file, over files in memory ----

const store::FilePath TablePath = "game/Record.dat";

std::string unableToWrite(const store::FilePath &path, const std::string &reason)
{
    return "Unable to write to memory:" + path.generic() + ": " + reason;
}

// The text of the StoreError that `action` throws, or "no error".
template<typename Action> std::string storeErrorOf(Action action)
{
    try {
        action();
    } catch (const StoreError &e) {
        return e.what();
    }
    return "no error";
}

RecordTable tableOfBytes(const std::string &bytes)
{
    RecordTable table{};
    resetRecords(table);
    parseRecords(bytes, table);
    return table;
}

// What the game did with its table in memory alone, before it read the file again: the row, the
// name, every byte. With no other copy writing, the offer to the file must come to the same.
RecordTable offeredInMemory(RecordTable table, int32_t score, const std::string &name)
{
    if (const int row = entryRow(table, score); row > 0) {
        insertScore(table, row, score);
        table[size_t(row - 1)].setName(name);
    }
    return table;
}

TEST(RecordsLogic, LoadOfNothingUsableLeavesDefaults)
{
    MemoryFiles files;
    files.entries["folder"] = {FileKind::Other, {}};
    files.put("empty.dat", "");
    files.entries["readOnly.dat"] = {FileKind::File, distinctRecords(10), true, false};
    files.entries["unreadable.dat"] = {FileKind::File, distinctRecords(10), false};
    for (const char *name : {"missing.dat", "folder", "empty.dat", "readOnly.dat", "unreadable.dat"}) {
        SCOPED_TRACE(name);
        RecordTable table = tableOfBytes(std::string(RecordSize * RecordCount, '\x77'));
        loadRecordsFile(files, name, table);
        EXPECT_EQ(hex(serializeRecords(table)), hex(repeated(defaultRecord(), RecordCount)));
    }
    EXPECT_EQ(files.bytesAt("missing.dat"), std::nullopt);
    EXPECT_EQ(std::count(files.log.begin(), files.log.end(), "read folder"), 0);
}

TEST(RecordsLogic, LoadReadsTheFirstTenWholeRecords)
{
    const std::string twelve = distinctRecords(12);
    const FileCase cases[] = {
        {"three records", twelve.substr(0, 84), 3},
        {"twelve records", twelve, 10},
        {"four records and a short tail", twelve.substr(0, 4 * 28 + 10), 4},
    };
    for (const FileCase &c : cases) {
        SCOPED_TRACE(c.what);
        MemoryFiles files;
        files.put(TablePath, c.bytes);
        RecordTable table{};
        loadRecordsFile(files, TablePath, table);
        EXPECT_EQ(serializeRecords(table),
                  twelve.substr(0, size_t(c.recordsRead * RecordSize))
                      + repeated(defaultRecord(), RecordCount - c.recordsRead));
        EXPECT_EQ(files.bytesAt(TablePath), c.bytes);
    }
}

TEST(RecordsLogic, SaveWritesTenRecordsUnderTheLockOrThrowsWithTheReason)
{
    const RecordTable table = tableOfBytes(distinctRecords(12));
    const struct
    {
        const char *what;
        bool lockedOut;
        std::optional<std::string> replaceFails;
        std::string error;
    } cases[] = {
        {"written", false, std::nullopt, "no error"},
        {"another copy keeps the lock", true, std::nullopt,
         unableToWrite(TablePath, "Resource temporarily unavailable")},
        {"the disk is full", false, "No space left on device",
         unableToWrite(TablePath, "No space left on device")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        MemoryFiles files;
        files.put(TablePath, "old");
        files.lockedByAnotherCopy = c.lockedOut;
        files.replaceFails = c.replaceFails;
        EXPECT_EQ(storeErrorOf([&] { saveRecordsFile(files, TablePath, table); }), c.error);
        EXPECT_EQ(files.bytesAt(TablePath), c.error == "no error" ? distinctRecords(10) : "old");
    }
}

// The name is known: the table is read again and the score goes where it enters in what the file
// holds now, whatever this copy read before. A score pushed out meanwhile is not written. All of
// it happens under one lock.
TEST(RecordsLogic, OfferIsWorkedOutOnTheFileAsItIsWhenTheNameIsKnown)
{
    const std::string ten = distinctRecords(10); // 1000 down to 991 points: 995 enters at row 7
    const std::string better = record("Other", 2000) + ten.substr(0, 9 * RecordSize);
    const std::string full = repeated(record("Other", 5000), RecordCount);
    const struct
    {
        const char *what;
        std::optional<std::string> read; // what this copy read at the end of its game
        std::optional<std::string> now; // what the file holds when the name is known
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
        MemoryFiles files;
        RecordTable table = tableOfBytes(c.read.value_or(""));
        if (c.now)
            files.put(TablePath, *c.now);
        const RecordTable before = tableOfBytes(c.now.value_or(""));
        UnsavedRecords unsaved;

        const int row = addRecordToFile(files, {TablePath, {}}, unsaved, table, 995, "Маша");
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(files.bytesAt(TablePath),
                  c.row > 0 ? serializeRecords(offeredInMemory(before, 995, "Маша")) : c.now);
        EXPECT_EQ(serializeRecords(table), files.bytesAt(TablePath).value_or(serializeRecords(before)))
            << "the table shown is not the file";
        EXPECT_TRUE(unsaved.empty());
        std::vector<std::string> actions
            = {"lock game/Record.dat", "replace game/Record.dat", "unlock game/Record.dat"};
        if (c.now)
            actions.insert(actions.begin() + 1, "read game/Record.dat");
        if (c.row == 0)
            actions.erase(actions.end() - 2);
        EXPECT_EQ(files.actions(), actions);
    }
}

// Three records whose name tails and filler bytes are all set, as another program may leave them.
std::string threeWithTails()
{
    std::string bytes;
    const std::pair<std::string, int32_t> entries[] = {{"Best", 5000}, {"Second", 10}, {"Third", 5}};
    for (const auto &[name, points] : entries) {
        std::string one = record(name, points, '\x11');
        one.replace(21, 3, fromHex("AABBCC"));
        bytes += one;
    }
    return bytes;
}

// Read again, the table is what a fresh start reads from the same file, whatever was in memory:
// no default entry keeps the tail of an entry that stood in its place.
TEST(RecordsLogic, TableReadAgainIsWhatAFreshStartReads)
{
    const std::string three = threeWithTails();
    const struct
    {
        const char *what;
        std::optional<std::string> file;
        int recordsRead;
    } cases[] = {
        {"three records", three, 3},
        {"two records and a short tail", three.substr(0, 2 * RecordSize + 9), 2},
        {"an empty file", std::string(), 0},
        {"no file", std::nullopt, 0},
    };
    RecordTable moved = tableOfBytes(three); // the game's table once a score went in at row 2
    insertScore(moved, 2, 500);
    const RecordTable held[] = {moved, tableOfBytes(std::string(RecordCount * RecordSize, '\x77'))};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        MemoryFiles files;
        if (c.file)
            files.put(TablePath, *c.file);
        const std::string fresh = three.substr(0, size_t(c.recordsRead * RecordSize))
            + repeated(defaultRecord(), RecordCount - c.recordsRead);
        for (RecordTable table : held) {
            loadRecordsFile(files, TablePath, table);
            EXPECT_EQ(hex(serializeRecords(table)), hex(fresh));
            readRecords(files, {TablePath, {}}, {}, table);
            EXPECT_EQ(hex(serializeRecords(table)), hex(fresh));
        }
    }
}

// A game ends and enters at row 2 of a three-record file: the file written is what a fresh start
// writes for that score, byte for byte, though the table was read once at start, once at the end
// of the game and once more when the name was known.
TEST(RecordsLogic, ScoreEnteredAfterReadingAgainWritesWhatAFreshStartWrites)
{
    MemoryFiles files;
    files.put(TablePath, threeWithTails());
    const FilePlace place{TablePath, {}};
    UnsavedRecords unsaved;
    RecordTable table{};
    readRecords(files, place, unsaved, table);
    readRecords(files, place, unsaved, table);
    ASSERT_EQ(entryRow(table, 500), 2);
    insertScore(table, 2, 500);

    EXPECT_EQ(addRecordToFile(files, place, unsaved, table, 500, "Маша"), 2);
    const std::string expected = threeWithTails().substr(0, RecordSize) + record(cp1251("Маша"), 500)
        + threeWithTails().substr(RecordSize) + repeated(defaultRecord(), RecordCount - 4);
    EXPECT_EQ(hex(*files.bytesAt(TablePath)), hex(expected));
    EXPECT_EQ(hex(serializeRecords(table)), hex(expected));
}

// A player's own table that does not exist yet is read from the shipped one, and written to its
// own place; the shipped file stays as it was.
TEST(RecordsLogic, OfferToAPlayersOwnTableReadsTheShippedOneFirst)
{
    MemoryFiles files;
    const store::FilePath shipped = "shipped/Record.dat";
    files.put(shipped, distinctRecords(10));
    const FilePlace place{"data/grimzy/Record.dat", shipped};
    UnsavedRecords unsaved;
    RecordTable table{};
    readRecords(files, place, unsaved, table);
    EXPECT_EQ(serializeRecords(table), distinctRecords(10));

    EXPECT_EQ(addRecordToFile(files, place, unsaved, table, 995, "Маша"), 7);
    EXPECT_EQ(files.bytesAt(place.path),
              serializeRecords(offeredInMemory(tableOfBytes(distinctRecords(10)), 995, "Маша")));
    EXPECT_EQ(files.bytesAt(shipped), distinctRecords(10));
}

// A write that fails leaves the score in the table shown, as the game always did, and in the
// next write; reading the file again brings it back without doubling it. So does a lock that
// another copy keeps.
TEST(RecordsLogic, ScoreOfAFailedWriteStaysForTheTableAndTheNextWrite)
{
    for (const bool lockedOut : {false, true}) {
        SCOPED_TRACE(lockedOut ? "locked out" : "file too large");
        const std::string old = distinctRecords(3) + repeated(defaultRecord(), RecordCount - 3);
        MemoryFiles files;
        files.put(TablePath, old);
        const FilePlace place{TablePath, {}};
        UnsavedRecords unsaved;
        RecordTable table = tableOfBytes(old);
        files.lockedByAnotherCopy = lockedOut;
        if (!lockedOut)
            files.replaceFails = "File too large";
        EXPECT_EQ(
            storeErrorOf([&] { addRecordToFile(files, place, unsaved, table, 500, "Первый"); }),
            unableToWrite(TablePath, lockedOut ? "Resource temporarily unavailable" : "File too large"));
        EXPECT_EQ(files.bytesAt(TablePath), old);
        const RecordTable inMemory = offeredInMemory(tableOfBytes(old), 500, "Первый");
        EXPECT_EQ(table, inMemory);
        ASSERT_EQ(unsaved.size(), 1u);

        for (int read = 0; read < 2; ++read) {
            RecordTable shown{};
            readRecords(files, place, unsaved, shown);
            EXPECT_EQ(shown, inMemory);
        }

        files.lockedByAnotherCopy = false;
        files.replaceFails.reset();
        EXPECT_EQ(addRecordToFile(files, place, unsaved, table, 700, "Второй"), 4);
        EXPECT_EQ(files.bytesAt(TablePath), serializeRecords(offeredInMemory(inMemory, 700, "Второй")));
        EXPECT_EQ(serializeRecords(table), files.bytesAt(TablePath));
        EXPECT_TRUE(unsaved.empty());
    }
}

// A write that reaches the file and still reports a failure (a flush or a close that fails
// after it) shows the error as any failed write does, and the entry once: in the table shown
// next, however often it is read, and in the file the next score writes. An entry just like one
// the file already holds, same name, same points, is a second entry all the same, whether the
// failed write reached the file or not.
TEST(RecordsLogic, AFailedWriteThatReachedTheFileShowsTheEntryOnce)
{
    const std::string masha = record(cp1251("Маша"), 500);
    const std::string three = distinctRecords(3) + repeated(defaultRecord(), RecordCount - 3);
    const std::string withMasha = distinctRecords(3) + masha + repeated(defaultRecord(), RecordCount - 4);
    const struct
    {
        const char *what;
        std::string file;
        const char *name;
        bool reachesTheFile;
    } cases[] = {
        {"a new entry, written", three, "Первый", true},
        {"a new entry, not written", three, "Первый", false},
        {"the same entry as one the file holds, written", withMasha, "Маша", true},
        {"the same entry as one the file holds, not written", withMasha, "Маша", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        MemoryFiles files;
        files.put(TablePath, c.file);
        const FilePlace place{TablePath, {}};
        UnsavedRecords unsaved;
        RecordTable table{};
        readRecords(files, place, unsaved, table);
        if (c.reachesTheFile)
            files.replaceWritesThenFails = "Input/output error";
        else
            files.replaceFails = "Input/output error";
        EXPECT_EQ(storeErrorOf([&] { addRecordToFile(files, place, unsaved, table, 500, c.name); }),
                  unableToWrite(TablePath, "Input/output error"));
        const RecordTable inMemory = offeredInMemory(tableOfBytes(c.file), 500, c.name);
        EXPECT_EQ(hex(serializeRecords(table)), hex(serializeRecords(inMemory)));
        EXPECT_EQ(files.bytesAt(TablePath), c.reachesTheFile ? serializeRecords(inMemory) : c.file);

        for (int read = 0; read < 2; ++read) {
            RecordTable shown{};
            readRecords(files, place, unsaved, shown);
            EXPECT_EQ(hex(serializeRecords(shown)), hex(serializeRecords(inMemory))) << "read " << read;
        }

        files.replaceFails.reset();
        files.replaceWritesThenFails.reset();
        EXPECT_EQ(addRecordToFile(files, place, unsaved, table, 700, "Второй"), 4);
        EXPECT_EQ(hex(*files.bytesAt(TablePath)), hex(serializeRecords(offeredInMemory(inMemory, 700, "Второй"))));
        EXPECT_EQ(serializeRecords(table), files.bytesAt(TablePath));
        EXPECT_TRUE(unsaved.empty());
    }
}

} // namespace

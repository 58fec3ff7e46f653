// The leader table: ten entries, best first, its 280-byte file of 28-byte records, and the rules
// by which a score enters it. Names going in and out are UTF-8.
#pragma once

#include "FilePlaces.h"
#include "FilePlatform.h"
#include "StoreError.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include "FilePath.h"
#include <string>
#include <string_view>
#include <vector>

namespace store {

constexpr int RecordSize = 28;
constexpr int RecordCount = 10;
constexpr int NameLength = 20;

// One entry, byte for byte as stored: length byte, 20 windows-1251 bytes, 3 filler bytes,
// little-endian points. Bytes past the name length travel with the entry untouched.
struct TRecord
{
    std::array<uint8_t, 21> Name{};
    std::array<uint8_t, 3> filler{};
    int32_t Points = 0;

    std::string name() const; // at most 20 characters, even when the length byte says more
    void setName(std::string_view name); // windows-1251, '?' for what it cannot hold, cut to 20
    std::string toBytes() const;
    static TRecord fromBytes(std::string_view bytes); // exactly RecordSize bytes
    bool operator==(const TRecord &) const = default;
};

using RecordTable = std::array<TRecord, RecordCount>; // [0] is entry 1, the best

// "пусто" with 0 points in every entry; other bytes of each entry stay as they are.
void resetRecords(RecordTable &table);
// Fills entries from whole records in order; stops at a short remainder or after ten.
void parseRecords(std::string_view bytes, RecordTable &table);
std::string serializeRecords(const RecordTable &table);

// Defaults on zero bytes, then the whole records of the file at `path`, at most ten: the same
// table whatever `table` held. A file that is missing, not a plain file, or cannot be opened for
// reading and writing leaves the defaults.
void loadRecordsFile(const FilePlatform &files, const FilePath &path, RecordTable &table);
// Writes all ten records under the lock between copies (FilePlatform::replace). Throws StoreError
// "Unable to write to <path>: <reason>", also when another copy of the game keeps the lock.
void saveRecordsFile(FilePlatform &files, const FilePath &path, const RecordTable &table);

// An entry this copy of the game put in its table whose write failed, and how many entries equal
// to it byte for byte the file held when that write was made: a failed write may still have
// reached the file, and the entry is there once the file holds more of them.
struct UnsavedRecord
{
    TRecord entry;
    std::ptrdiff_t heldBefore = 0;
};

// Entries this copy of the game put in its table whose write failed, oldest first. The table it
// shows and writes keeps them, as it did before it read the file again; they go once written.
using UnsavedRecords = std::vector<UnsavedRecord>;

// The table as the file holds it now: loadRecordsFile() of `place`'s readPath(), then the
// `unsaved` entries the file does not hold put back where they enter: an entry whose failed
// write reached the file is not doubled, and one just like an older entry is not lost.
void readRecords(const FilePlatform &files, const FilePlace &place, const UnsavedRecords &unsaved,
                 RecordTable &table);

// Offers `score`, named `name`, to the table as it is when the name is known: with the other
// copies of the game kept out, reads it (readRecords), finds the score's row there, puts the
// score in and writes all ten records to `place`'s path. Returns that row; 0 when the score no
// longer enters, and then nothing is written. `table` ends as the file now holds it.
// Throws StoreError as saveRecordsFile() does; the score then stays in `table` and in `unsaved`.
int addRecordToFile(FilePlatform &files, const FilePlace &place, UnsavedRecords &unsaved, RecordTable &table,
                    int32_t score, std::string_view name);

// The 1-based row a score enters at (first entry with fewer points), or 0 when it does not enter.
int entryRow(const RecordTable &table, int32_t score);
// Moves entries row..9 down one place and puts `score` at `row`; the name stays until set.
void insertScore(RecordTable &table, int row, int32_t score);
// The typed name with characters of code 32 or less cut from both ends, then cut to 20
// characters (code points; bytes that are no UTF-8 count one each).
std::string cleanName(std::string_view typed);

} // namespace store

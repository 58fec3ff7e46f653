// The leader table and its file: whole 28-byte images copied in and out, nothing checked.
#include "Records.h"

#include "Cp1251.h"
#include "Utf8.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace store {

namespace {

constexpr int PointsOffset = 24;
constexpr std::array<uint8_t, 5> EmptyName = {0xEF, 0xF3, 0xF1, 0xF2, 0xEE}; // "пусто"

} // namespace

std::string TRecord::name() const
{
    // A length byte above 20 comes only from a foreign file; the field holds no more.
    const int length = std::min<int>(Name[0], NameLength);
    return fromCp1251(std::string_view(reinterpret_cast<const char *>(Name.data()) + 1, size_t(length)));
}

void TRecord::setName(std::string_view name)
{
    const std::string bytes = toCp1251(name).substr(0, NameLength);
    Name.fill(0);
    filler.fill(0);
    Name[0] = uint8_t(bytes.size());
    std::memcpy(Name.data() + 1, bytes.data(), bytes.size());
}

std::string TRecord::toBytes() const
{
    std::string bytes(RecordSize, '\0');
    std::memcpy(bytes.data(), Name.data(), Name.size());
    std::memcpy(bytes.data() + Name.size(), filler.data(), filler.size());
    const uint32_t points = uint32_t(Points);
    for (int i = 0; i < 4; ++i)
        bytes[size_t(PointsOffset + i)] = char((points >> (8 * i)) & 0xFF);
    return bytes;
}

TRecord TRecord::fromBytes(std::string_view bytes)
{
    assert(bytes.size() == RecordSize);
    std::array<unsigned char, RecordSize> image{};
    std::memcpy(image.data(), bytes.data(), std::min<size_t>(bytes.size(), RecordSize));
    TRecord record;
    std::memcpy(record.Name.data(), image.data(), record.Name.size());
    std::memcpy(record.filler.data(), image.data() + record.Name.size(), record.filler.size());
    uint32_t points = 0;
    for (int i = 3; i >= 0; --i)
        points = (points << 8) | image[size_t(PointsOffset + i)];
    record.Points = int32_t(points);
    return record;
}

void resetRecords(RecordTable &table)
{
    for (TRecord &record : table) {
        record.Name[0] = uint8_t(EmptyName.size());
        std::copy(EmptyName.begin(), EmptyName.end(), record.Name.begin() + 1);
        record.Points = 0;
    }
}

void parseRecords(std::string_view bytes, RecordTable &table)
{
    // A short remainder is not a record: the entries from there on keep what they hold.
    const size_t count = std::min<size_t>(bytes.size() / RecordSize, RecordCount);
    for (size_t i = 0; i < count; ++i)
        table[i] = TRecord::fromBytes(bytes.substr(i * RecordSize, RecordSize));
}

std::string serializeRecords(const RecordTable &table)
{
    std::string bytes;
    bytes.reserve(RecordSize * RecordCount);
    for (const TRecord &record : table)
        bytes += record.toBytes();
    return bytes;
}

void loadRecordsFile(const FilePlatform &files, const FilePath &path, RecordTable &table)
{
    // From zero bytes, as at start: a default entry must not keep the filler and name tail of
    // whatever stood in its place before the table was read again.
    table = RecordTable{};
    resetRecords(table);
    // Folders and pipes are no table: opening or reading would fail or block.
    if (files.kind(path) != FileKind::File)
        return;
    // Opened for writing too, as the game always has: a write-protected table is not read.
    if (const std::optional<std::string> bytes
        = files.read(path, RecordSize * RecordCount, OpenFor::ReadingAndWriting))
        parseRecords(*bytes, table);
}

void saveRecordsFile(FilePlatform &files, const FilePath &path, const RecordTable &table)
{
    const std::unique_ptr<HeldLock> lock = files.lock(path);
    const std::optional<std::string> failure
        = lock ? files.replace(path, serializeRecords(table), *lock) : files.lockedOutReason();
    if (failure)
        throwUnableToWrite(files, path, *failure);
}

namespace {

std::ptrdiff_t copiesOf(const RecordTable &table, const TRecord &entry)
{
    return std::count(table.begin(), table.end(), entry);
}

// The table as read from the file, with the unsaved entries the file does not hold put back.
void putBackUnsaved(const UnsavedRecords &unsaved, RecordTable &table)
{
    const RecordTable file = table;
    for (const UnsavedRecord &unsavedEntry : unsaved) {
        if (copiesOf(file, unsavedEntry.entry) > unsavedEntry.heldBefore)
            continue;
        if (const int row = entryRow(table, unsavedEntry.entry.Points); row > 0) {
            insertScore(table, row, unsavedEntry.entry.Points);
            table[size_t(row - 1)] = unsavedEntry.entry;
        }
    }
}

} // namespace

void readRecords(const FilePlatform &files, const FilePlace &place, const UnsavedRecords &unsaved,
                 RecordTable &table)
{
    loadRecordsFile(files, place.readPath(files), table);
    putBackUnsaved(unsaved, table);
}

int addRecordToFile(FilePlatform &files, const FilePlace &place, UnsavedRecords &unsaved, RecordTable &table,
                    int32_t score, std::string_view name)
{
    // Held from the read to the write, never while the player types: a copy that writes in
    // between is read here, and the row is worked out on what it wrote.
    const std::unique_ptr<HeldLock> lock = files.lock(place.path);
    loadRecordsFile(files, place.readPath(files), table);
    const RecordTable file = table;
    putBackUnsaved(unsaved, table);
    const int row = entryRow(table, score);
    if (row == 0)
        return 0;
    insertScore(table, row, score);
    table[size_t(row - 1)].setName(name);
    const std::optional<std::string> failure
        = lock ? files.replace(place.path, serializeRecords(table), *lock) : files.lockedOutReason();
    if (failure) {
        const TRecord &entry = table[size_t(row - 1)];
        unsaved.push_back({entry, copiesOf(file, entry)});
        throwUnableToWrite(files, place.path, *failure);
    }
    unsaved.clear();
    return row;
}

int entryRow(const RecordTable &table, int32_t score)
{
    for (size_t k = 0; k < table.size(); ++k) {
        if (table[k].Points < score)
            return int(k) + 1;
    }
    return 0;
}

void insertScore(RecordTable &table, int row, int32_t score)
{
    assert(row >= 1 && row <= RecordCount);
    if (row < 1 || row > RecordCount)
        return;
    for (int i = RecordCount - 1; i >= row; --i)
        table[size_t(i)] = table[size_t(i - 1)];
    table[size_t(row - 1)].Points = score;
}

std::string cleanName(std::string_view typed)
{
    // Characters of code 32 or less are single bytes in UTF-8, and no byte of a longer
    // character is one.
    while (!typed.empty() && static_cast<unsigned char>(typed.front()) <= 32)
        typed.remove_prefix(1);
    while (!typed.empty() && static_cast<unsigned char>(typed.back()) <= 32)
        typed.remove_suffix(1);
    // Twenty characters, not bytes: a character is never cut in half.
    size_t cut = 0;
    for (int count = 0; cut < typed.size() && count < NameLength; ++count)
        cut += codePointAt(typed, cut).length;
    return std::string(typed.substr(0, cut));
}

} // namespace store

// The leader table and its file: whole 28-byte images copied in and out, nothing checked.
#include "Records.h"

#include "Cp1251.h"
#include "FileLock.h"
#include "SafeWrite.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace store {

namespace {

constexpr int PointsOffset = 24;
constexpr std::array<uint8_t, 5> EmptyName = {0xEF, 0xF3, 0xF1, 0xF2, 0xEE}; // "пусто"

[[noreturn]] void throwUnableToWrite(const QString &path, const QString &reason)
{
    const QString message = QStringLiteral("Unable to write to ") + QFileInfo(path).absoluteFilePath()
        + QStringLiteral(": ") + reason;
    throw StoreError(message.toStdString());
}

} // namespace

QString TRecord::name() const
{
    // A length byte above 20 comes only from a foreign file; the field holds no more.
    const int length = std::min<int>(Name[0], NameLength);
    return fromCp1251(QByteArrayView(reinterpret_cast<const char *>(Name.data()) + 1, length));
}

void TRecord::setName(const QString &name)
{
    const QByteArray bytes = toCp1251(name).left(NameLength);
    Name.fill(0);
    filler.fill(0);
    Name[0] = uint8_t(bytes.size());
    std::memcpy(Name.data() + 1, bytes.constData(), size_t(bytes.size()));
}

QByteArray TRecord::toBytes() const
{
    QByteArray bytes(RecordSize, '\0');
    char *out = bytes.data();
    std::memcpy(out, Name.data(), Name.size());
    std::memcpy(out + Name.size(), filler.data(), filler.size());
    qToLittleEndian<int32_t>(Points, out + PointsOffset);
    return bytes;
}

TRecord TRecord::fromBytes(QByteArrayView bytes)
{
    Q_ASSERT(bytes.size() == RecordSize);
    std::array<char, RecordSize> image{};
    std::memcpy(image.data(), bytes.data(), size_t(std::min<qsizetype>(bytes.size(), RecordSize)));
    TRecord record;
    std::memcpy(record.Name.data(), image.data(), record.Name.size());
    std::memcpy(record.filler.data(), image.data() + record.Name.size(), record.filler.size());
    record.Points = qFromLittleEndian<int32_t>(image.data() + PointsOffset);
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

void parseRecords(QByteArrayView bytes, RecordTable &table)
{
    // A short remainder is not a record: the entries from there on keep what they hold.
    const qsizetype count = std::min<qsizetype>(bytes.size() / RecordSize, RecordCount);
    for (qsizetype i = 0; i < count; ++i)
        table[size_t(i)] = TRecord::fromBytes(bytes.sliced(i * RecordSize, RecordSize));
}

QByteArray serializeRecords(const RecordTable &table)
{
    QByteArray bytes;
    bytes.reserve(RecordSize * RecordCount);
    for (const TRecord &record : table)
        bytes += record.toBytes();
    return bytes;
}

void loadRecordsFile(const QString &path, RecordTable &table)
{
    // From zero bytes, as at start: a default entry must not keep the filler and name tail of
    // whatever stood in its place before the table was read again.
    table = RecordTable{};
    resetRecords(table);
    // isFile() keeps out folders and pipes, where opening or reading would fail or block.
    if (!QFileInfo(path).isFile())
        return;
    // Opened for writing too, as the game always has: a write-protected table is not read.
    // ExistingOnly, because ReadWrite alone would create the file.
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return;
    parseRecords(file.read(RecordSize * RecordCount), table);
}

void saveRecordsFile(const QString &path, const RecordTable &table)
{
    const QString reason = replaceFile(path, serializeRecords(table));
    if (!reason.isEmpty())
        throwUnableToWrite(path, reason);
}

void readRecords(const FilePlace &place, const UnsavedRecords &unsaved, RecordTable &table)
{
    loadRecordsFile(place.readPath(), table);
    for (const TRecord &entry : unsaved) {
        if (std::find(table.begin(), table.end(), entry) != table.end())
            continue;
        if (const int row = entryRow(table, entry.Points); row > 0) {
            insertScore(table, row, entry.Points);
            table[size_t(row - 1)] = entry;
        }
    }
}

int addRecordToFile(const FilePlace &place, UnsavedRecords &unsaved, RecordTable &table, int32_t score,
                    const QString &name)
{
    // Held from the read to the write, never while the player types: a copy that writes in
    // between is read here, and the row is worked out on what it wrote.
    FileLock lock(place.path);
    const bool locked = lock.lock();
    readRecords(place, unsaved, table);
    const int row = entryRow(table, score);
    if (row == 0)
        return 0;
    insertScore(table, row, score);
    table[size_t(row - 1)].setName(name);
    const QString reason
        = locked ? replaceFile(place.path, serializeRecords(table), lock) : FileLock::lockedOutReason();
    if (!reason.isEmpty()) {
        unsaved.push_back(table[size_t(row - 1)]);
        throwUnableToWrite(place.path, reason);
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
    Q_ASSERT(row >= 1 && row <= RecordCount);
    if (row < 1 || row > RecordCount)
        return;
    for (int i = RecordCount - 1; i >= row; --i)
        table[size_t(i)] = table[size_t(i - 1)];
    table[size_t(row - 1)].Points = score;
}

QString cleanName(const QString &typed)
{
    qsizetype begin = 0;
    qsizetype end = typed.size();
    while (begin < end && typed[begin].unicode() <= 32)
        ++begin;
    while (end > begin && typed[end - 1].unicode() <= 32)
        --end;
    // Twenty characters, not UTF-16 units: a surrogate pair is never cut in half.
    qsizetype cut = begin;
    for (int count = 0; cut < end && count < NameLength; ++count)
        cut += (typed[cut].isHighSurrogate() && cut + 1 < end && typed[cut + 1].isLowSurrogate()) ? 2 : 1;
    return typed.mid(begin, cut - begin);
}

} // namespace store

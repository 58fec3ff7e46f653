// Feeds arbitrary bytes to the leader-table reader: whole records come through unchanged, names
// stay within 20 characters and survive a rename, and a score enters the table consistently.
#include "FuzzCheck.h"
#include "Records.h"
#include "Utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

using namespace store;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    RecordTable table{};
    resetRecords(table);
    const RecordTable defaults = table;
    parseRecords(bytes, table);

    const std::string out = serializeRecords(table);
    FUZZ_CHECK(out.size() == RecordSize * RecordCount);
    const size_t whole = std::min<size_t>(bytes.size() / RecordSize, RecordCount);
    FUZZ_CHECK(std::string_view(out).substr(0, whole * RecordSize) == bytes.substr(0, whole * RecordSize));
    for (size_t i = whole; i < RecordCount; ++i)
        FUZZ_CHECK(table[i] == defaults[i]);
    RecordTable again{};
    parseRecords(out, again);
    FUZZ_CHECK(again == table);

    for (const TRecord &r : table) {
        const std::string name = r.name();
        FUZZ_CHECK(codePointCount(name) <= NameLength);
        TRecord renamed = r;
        renamed.setName(name);
        FUZZ_CHECK(renamed.name() == name);
        FUZZ_CHECK(renamed.Points == r.Points);
    }

    // The input read as typed text, well-formed UTF-8 or not: cleaned, it is at most 20
    // characters and takes a record.
    const std::string_view typed = bytes;
    const std::string clean = cleanName(typed);
    FUZZ_CHECK(codePointCount(clean) <= NameLength);
    // Trimmed first, then cut: the cut may end on a blank, so only the front is checked.
    FUZZ_CHECK(clean.empty() || static_cast<unsigned char>(clean.front()) > 32);
    FUZZ_CHECK(typed.find(clean) != std::string_view::npos);
    TRecord named = table[0];
    named.setName(clean);
    FUZZ_CHECK(named.Name[0] <= NameLength);
    FUZZ_CHECK(codePointCount(named.name()) == named.Name[0]);

    int32_t score = 0;
    std::memcpy(&score, data, std::min(size, sizeof score));
    const int row = entryRow(table, score);
    FUZZ_CHECK(row >= 0 && row <= RecordCount);
    for (int k = 1; k < (row == 0 ? RecordCount + 1 : row); ++k)
        FUZZ_CHECK(table[size_t(k - 1)].Points >= score);
    if (row > 0) {
        FUZZ_CHECK(table[size_t(row - 1)].Points < score);
        RecordTable moved = table;
        insertScore(moved, row, score);
        FUZZ_CHECK(moved[size_t(row - 1)].Points == score);
        for (int k = 1; k < row; ++k)
            FUZZ_CHECK(moved[size_t(k - 1)] == table[size_t(k - 1)]);
        for (int k = row + 1; k <= RecordCount; ++k)
            FUZZ_CHECK(moved[size_t(k - 1)] == table[size_t(k - 2)]);
    }
    return 0;
}

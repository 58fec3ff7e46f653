// Feeds arbitrary bytes to the settings reader: it must not crash, its text must be stable under
// serialize/parse, and writing the settings back must read back to the same values.
#include "FuzzCheck.h"
#include "IniFile.h"
#include "Settings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

using namespace store;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const IniDocument doc = IniDocument::parse(QByteArrayView(data, qsizetype(size)));
    const QByteArray text = doc.serialize();
    const IniDocument reparsed = IniDocument::parse(text);
    FUZZ_CHECK(reparsed.serialize() == text);

    constexpr std::array<uint32_t, 6> colors = {0x000000, 0x008000, 0x800080, 0x000080, 0x808000, 0x800000};
    const Settings read = readSettings(doc, colors);
    FUZZ_CHECK(readSettings(reparsed, colors) == read);

    // What was read, written back, reads the same; a second write changes no byte.
    IniDocument written = doc;
    writeSettings(written, read);
    const QByteArray once = written.serialize();
    FUZZ_CHECK(once.count('\n') >= text.count('\n')); // lines are added or changed, never dropped
    FUZZ_CHECK(readSettings(IniDocument::parse(once), {}) == read);
    writeSettings(written, read);
    FUZZ_CHECK(written.serialize() == once);

    // Other values, taken from the input, also come back as written.
    uint32_t seed = 0x9E3779B9u;
    std::memcpy(&seed, data, std::min(size, sizeof seed));
    Settings other = read;
    other.animation = (seed & 1) != 0;
    other.blocks = (seed & 2) != 0;
    other.sound = (seed & 4) == 0;
    other.x = int32_t(seed);
    other.y = int32_t(~seed);
    for (size_t i = 0; i < other.colors.size(); ++i)
        other.colors[i] = seed * uint32_t(2 * i + 1);
    writeSettings(written, other);
    FUZZ_CHECK(readSettings(IniDocument::parse(written.serialize()), colors) == other);

    // Every number the writer can produce reads back, in decimal and in hex.
    const int32_t value = int32_t(seed);
    FUZZ_CHECK(parseIniInteger(QString::number(value)) == value);
    FUZZ_CHECK(parseIniInteger(u'$' + QString::number(uint32_t(value), 16)) == value);
    return 0;
}

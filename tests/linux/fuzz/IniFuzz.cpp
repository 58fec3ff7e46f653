// Feeds arbitrary bytes to the settings reader: it must not crash, its text must be stable under
// serialize/parse, and writing the settings back must read back to the same values.
#include "Cp1251.h"
#include "FuzzCheck.h"
#include "IniFile.h"
#include "Settings.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

using namespace store;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const IniDocument doc = IniDocument::parse(std::string_view(reinterpret_cast<const char *>(data), size));
    const std::string text = doc.serialize();
    const IniDocument reparsed = IniDocument::parse(text);
    FUZZ_CHECK(reparsed.serialize() == text);

    constexpr std::array<uint32_t, 6> colors = {0x000000, 0x008000, 0x800080, 0x000080, 0x808000, 0x800000};
    const Settings read = readSettings(doc, colors);
    FUZZ_CHECK(readSettings(reparsed, colors) == read);

    // What was read, written back, reads the same; a second write changes no byte.
    IniDocument written = doc;
    writeSettings(written, read);
    const std::string once = written.serialize();
    // Lines are added or changed, never dropped.
    FUZZ_CHECK(std::count(once.begin(), once.end(), '\n') >= std::count(text.begin(), text.end(), '\n'));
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
    char hex[16];
    std::snprintf(hex, sizeof hex, "$%x", uint32_t(value));
    FUZZ_CHECK(parseIniInteger(std::to_string(value)) == value);
    FUZZ_CHECK(parseIniInteger(hex) == value);
    // Any key the file can hold, looked up again as written, the section's letter case aside.
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const std::string_view name = input.substr(0, std::min<size_t>(size, 8));
    const bool holdable = fromCp1251(toCp1251(name)) == name && !name.empty()
        && name.find_first_of("\r\n=[]") == std::string_view::npos && name.front() != ' '
        && name.front() != '\t' && name.back() != ' ' && name.back() != '\t';
    if (holdable) {
        IniDocument named;
        named.writeInteger("Раздел", name, value);
        FUZZ_CHECK(named.readInteger("РАЗДЕЛ", name, ~value) == value);
    }
    return 0;
}

// The windows-1251 table: bytes 0x00-0x7F are ASCII, 0xC0-0xFF the Russian alphabet in order.
#include "Cp1251.h"

#include "Utf8.h"

#include <array>
#include <cstdint>

namespace store {

namespace {

// Characters of bytes 0x80-0xBF.
constexpr std::array<char16_t, 64> HighTable = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

} // namespace

char32_t cp1251CodePoint(unsigned char b)
{
    if (b < 0x80)
        return b;
    // 0xC0 gives U+0410 and 0xFF gives U+044F. The test has to come before the lookup, whose table
    // ends at 0xBF.
    if (b >= 0xC0)
        return char32_t(0x0410 + (b - 0xC0));
    return HighTable[b - 0x80];
}

int cp1251Byte(char32_t c)
{
    if (c < 0x80)
        return int(c);
    if (c >= 0x0410 && c <= 0x044F)
        return int(0xC0 + (c - 0x0410));
    // Each code point stands in the table once, so the first match undoes cp1251CodePoint: U+20AC
    // is found at index 8 and gives 0x88.
    for (size_t i = 0; i < HighTable.size(); ++i) {
        if (HighTable[i] == c)
            return int(0x80 + i);
    }
    return -1;
}

std::string fromCp1251(std::string_view bytes)
{
    std::string text;
    // A first guess, not a bound: U+20AC alone takes three bytes in UTF-8, and the string then
    // grows.
    text.reserve(bytes.size() * 2);
    for (const char b : bytes)
        appendUtf8(text, cp1251CodePoint(static_cast<unsigned char>(b)));
    return text;
}

std::string toCp1251(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    // Code points, not bytes: a character of four UTF-8 bytes is one '?'.
    for (size_t at = 0; at < text.size();) {
        const CodePoint c = codePointAt(text, at);
        // An ill-formed sequence skips the lookup, so its value is never used, and shares the -1
        // of characters without a byte.
        const int b = c.valid ? cp1251Byte(c.value) : -1;
        bytes += b < 0 ? '?' : char(b);
        // The loop ends only because the length is at least one, for ill-formed bytes too.
        at += c.length;
    }
    return bytes;
}

} // namespace store

// Decoding and encoding UTF-8 by hand: small, strict, and the same on every platform.
#include "Utf8.h"

namespace store {

// The lead byte decides how many continuation bytes must follow and gives the top bits of the
// value; the loop then takes the rest one at a time. The first byte is read without a bounds
// check, so `at` must lie inside `text`.
CodePoint codePointAt(std::string_view text, size_t at)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(at);
    if (first < 0x80)
        return {first, 1, true};
    int count = 0;
    char32_t value = 0;
    // The second byte's range is narrower after E0, ED, F0 and F4: that keeps out overlong
    // forms, surrogates and values past U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (first >= 0xC2 && first <= 0xDF) {
        count = 1;
        value = first & 0x1F;
    } else if (first >= 0xE0 && first <= 0xEF) {
        count = 2;
        value = first & 0x0F;
        low = first == 0xE0 ? 0xA0 : 0x80;
        high = first == 0xED ? 0x9F : 0xBF;
    } else if (first >= 0xF0 && first <= 0xF4) {
        count = 3;
        value = first & 0x07;
        low = first == 0xF0 ? 0x90 : 0x80;
        high = first == 0xF4 ? 0x8F : 0xBF;
    } else {
        // Lone continuation bytes 80..BF land here, as do C0 and C1, which could only begin
        // overlong forms, and F5..FF.
        return {0xFFFD, 1, false};
    }
    size_t length = 1;
    // The narrowed range holds for the second byte only, so each step puts 80..BF back.
    for (int i = 0; i < count; ++i, low = 0x80, high = 0xBF) {
        // The offending byte is not counted in the length: E2 82 41 gives one invalid code point
        // of 2 bytes, and 41 is decoded next.
        if (at + length >= text.size() || byte(at + length) < low || byte(at + length) > high)
            return {0xFFFD, length, false};
        // Six bits join per byte: E2 82 AC goes 0x2, 0x82, 0x20AC.
        value = (value << 6) | (byte(at + length) & 0x3F);
        ++length;
    }
    return {value, length, true};
}

// Picks the shortest form by range: 0x43F takes two bytes, D0 BF. The value itself is not checked,
// so callers pass real code points.
void appendUtf8(std::string &text, char32_t c)
{
    if (c < 0x80) {
        text += char(c);
    } else if (c < 0x800) {
        text += char(0xC0 | (c >> 6));
        text += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += char(0xE0 | (c >> 12));
        text += char(0x80 | ((c >> 6) & 0x3F));
        text += char(0x80 | (c & 0x3F));
    } else {
        text += char(0xF0 | (c >> 18));
        text += char(0x80 | ((c >> 12) & 0x3F));
        text += char(0x80 | ((c >> 6) & 0x3F));
        text += char(0x80 | (c & 0x3F));
    }
}

size_t codePointCount(std::string_view text)
{
    size_t count = 0;
    // An invalid code point still has a length of at least 1, so the loop always advances.
    for (size_t at = 0; at < text.size(); at += codePointAt(text, at).length)
        ++count;
    return count;
}

} // namespace store

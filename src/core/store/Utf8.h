// UTF-8 text one code point at a time: the store's text is UTF-8 throughout.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace store {

struct CodePoint
{
    char32_t value = 0; // U+FFFD for a byte that starts no well-formed sequence
    size_t length = 0; // bytes taken, 1 for such a byte
    bool valid = false;
};

// The code point that starts at byte `at` of `text` (at < text.size()). Bytes that are no
// well-formed UTF-8 (a stray continuation byte, a cut sequence, an overlong form, a surrogate)
// give one invalid code point for the longest start of a sequence they hold, or for one byte, as
// Unicode advises.
CodePoint codePointAt(std::string_view text, size_t at);
void appendUtf8(std::string &text, char32_t c);
// Code points, an invalid one counting as one each.
size_t codePointCount(std::string_view text);

} // namespace store

// The windows-1251 code page the game's files are written in, as a fixed table of our own: a
// system's codec may turn what it cannot encode into 0x1A, where the files want '?', and not every
// platform has one.
#pragma once

#include <string>
#include <string_view>

namespace store {

// UTF-8 text of the bytes. Every byte decodes to one character; 0x98, unassigned in the code
// page, becomes U+0098 so that any byte sequence survives decoding and encoding again.
std::string fromCp1251(std::string_view bytes);
// One byte per code point of the UTF-8 `text`; '?' for each one the code page cannot hold, and
// for each byte of what is no well-formed UTF-8.
std::string toCp1251(std::string_view text);

// The code point of a windows-1251 byte, and the byte of a code point (-1 when it has none).
char32_t cp1251CodePoint(unsigned char byte);
int cp1251Byte(char32_t c);

} // namespace store

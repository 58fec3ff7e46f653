// Text for the store's tests: windows-1251 bytes written out here, independent of the store's own
// table, and bytes shown in hexadecimal when a comparison fails.
#pragma once

#include <string>
#include <string_view>

namespace storetest {

// The ASCII characters and the Russian letters of UTF-8 `text` in windows-1251; '?' for the rest.
inline std::string cp1251(std::string_view text)
{
    std::string bytes;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            bytes += char(b);
            ++i;
            continue;
        }
        char32_t c = 0;
        size_t length = (b >= 0xF0) ? 4 : (b >= 0xE0) ? 3 : 2;
        c = b & (0xFF >> (length + 1));
        for (size_t k = 1; k < length && i + k < text.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        if (c >= 0x0410 && c <= 0x044F)
            bytes += char(0xC0 + (c - 0x0410));
        else if (c == 0x0401)
            bytes += char(0xA8);
        else if (c == 0x0451)
            bytes += char(0xB8);
        else
            bytes += '?';
        i += length;
    }
    return bytes;
}

inline std::string hex(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const char c : bytes) {
        if (!text.empty())
            text += ' ';
        text += digits[(static_cast<unsigned char>(c) >> 4) & 0xF];
        text += digits[static_cast<unsigned char>(c) & 0xF];
    }
    return text;
}

inline std::string repeated(std::string_view bytes, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i)
        all += bytes;
    return all;
}

} // namespace storetest

// Writes the game's icon as a Windows .ico file, from the core's own picture of it. Built and run
// on the build machine while the Windows game is cross-built, so the resource and the picture the
// Linux game draws cannot drift apart.
#include "IconPicture.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The sizes Windows asks for: the title bar and the task bar at 100 % to 200 %, Explorer's views.
constexpr int Sizes[] = {16, 24, 32, 48, 64};

void put16(std::string &out, unsigned value)
{
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

void put32(std::string &out, uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// One image of the file: a 32-bit bottom-up colour bitmap with its alpha, then the 1-bit mask
// that older Windows read, each of its rows padded to four bytes.
std::string iconImage(const display::IconPicture &picture)
{
    const int size = picture.size;
    const int maskStride = (size + 31) / 32 * 4;
    std::string out;
    put32(out, 40); // BITMAPINFOHEADER
    put32(out, uint32_t(size));
    put32(out, uint32_t(2 * size)); // colour bitmap and mask together
    put16(out, 1);
    put16(out, 32);
    put32(out, 0); // BI_RGB
    put32(out, uint32_t(size * size * 4 + maskStride * size));
    for (int i = 0; i < 4; ++i)
        put32(out, 0);
    for (int y = size - 1; y >= 0; --y) {
        for (int x = 0; x < size; ++x)
            put32(out, picture.pixel(x, y)); // 0xAARRGGBB is B, G, R, A in memory
    }
    for (int y = size - 1; y >= 0; --y) {
        std::string row(size_t(maskStride), '\0');
        for (int x = 0; x < size; ++x) {
            if ((picture.pixel(x, y) >> 24) == 0)
                row[size_t(x / 8)] = char(row[size_t(x / 8)] | (0x80 >> (x % 8)));
        }
        out += row;
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.ico\n", argv[0]);
        return 2;
    }
    std::vector<std::string> images;
    for (const int size : Sizes)
        images.push_back(iconImage(display::appIconPicture(size)));

    std::string file;
    put16(file, 0);
    put16(file, 1); // an icon, not a cursor
    put16(file, unsigned(images.size()));
    uint32_t offset = uint32_t(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        file += char(Sizes[i]);
        file += char(Sizes[i]);
        file += '\0'; // no palette
        file += '\0';
        put16(file, 1);
        put16(file, 32);
        put32(file, uint32_t(images[i].size()));
        put32(file, offset);
        offset += uint32_t(images[i].size());
    }
    for (const std::string &image : images)
        file += image;

    std::FILE *out = std::fopen(argv[1], "wb");
    if (!out || std::fwrite(file.data(), 1, file.size(), out) != file.size() || std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}

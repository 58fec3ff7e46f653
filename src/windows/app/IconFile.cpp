// Writes the game's icon as a Windows .ico file, from the core's own picture of it. Built and run
// on the build machine while the Windows game is cross-built, so the resource and the picture the
// Linux game draws cannot drift apart.
#include "IconPicture.h"

#include <algorithm>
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

// One image of the file, with its depth for the file's directory: a bottom-up colour bitmap, then
// the 1-bit mask that marks the transparent pixels, each of its rows padded to four bytes. A
// picture of at most 16 opaque colours (the game's own: red, blue and its two edge colours) is
// written with a 16-colour palette, an eighth of the bytes of 32 bits with alpha and the same
// pixels once drawn; any other keeps 32 bits and its alpha.
struct IconImage
{
    std::string bytes;
    unsigned bitCount = 32;
    unsigned colourCount = 0; // the palette's entries, 0 for none
};

IconImage iconImage(const display::IconPicture &picture)
{
    const int size = picture.size;
    const int maskStride = (size + 31) / 32 * 4;
    std::vector<uint32_t> palette;
    bool paletted = true;
    for (const uint32_t pixel : picture.pixels) {
        if ((pixel >> 24) != 0xFF) {
            paletted = false;
            break;
        }
        if (std::find(palette.begin(), palette.end(), pixel) == palette.end())
            palette.push_back(pixel);
        if (palette.size() > 16) {
            paletted = false;
            break;
        }
    }
    IconImage image;
    image.bitCount = paletted ? 4 : 32;
    image.colourCount = paletted ? 16 : 0;
    const int colourStride = paletted ? (size * 4 + 31) / 32 * 4 : size * 4;
    std::string &out = image.bytes;
    put32(out, 40); // BITMAPINFOHEADER
    put32(out, uint32_t(size));
    put32(out, uint32_t(2 * size)); // colour bitmap and mask together
    put16(out, 1);
    put16(out, image.bitCount);
    put32(out, 0); // BI_RGB
    put32(out, uint32_t(colourStride * size + maskStride * size));
    for (int i = 0; i < 4; ++i)
        put32(out, 0);
    if (paletted) {
        palette.resize(16, 0xFF000000u);
        for (const uint32_t colour : palette)
            put32(out, colour & 0xFFFFFFu); // B, G, R and a zero byte
        for (int y = size - 1; y >= 0; --y) {
            std::string row(size_t(colourStride), '\0');
            for (int x = 0; x < size; ++x) {
                const auto index = unsigned(std::find(palette.begin(), palette.end(), picture.pixel(x, y)) - palette.begin());
                row[size_t(x / 2)] = char(row[size_t(x / 2)] | (x % 2 ? index : index << 4));
            }
            out += row;
        }
    } else {
        for (int y = size - 1; y >= 0; --y) {
            for (int x = 0; x < size; ++x)
                put32(out, picture.pixel(x, y)); // 0xAARRGGBB is B, G, R, A in memory
        }
    }
    for (int y = size - 1; y >= 0; --y) {
        std::string row(size_t(maskStride), '\0');
        for (int x = 0; x < size; ++x) {
            if ((picture.pixel(x, y) >> 24) == 0)
                row[size_t(x / 8)] = char(row[size_t(x / 8)] | (0x80 >> (x % 8)));
        }
        out += row;
    }
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.ico\n", argv[0]);
        return 2;
    }
    std::vector<IconImage> images;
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
        file += char(images[i].colourCount);
        file += '\0';
        put16(file, 1);
        put16(file, images[i].bitCount);
        put32(file, uint32_t(images[i].bytes.size()));
        put32(file, offset);
        offset += uint32_t(images[i].bytes.size());
    }
    for (const IconImage &image : images)
        file += image.bytes;

    std::FILE *out = std::fopen(argv[1], "wb");
    if (!out || std::fwrite(file.data(), 1, file.size(), out) != file.size() || std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}

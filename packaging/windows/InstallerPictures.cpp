// Writes the installer's pictures as Windows bitmaps, from the core's own picture of the game's
// icon: the tall one on the installer's last page (164 × 314) and the one at the right of every
// other page's header (150 × 57), each the icon on the pages' white. Built and run on the build
// machine while the Windows game is cross-built, as the .ico is.
// Usage: installer-pictures WIZARD.bmp HEADER.bmp
#include "IconPicture.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr uint32_t White = 0xFFFFFFFFu;

struct Canvas
{
    int width;
    int height;
    std::vector<uint32_t> pixels; // 0xAARRGGBB, rows top to bottom
};

// The icon's picture over the canvas, its top left corner at (left, top), blended by its alpha.
void drawIcon(Canvas &canvas, const display::IconPicture &icon, int left, int top)
{
    for (int y = 0; y < icon.size; ++y) {
        for (int x = 0; x < icon.size; ++x) {
            const uint32_t over = icon.pixel(x, y);
            uint32_t &under = canvas.pixels[size_t(top + y) * size_t(canvas.width) + size_t(left + x)];
            const uint32_t alpha = over >> 24;
            uint32_t mixed = 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                const uint32_t a = (over >> shift) & 0xFF;
                const uint32_t b = (under >> shift) & 0xFF;
                mixed |= ((a * alpha + b * (255 - alpha) + 127) / 255) << shift;
            }
            under = mixed;
        }
    }
}

Canvas picture(int width, int height, int iconSize, int left, int top)
{
    Canvas canvas{width, height, std::vector<uint32_t>(size_t(width) * size_t(height), White)};
    drawIcon(canvas, display::appIconPicture(iconSize), left, top);
    return canvas;
}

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

// A 24-bit bottom-up bitmap, each row padded to four bytes: what NSIS's pages take.
std::string bitmapFile(const Canvas &canvas)
{
    const uint32_t stride = uint32_t(canvas.width * 3 + 3) / 4 * 4;
    const uint32_t imageSize = stride * uint32_t(canvas.height);
    std::string out = "BM";
    put32(out, 14 + 40 + imageSize);
    put32(out, 0);
    put32(out, 14 + 40); // where the pixels start
    put32(out, 40); // BITMAPINFOHEADER
    put32(out, uint32_t(canvas.width));
    put32(out, uint32_t(canvas.height));
    put16(out, 1);
    put16(out, 24);
    put32(out, 0); // BI_RGB
    put32(out, imageSize);
    put32(out, 2835); // 72 dpi
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    for (int y = canvas.height - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < canvas.width; ++x) {
            const uint32_t p = canvas.pixels[size_t(y) * size_t(canvas.width) + size_t(x)];
            row += char(p & 0xFF);
            row += char((p >> 8) & 0xFF);
            row += char((p >> 16) & 0xFF);
        }
        row.resize(stride, '\0');
        out += row;
    }
    return out;
}

bool write(const char *path, const std::string &bytes)
{
    std::FILE *out = std::fopen(path, "wb");
    if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fclose(out) != 0) {
        std::perror(path);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s WIZARD.bmp HEADER.bmp\n", argv[0]);
        return 2;
    }
    // The tall picture: the icon at 128 pixels in the middle. The header's: at 48 pixels, at its
    // right end, in the middle of its height.
    const Canvas wizard = picture(164, 314, 128, (164 - 128) / 2, (314 - 128) / 2);
    const Canvas header = picture(150, 57, 48, 150 - 48 - 4, (57 - 48) / 2);
    return write(argv[1], bitmapFile(wizard)) && write(argv[2], bitmapFile(header)) ? 0 : 1;
}

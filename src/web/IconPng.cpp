// Build tool, for the build machine: writes the game's icon as the core draws it at each size
// (not scaled from another), as raw R, G, B, A rows top down, for icon_png.py to make PNG files of.
//   grimzy_web_icon FILE SIZE: FILE holds SIZE × SIZE pixels.
#include "IconPicture.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: grimzy_web_icon FILE SIZE\n");
        return 2;
    }
    const display::IconPicture picture = display::appIconPicture(std::atoi(argv[2]));
    std::string bytes;
    for (const uint32_t p : picture.pixels) {
        bytes += char((p >> 16) & 0xFF);
        bytes += char((p >> 8) & 0xFF);
        bytes += char(p & 0xFF);
        bytes += char(p >> 24);
    }
    FILE *file = std::fopen(argv[1], "wb");
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0) {
        std::fprintf(stderr, "grimzy_web_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

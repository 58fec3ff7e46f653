// The application icon's picture: a 2 × 2 checker of red and blue squares with lit and shaded
// edges, drawn here so that every front end shows the same one and no image file ships.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace display {

// Rows top to bottom, each pixel 0xAARRGGBB: what a QImage of Format_ARGB32 and a 32-bit icon's
// colour bitmap both hold.
struct IconPicture
{
    int size = 0;
    std::vector<uint32_t> pixels;

    uint32_t pixel(int x, int y) const { return pixels[size_t(y) * size_t(size) + size_t(x)]; }
};

// The picture for a `size` × `size` icon (an even size of 2 or more; an odd one is drawn a pixel
// smaller): the edges stay whole pixels wide at every size. The windows use the 32-pixel one.
IconPicture appIconPicture(int size = 32);

} // namespace display

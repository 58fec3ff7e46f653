// The application icon, drawn pixel by pixel.
#include "IconPicture.h"

#include <algorithm>

namespace display {

namespace {

constexpr uint32_t opaque(uint32_t r, uint32_t g, uint32_t b)
{
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// One square of the checker, `half` pixels on a side, with edges `edge` pixels wide: grey along
// the left and bottom sides, white along the top and right. Where a grey and a white edge meet,
// the diagonal from the square's corner divides them, and a pixel on it is white; with 1-pixel
// edges that makes the two corners the white and grey lines share white, as on the original
// 32-pixel icon the windows still carry.
void drawSquare(IconPicture &picture, int left, int top, int half, int edge, uint32_t fill)
{
    const uint32_t grey = opaque(128, 128, 128);
    const uint32_t white = opaque(255, 255, 255);
    for (int dy = 0; dy < half; ++dy) {
        for (int dx = 0; dx < half; ++dx) {
            const int fromLeft = dx;
            const int fromTop = dy;
            const int fromRight = half - 1 - dx;
            const int fromBottom = half - 1 - dy;
            const bool onWhite = fromTop < edge || fromRight < edge;
            const bool onGrey = fromLeft < edge || fromBottom < edge;
            uint32_t colour = fill;
            if (onWhite && onGrey) {
                // Top-left corner: white above the diagonal; bottom-right: white right of it.
                // The other two corners are one colour on both sides.
                if (fromTop < edge && fromLeft < edge)
                    colour = fromTop <= fromLeft ? white : grey;
                else if (fromRight < edge && fromBottom < edge)
                    colour = fromRight <= fromBottom ? white : grey;
                else
                    colour = fromTop < edge ? white : grey;
            } else if (onWhite) {
                colour = white;
            } else if (onGrey) {
                colour = grey;
            }
            picture.pixels[size_t(top + dy) * size_t(picture.size) + size_t(left + dx)] = colour;
        }
    }
}

} // namespace

IconPicture appIconPicture(int size)
{
    const uint32_t red = opaque(255, 0, 0);
    const uint32_t blue = opaque(0, 0, 255);
    const int half = std::max(size, 0) / 2;
    // One pixel up to 32 and 48 pixels, two at 64, eight at 256: the picture keeps its proportions.
    const int edge = std::max(1, size / 32);
    IconPicture picture;
    picture.size = 2 * half;
    picture.pixels.assign(size_t(picture.size) * size_t(picture.size), 0);
    drawSquare(picture, 0, 0, half, edge, red);
    drawSquare(picture, half, 0, half, edge, blue);
    drawSquare(picture, 0, half, half, edge, blue);
    drawSquare(picture, half, half, half, edge, red);
    return picture;
}

} // namespace display

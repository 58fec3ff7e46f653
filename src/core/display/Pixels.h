// Plain 32-bit pixel memory that the core draws into and a front end shows as it is: 0xFFRRGGBB,
// which a QImage of Format_RGB32 and a top-down 32-bit DIB section both read.
#pragma once

#include "ColorScheme.h"
#include "Geometry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace display {

using Pixel = uint32_t;

// The pixel a colour draws as, system colours resolved with the current table; opaque.
Pixel toPixel(Color c);

// Pixel memory owned elsewhere: `stride` pixels from the start of one row to the next.
struct PixelView
{
    Pixel *pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;

    Pixel *row(int y) const { return pixels + std::ptrdiff_t(y) * stride; }
    Pixel &at(int x, int y) const { return row(y)[x]; }
    bool contains(const Rect &r) const
    {
        return !r.isEmpty() && r.x >= 0 && r.y >= 0 && r.x + r.width <= width && r.y + r.height <= height;
    }
};

// Fills `rect`, cut to the view, with `pixel`.
void fillRect(const PixelView &view, const Rect &rect, Pixel pixel);

// The 600 × 400 board image, black until the first game draws it. Its pixels stay where they
// are for as long as it lives, so a front end may show them without copying.
class BoardImage
{
public:
    BoardImage() : m_pixels(size_t(BoardWidth) * BoardHeight, 0xFF000000u) { }

    static constexpr int width() { return BoardWidth; }
    static constexpr int height() { return BoardHeight; }
    static constexpr int stride() { return BoardWidth; } // pixels per row, no padding
    const Pixel *data() const { return m_pixels.data(); }
    PixelView view() { return {m_pixels.data(), BoardWidth, BoardHeight, BoardWidth}; }
    Pixel pixel(int x, int y) const { return m_pixels[size_t(y) * BoardWidth + size_t(x)]; }
    bool operator==(const BoardImage &) const = default;

private:
    std::vector<Pixel> m_pixels;
};

} // namespace display

// Drawing one board cell into the board image, the keyboard's mark and the bevel.
// Cells are written straight into the pixels: a hover redraws up to 600 cells.
#include "CellPainter.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <limits>

namespace display {

namespace {

[[maybe_unused]] constexpr int Columns = BoardWidth / CellSize;
[[maybe_unused]] constexpr int Rows = BoardHeight / CellSize;

// How far apart two plain colours are: their largest difference in any one channel.
int channelDistance(Color a, Color b)
{
    int distance = 0;
    for (int shift : {0, 8, 16})
        distance = std::max(distance, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return distance;
}

// The corners of the colour cube, brightest and most common first: on a tie the earlier wins.
// Each colour is less than half the range from at most one of them in every channel, so four
// colours around a cell always leave a corner at least 128 away from each in some channel.
constexpr Color MarkColors[]
    = {0xFFFFFF, 0x00FFFF, 0xFFFF00, 0xFF00FF, 0x000000, 0x0000FF, 0x00FF00, 0xFF0000};

constexpr int MarkInset = 2;

} // namespace

void paintCell(const PixelView &view, const ColorScheme &scheme, int col, int row, uint8_t value,
               bool pressed, PressedLook look)
{
    assert(col >= 1 && col <= Columns && row >= 1 && row <= Rows && value <= 5);
    const Rect rect = cellRect(col, row);
    if (value > 5 || !view.contains(rect))
        return;
    fillRect(view, rect, toPixel(scheme.Colors[value]));
    if (value == 0 || (pressed && look == PressedLook::Block))
        return;
    const Color light = scheme.LightColors[value];
    for (const ColorRect &edge :
         bevelRects(rect, pressed ? clWindowFrame : light, pressed ? light : clWindowFrame))
        fillRect(view, edge.rect, toPixel(edge.color));
}

Color markColor(const ColorScheme &scheme, uint8_t value)
{
    assert(value <= 5);
    Color around[4] = {resolveColor(scheme.Colors[0]), resolveColor(clWindowFrame)};
    int count = 2;
    if (value != 0 && value <= 5) {
        around[count++] = resolveColor(scheme.Colors[value]);
        around[count++] = resolveColor(scheme.LightColors[value]);
    }
    Color best = MarkColors[0];
    int bestDistance = -1;
    for (const Color candidate : MarkColors) {
        int nearest = std::numeric_limits<int>::max();
        for (int i = 0; i < count; ++i)
            nearest = std::min(nearest, channelDistance(candidate, around[i]));
        if (nearest > bestDistance) {
            best = candidate;
            bestDistance = nearest;
        }
    }
    return best;
}

std::vector<Point> dottedFrame(const Rect &square)
{
    if (square.isEmpty())
        return {};
    const int left = square.x;
    const int top = square.y;
    const int right = square.right();
    const int bottom = square.bottom();
    const auto dotted = [&](int x, int y) { return (x - left + y - top) % 2 == 0; };
    std::vector<Point> dots;
    dots.reserve(size_t(square.width + square.height));
    for (int x = left; x <= right; ++x) {
        for (int y : {top, bottom}) {
            if (dotted(x, y))
                dots.push_back({x, y});
        }
    }
    for (int y = top + 1; y < bottom; ++y) {
        for (int x : {left, right}) {
            if (dotted(x, y))
                dots.push_back({x, y});
        }
    }
    return dots;
}

std::vector<Point> keyMarkDots(int col, int row)
{
    const Rect cell = cellRect(col, row);
    return dottedFrame({cell.x + MarkInset, cell.y + MarkInset, cell.width - 2 * MarkInset,
                        cell.height - 2 * MarkInset});
}

std::array<ColorRect, 4> bevelRects(const Rect &square, Color first, Color second)
{
    const int x0 = square.x;
    const int y0 = square.y;
    const int w = square.width;
    const int h = square.height;
    return {{{{x0, y0, 1, h}, first},
             {{x0 + 1, y0, w - 2, 1}, first},
             {{x0 + w - 1, y0, 1, h}, second},
             {{x0 + 1, y0 + h - 1, w - 2, 1}, second}}};
}

} // namespace display

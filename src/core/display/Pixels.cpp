// Colours to pixels, and rectangles filled in pixel memory.
#include "Pixels.h"

#include <algorithm>

namespace display {

Pixel toPixel(Color c)
{
    const Color plain = resolveColor(c);
    // A Color keeps red in its low byte and a Pixel keeps blue there, so the outer bytes swap and
    // green stays: 0x000000FF becomes 0xFFFF0000.
    return 0xFF000000u | ((plain & 0xFFu) << 16) | (plain & 0xFF00u) | ((plain >> 16) & 0xFFu);
}

void fillRect(const PixelView &view, const Rect &rect, Pixel pixel)
{
    const int left = std::max(rect.x, 0);
    const int top = std::max(rect.y, 0);
    // Exclusive ends; a rect wholly left of the view gives right below left.
    const int right = std::min(rect.x + rect.width, view.width);
    const int bottom = std::min(rect.y + rect.height, view.height);
    for (int y = top; y < bottom; ++y)
        std::fill(view.row(y) + left, view.row(y) + std::max(left, right), pixel);
}

} // namespace display

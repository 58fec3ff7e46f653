// Drawing one board cell into the board image, the keyboard's mark, and the bevel that cubes and
// the colour dialog's swatches share.
#pragma once

#include "ColorScheme.h"
#include "Geometry.h"
#include "Pixels.h"

#include <array>
#include <cstdint>
#include <vector>

namespace display {

enum class PressedLook { Sunken, Block }; // Block: the flat "blocks" display

// Draws cell (col, row) with value (0 empty, 1..5 cube) into `view`, which holds the board with
// its top-left pixel at (0, 0): the fill, then for a cube the one-pixel bevel, lit on the left
// and top when raised and dark there when sunken. Nothing outside the cell changes.
void paintCell(const PixelView &view, const ColorScheme &scheme, int col, int row, uint8_t value,
               bool pressed, PressedLook look);

// The colour of the keyboard's mark on a cell holding `value`: of a few plain colours, the one
// farthest from everything around it there (the cube, both its edges and the background).
Color markColor(const ColorScheme &scheme, uint8_t value);
// Every other pixel of the one-pixel frame of `square`, counted from its top-left corner: the
// keyboard's mark, wherever a window draws one. Sides an odd number of pixels long put a dot in
// every corner.
std::vector<Point> dottedFrame(const Rect &square);
// The board pixels of the keyboard's mark over cell (col, row): the dotted frame of a square two
// pixels inside the cell's edges, so the cube's own edges and the middle of its face stay as they
// were. A front end paints them over the board on the screen, as large as it shows a board pixel;
// the board image never holds them.
std::vector<Point> keyMarkDots(int col, int row);

struct ColorRect
{
    Rect rect;
    Color color;
    bool operator==(const ColorRect &) const = default;
};

// The one-pixel frame of `square`: the left column and the top row in `first`, the right column
// and the bottom row in `second`, as a one-pixel pen draws them (both left corners go to
// `first`, both right ones to `second`); the inside is not covered. Rectangles rather than lines,
// so that any front end fills the same pixels at any scale.
std::array<ColorRect, 4> bevelRects(const Rect &square, Color first, Color second);

} // namespace display

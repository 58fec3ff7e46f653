// The board's pixel geometry: 30 × 20 cells of 20 × 20 pixels, and which cell a point is in.
#pragma once

#include <optional>

namespace display {

constexpr int CellSize = 20;
constexpr int BoardWidth = 600;
constexpr int BoardHeight = 400;

struct Point
{
    int x = 0;
    int y = 0;
    bool operator==(const Point &) const = default;
};

// Left, top, width and height; right() and bottom() are the last pixels inside, as a toolkit's.
struct Rect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int right() const { return x + width - 1; }
    int bottom() const { return y + height - 1; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool contains(int px, int py) const { return px >= x && px <= right() && py >= y && py <= bottom(); }
    bool operator==(const Rect &) const = default;
};

struct CellPos
{
    int col;
    int row;
    bool operator==(const CellPos &) const = default;
};

// The factor a window is drawn at on a desktop enlarged by `factor` (its dpi over 96, a screen's
// scale): the nearest whole number, halves up, and never below 1. At a factor like 1.5 one board
// pixel would cover one and a half device pixels, smoothed or drawn unevenly; a whole factor
// draws every cube alike. Not a number, or not above 0: 1.
double wholeFactor(double factor);

// The board pixel under a pointer position given in a toolkit's fractional coordinates. On a
// desktop enlarged by a whole factor s, device pixel d of the board arrives as d / s and shows
// pixel floor(d / s) of the image: 20.5 is pixel 20, where rounding would say 21.
Point pixelAt(double x, double y);
// The cell under a client point, with closed ranges: a point on a border line belongs to the
// lower column, then the lower row. None outside 0..600 × 0..400.
std::optional<CellPos> cellAt(int x, int y);
// Whether (x, y) lies in the closed square of cell (col, row), its border lines included.
bool inCellSquare(int col, int row, int x, int y);
// The 20 × 20 pixels of cell (col, row), 1-based.
Rect cellRect(int col, int row);

} // namespace display

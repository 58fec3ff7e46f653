// Drawing one board cell into the 600 × 400 board image, and the pixel geometry of the board.
#pragma once

#include "ColorScheme.h"

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>

#include <cstdint>
#include <optional>

class QPainter;

namespace display {

constexpr int CellSize = 20;
constexpr int BoardWidth = 600;
constexpr int BoardHeight = 400;

enum class PressedLook { Sunken, Block }; // Block: the flat "blocks" display

struct CellPos
{
    int col;
    int row;
    bool operator==(const CellPos &) const = default;
};

// The board pixel under a pointer position given in the toolkit's fractional coordinates. On a
// desktop enlarged by a whole factor s, device pixel d of the board arrives as d / s and shows
// pixel floor(d / s) of the image: 20.5 is pixel 20, where rounding would say 21.
QPoint pixelAt(const QPointF &point);
// The cell under a client point, with closed ranges: a point on a border line belongs to the
// lower column, then the lower row. None outside 0..600 × 0..400.
std::optional<CellPos> cellAt(int x, int y);
// Whether (x, y) lies in the closed square of cell (col, row), its border lines included.
bool inCellSquare(int col, int row, int x, int y);
QRect cellRect(int col, int row);

// A fresh board image of the right size and format.
QImage makeBoardImage();

// Draws cell (col, row) with value (0 empty, 1..5 cube) into the board image.
void paintCell(QImage &image, const ColorScheme &scheme, int col, int row, uint8_t value, bool pressed,
               PressedLook look);

// The colour of the keyboard's mark on a cell holding `value`: of a few plain colours, the one
// farthest from everything around it there (the cube, both its edges and the background).
Color markColor(const ColorScheme &scheme, uint8_t value);
// Draws the keyboard's mark over cell (col, row): a dotted one-pixel square two pixels inside
// the cell's edges, so the cube's own edges and the middle of its face stay as they were.
void drawKeyMark(QPainter &painter, const ColorScheme &scheme, int col, int row, uint8_t value);

// The 3D frame shared by cubes and colour swatches: left column and top row in `first`,
// right column and bottom row in `second`, inside untouched. Corners as a one-pixel pen draws them.
void drawBevel(QPainter &painter, const QRect &square, Color first, Color second);

} // namespace display

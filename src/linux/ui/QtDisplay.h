// The display core in Qt's terms, for the Qt windows: colours, points and rectangles, the board
// image shown through a QImage over its own pixels, and the bevel and the keyboard's mark painted
// with a QPainter at whatever scale it paints.
#pragma once

#include "CellPainter.h"
#include "ColorScheme.h"
#include "Geometry.h"
#include "IconPicture.h"
#include "Pixels.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>

class QPainter;

namespace display {

QColor toQColor(Color c); // system colours resolved
Color fromQColor(const QColor &c);
inline QRect toQRect(const Rect &r)
{
    return QRect(r.x, r.y, r.width, r.height);
}
inline QPoint toQPoint(const Point &p)
{
    return QPoint(p.x, p.y);
}
inline QPoint pixelAt(const QPointF &point)
{
    return toQPoint(pixelAt(point.x(), point.y()));
}

// The board's pixels as a read-only QImage, not copied: valid while `image` lives. Whatever would
// write into the QImage gets a copy of its own, so the board changes only through the core.
QImage boardQImage(const BoardImage &image);

// The bevel of `square` (bevelRects), the keyboard's mark over cell (col, row) holding `value`
// (keyMarkDots, markColor) and the dotted frame of `square` in `color` (dottedFrame), filled
// through `painter`.
void drawBevel(QPainter &painter, const QRect &square, Color first, Color second);
void drawKeyMark(QPainter &painter, const ColorScheme &scheme, int col, int row, uint8_t value);
void drawDottedFrame(QPainter &painter, const QRect &square, const QColor &color);

// The icon's picture as an image of its own.
QImage toQImage(const IconPicture &picture);

} // namespace display

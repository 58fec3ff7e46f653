// Drawing one board cell into the board image, and the pixel geometry of the board.
// Cells are written straight into the image's pixels: a hover redraws up to 600 cells, and
// opening a QPainter for each would cost more than the drawing itself.
#include "CellPainter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace display {

namespace {

constexpr int Columns = BoardWidth / CellSize;
constexpr int Rows = BoardHeight / CellSize;

// First index i in 1..count whose closed range [(i-1)*size, i*size] holds v: on a shared
// border the lower index wins.
std::optional<int> closedIndex(int v, int count)
{
    if (v < 0 || v > count * CellSize)
        return std::nullopt;
    return std::max(1, (v + CellSize - 1) / CellSize);
}

bool writesDirectly(const QImage &image)
{
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied: // our colours are opaque, so no premultiplying
        return true;
    default:
        return false;
    }
}

void fillSpan(QImage &image, int x, int y, int width, QRgb pixel)
{
    auto *line = reinterpret_cast<QRgb *>(image.scanLine(y)) + x;
    std::fill_n(line, width, pixel);
}

void fillColumn(QImage &image, int x, int y, int height, QRgb pixel)
{
    for (int i = 0; i < height; ++i)
        reinterpret_cast<QRgb *>(image.scanLine(y + i))[x] = pixel;
}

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

QPoint pixelAt(const QPointF &point)
{
    // The toolkit divides by the factor in floating point, so a device pixel on a pixel's first
    // edge (d = 3k at a factor of 3) can arrive a hair short of k. Real fractions are multiples
    // of 1/s, far larger than this allowance.
    constexpr qreal Allowance = 1.0 / 1024;
    return QPoint(static_cast<int>(std::floor(point.x() + Allowance)),
                  static_cast<int>(std::floor(point.y() + Allowance)));
}

std::optional<CellPos> cellAt(int x, int y)
{
    const auto col = closedIndex(x, Columns);
    const auto row = closedIndex(y, Rows);
    if (!col || !row)
        return std::nullopt;
    return CellPos{*col, *row};
}

bool inCellSquare(int col, int row, int x, int y)
{
    const int x0 = (col - 1) * CellSize;
    const int y0 = (row - 1) * CellSize;
    return x >= x0 && x <= x0 + CellSize && y >= y0 && y <= y0 + CellSize;
}

QRect cellRect(int col, int row)
{
    return QRect((col - 1) * CellSize, (row - 1) * CellSize, CellSize, CellSize);
}

QImage makeBoardImage()
{
    QImage image(BoardWidth, BoardHeight, QImage::Format_RGB32);
    image.fill(Qt::black); // never shown before the first game draws it; just not garbage
    return image;
}

void paintCell(QImage &image, const ColorScheme &scheme, int col, int row, uint8_t value, bool pressed,
               PressedLook look)
{
    Q_ASSERT(col >= 1 && col <= Columns && row >= 1 && row <= Rows && value <= 5);
    const QRect rect = cellRect(col, row);
    if (value > 5 || !image.rect().contains(rect))
        return;

    const bool edged = value != 0 && !(pressed && look == PressedLook::Block);
    const Color light = scheme.LightColors[value];
    const Color first = pressed ? clWindowFrame : light;
    const Color second = pressed ? light : clWindowFrame;

    if (!writesDirectly(image)) {
        QPainter painter(&image);
        painter.fillRect(rect, toQColor(scheme.Colors[value]));
        if (edged)
            drawBevel(painter, rect, first, second);
        return;
    }

    const int x0 = rect.x();
    const int y0 = rect.y();
    const QRgb fill = toQColor(scheme.Colors[value]).rgb();
    for (int y = y0; y < y0 + CellSize; ++y)
        fillSpan(image, x0, y, CellSize, fill);
    if (!edged)
        return;

    const QRgb firstPixel = toQColor(first).rgb();
    const QRgb secondPixel = toQColor(second).rgb();
    fillColumn(image, x0, y0, CellSize, firstPixel);
    fillSpan(image, x0 + 1, y0, CellSize - 2, firstPixel);
    fillColumn(image, x0 + CellSize - 1, y0, CellSize, secondPixel);
    fillSpan(image, x0 + 1, y0 + CellSize - 1, CellSize - 2, secondPixel);
}

Color markColor(const ColorScheme &scheme, uint8_t value)
{
    Q_ASSERT(value <= 5);
    std::vector<Color> around = {resolveColor(scheme.Colors[0]), resolveColor(clWindowFrame)};
    if (value != 0 && value <= 5) {
        around.push_back(resolveColor(scheme.Colors[value]));
        around.push_back(resolveColor(scheme.LightColors[value]));
    }
    Color best = MarkColors[0];
    int bestDistance = -1;
    for (const Color candidate : MarkColors) {
        int nearest = std::numeric_limits<int>::max();
        for (const Color c : around)
            nearest = std::min(nearest, channelDistance(candidate, c));
        if (nearest > bestDistance) {
            best = candidate;
            bestDistance = nearest;
        }
    }
    return best;
}

void drawKeyMark(QPainter &painter, const ColorScheme &scheme, int col, int row, uint8_t value)
{
    const QRect square = cellRect(col, row).adjusted(MarkInset, MarkInset, -MarkInset, -MarkInset);
    const QColor color = toQColor(markColor(scheme, value));
    // Every other pixel along the square; cells start on even pixels, so the dots sit alike in
    // every cell.
    for (int x = square.left(); x <= square.right(); ++x) {
        for (int y : {square.top(), square.bottom()}) {
            if ((x + y) % 2 == 0)
                painter.fillRect(QRect(x, y, 1, 1), color);
        }
    }
    for (int y = square.top() + 1; y < square.bottom(); ++y) {
        for (int x : {square.left(), square.right()}) {
            if ((x + y) % 2 == 0)
                painter.fillRect(QRect(x, y, 1, 1), color);
        }
    }
}

void drawBevel(QPainter &painter, const QRect &square, Color first, Color second)
{
    // Rectangle fills rather than pen lines: they hit the same pixels whatever the painter's pen,
    // cap style or antialiasing. Both left corners go to `first`, both right ones to `second`.
    const QColor firstColor = toQColor(first);
    const QColor secondColor = toQColor(second);
    const int x0 = square.left();
    const int y0 = square.top();
    const int w = square.width();
    const int h = square.height();
    painter.fillRect(QRect(x0, y0, 1, h), firstColor);
    painter.fillRect(QRect(x0 + 1, y0, w - 2, 1), firstColor);
    painter.fillRect(QRect(x0 + w - 1, y0, 1, h), secondColor);
    painter.fillRect(QRect(x0 + 1, y0 + h - 1, w - 2, 1), secondColor);
}

} // namespace display

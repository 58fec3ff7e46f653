// The display core in Qt's terms.
#include "QtDisplay.h"

#include <QPainter>

#include <cstring>

namespace display {

QColor toQColor(Color c)
{
    // Red sits in the lowest byte and blue in the third, the reverse of Qt's own packed order: a
    // plain 0x00FFFF gives red 255, green 255, blue 0.
    const Color plain = resolveColor(c);
    return QColor(int(plain & 0xFF), int((plain >> 8) & 0xFF), int((plain >> 16) & 0xFF));
}

Color fromQColor(const QColor &c)
{
    // Alpha is dropped here, so a translucent colour comes back opaque.
    const QColor rgb = c.toRgb();
    return rgbColor(uint32_t(rgb.red()), uint32_t(rgb.green()), uint32_t(rgb.blue()));
}

QImage boardQImage(const BoardImage &image)
{
    // The cast below reads each Pixel as one 32-bit RGB32 value, whose top byte Qt ignores as
    // alpha.
    static_assert(sizeof(Pixel) == 4);
    // The stride counts pixels while QImage wants bytes, hence the factor of four.
    return QImage(reinterpret_cast<const uchar *>(image.data()), image.width(), image.height(),
                  qsizetype(image.stride()) * qsizetype(sizeof(Pixel)), QImage::Format_RGB32);
}

void drawBevel(QPainter &painter, const QRect &square, Color first, Color second)
{
    // Rectangle fills rather than pen lines: they hit the same pixels whatever the painter's pen,
    // cap style or antialiasing.
    const Rect core{square.x(), square.y(), square.width(), square.height()};
    for (const ColorRect &edge : bevelRects(core, first, second))
        painter.fillRect(toQRect(edge.rect), toQColor(edge.color));
}

namespace {

void fillDots(QPainter &painter, const std::vector<Point> &dots, const QColor &color)
{
    // A unit rectangle grows with the painter's scale: at scale 2 each dot covers 2 by 2 device
    // pixels.
    for (const Point &dot : dots)
        painter.fillRect(QRect(dot.x, dot.y, 1, 1), color);
}

} // namespace

void drawKeyMark(QPainter &painter, const ColorScheme &scheme, int col, int row, uint8_t value)
{
    fillDots(painter, keyMarkDots(col, row), toQColor(markColor(scheme, value)));
}

void drawDottedFrame(QPainter &painter, const QRect &square, const QColor &color)
{
    fillDots(painter, dottedFrame({square.x(), square.y(), square.width(), square.height()}), color);
}

QImage toQImage(const IconPicture &picture)
{
    // The pixels start uninitialised; the loop overwrites every row in full.
    QImage image(picture.size, picture.size, QImage::Format_ARGB32);
    // Source rows are packed without padding, so with size 32 row 2 starts at element 64.
    for (int y = 0; y < picture.size; ++y)
        std::memcpy(image.scanLine(y), picture.pixels.data() + size_t(y) * size_t(picture.size),
                    size_t(picture.size) * sizeof(uint32_t));
    return image;
}

} // namespace display

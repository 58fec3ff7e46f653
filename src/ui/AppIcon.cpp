// The application icon, drawn in code so that no image file has to ship with the game.
#include "AppIcon.h"

#include <QColor>
#include <QPixmap>

namespace {

constexpr int Half = 16;

// One square of the checker: the white top and right lines are drawn last, so the two corners
// they share with the grey lines are white.
void drawSquare(QImage &image, int left, int top, QRgb fill)
{
    const QRgb grey = qRgb(128, 128, 128);
    const QRgb white = qRgb(255, 255, 255);
    const int right = left + Half - 1;
    const int bottom = top + Half - 1;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x)
            image.setPixel(x, y, fill);
    }
    for (int i = 0; i < Half; ++i) {
        image.setPixel(left, top + i, grey);
        image.setPixel(left + i, bottom, grey);
    }
    for (int i = 0; i < Half; ++i) {
        image.setPixel(left + i, top, white);
        image.setPixel(right, top + i, white);
    }
}

} // namespace

QImage appIconImage()
{
    const QRgb red = qRgb(255, 0, 0);
    const QRgb blue = qRgb(0, 0, 255);
    QImage image(2 * Half, 2 * Half, QImage::Format_ARGB32);
    drawSquare(image, 0, 0, red);
    drawSquare(image, Half, 0, blue);
    drawSquare(image, 0, Half, blue);
    drawSquare(image, Half, Half, red);
    return image;
}

QIcon appIcon()
{
    return QIcon(QPixmap::fromImage(appIconImage()));
}

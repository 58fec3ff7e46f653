// The application icon, drawn in code so that no image file has to ship with the game.
#include "AppIcon.h"

#include <QColor>
#include <QPixmap>

#include <algorithm>

namespace {

// One square of the checker, `half` pixels on a side, with edges `edge` pixels wide: grey along
// the left and bottom sides, white along the top and right. Where a grey and a white edge meet,
// the diagonal from the square's corner divides them, and a pixel on it is white; with 1-pixel
// edges that makes the two corners the white and grey lines share white, as on the original
// 32-pixel icon the windows still carry.
void drawSquare(QImage &image, int left, int top, int half, int edge, QRgb fill)
{
    const QRgb grey = qRgb(128, 128, 128);
    const QRgb white = qRgb(255, 255, 255);
    for (int dy = 0; dy < half; ++dy) {
        for (int dx = 0; dx < half; ++dx) {
            const int fromLeft = dx;
            const int fromTop = dy;
            const int fromRight = half - 1 - dx;
            const int fromBottom = half - 1 - dy;
            const bool onWhite = fromTop < edge || fromRight < edge;
            const bool onGrey = fromLeft < edge || fromBottom < edge;
            QRgb colour = fill;
            if (onWhite && onGrey) {
                // Top-left corner: white above the diagonal; bottom-right: white right of it.
                // The other two corners are one colour on both sides.
                if (fromTop < edge && fromLeft < edge)
                    colour = fromTop <= fromLeft ? white : grey;
                else if (fromRight < edge && fromBottom < edge)
                    colour = fromRight <= fromBottom ? white : grey;
                else
                    colour = fromTop < edge ? white : grey;
            } else if (onWhite) {
                colour = white;
            } else if (onGrey) {
                colour = grey;
            }
            image.setPixel(left + dx, top + dy, colour);
        }
    }
}

} // namespace

QImage appIconImage(int size)
{
    const QRgb red = qRgb(255, 0, 0);
    const QRgb blue = qRgb(0, 0, 255);
    const int half = size / 2;
    // One pixel up to 32 and 48 pixels, two at 64, eight at 256: the picture keeps its proportions.
    const int edge = std::max(1, size / 32);
    QImage image(2 * half, 2 * half, QImage::Format_ARGB32);
    drawSquare(image, 0, 0, half, edge, red);
    drawSquare(image, half, 0, half, edge, blue);
    drawSquare(image, 0, half, half, edge, blue);
    drawSquare(image, half, half, half, edge, red);
    return image;
}

QIcon appIcon()
{
    return QIcon(QPixmap::fromImage(appIconImage()));
}

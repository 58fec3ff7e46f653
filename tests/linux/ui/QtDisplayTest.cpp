// The display core in Qt's terms: colours both ways, the board image shown without a copy, and
// the bevel and the keyboard's mark painted by a QPainter on exactly the core's pixels.
#include "QtDisplay.h"

#include <QGuiApplication>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace display;

namespace {

constexpr uint8_t Cube = 2;
constexpr QRgb Untouched = 0xFF0A0B0C; // prefilled, a colour no scheme below uses

std::string hex(Color c)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", c);
    return buf;
}

ColorScheme testScheme()
{
    ColorScheme scheme;
    scheme.Colors = {0x303030, 0x008000, 0x0000C8, 0x000080, 0x808000, 0x800000};
    scheme.updateLightColors();
    return scheme;
}

QImage blankImage()
{
    QImage image(BoardWidth, BoardHeight, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(Untouched));
    return image;
}

// The board as the core draws it, prefilled like blankImage().
BoardImage blankBoard()
{
    BoardImage board;
    fillRect(board.view(), Rect{0, 0, BoardWidth, BoardHeight}, Untouched);
    return board;
}

TEST(QColorConversion, KeepsChannelOrder)
{
    EXPECT_EQ(toQColor(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(toQColor(0x00FF00), QColor(0, 255, 0));
    EXPECT_EQ(toQColor(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(toQColor(rgbColor(1, 2, 3)), QColor(1, 2, 3));
    EXPECT_EQ(toQColor(clBtnHighlight), QColor(255, 255, 255));
    EXPECT_EQ(toQColor(clWindowFrame), QColor(0, 0, 0));
    EXPECT_EQ(fromQColor(QColor(1, 2, 3)), rgbColor(1, 2, 3));
    EXPECT_EQ(fromQColor(QColor::fromHsv(0, 255, 255)), 0x0000FFu); // an HSV colour comes back as RGB
}

TEST(QColorConversion, RoundTripsEveryPlainColourSampled)
{
    for (Color c = 0; c <= 0xFFFFFF; c += 0x010203)
        ASSERT_EQ(hex(fromQColor(toQColor(c))), hex(c));
}

// The QImage reads the core's own memory: what the core draws shows in it at once, and a write
// through the QImage goes to a copy of its own, never into the board.
TEST(BoardQImage, ShowsTheBoardsOwnPixels)
{
    BoardImage board;
    const QImage shown = boardQImage(board);
    EXPECT_EQ(shown.size(), QSize(600, 400));
    EXPECT_EQ(shown.format(), QImage::Format_RGB32);
    EXPECT_EQ(static_cast<const void *>(shown.constBits()), static_cast<const void *>(board.data()));
    paintCell(board.view(), testScheme(), 30, 20, Cube, false, PressedLook::Sunken);
    EXPECT_EQ(shown.pixel(581, 381), toQColor(testScheme().Colors[Cube]).rgb());
    EXPECT_EQ(shown.pixel(599, 399), qRgb(0, 0, 0));

    QImage written = shown;
    written.setPixel(0, 0, qRgb(1, 2, 3));
    EXPECT_EQ(board.pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(static_cast<const void *>(shown.constBits()), static_cast<const void *>(board.data()));
}

// The swatches of the colour dialog are drawn by QPainter through drawBevel; a cube drawn that
// way must match the board's own pixel writes.
TEST(DrawBevel, MatchesTheBoardCells)
{
    const ColorScheme scheme = testScheme();
    for (bool pressed : {false, true}) {
        SCOPED_TRACE(pressed ? "pressed" : "raised");
        BoardImage board = blankBoard();
        paintCell(board.view(), scheme, 5, 3, Cube, pressed, PressedLook::Sunken);

        QImage painted = blankImage();
        {
            QPainter painter(&painted);
            painter.setRenderHint(QPainter::Antialiasing); // must not matter
            const QRect cell = toQRect(cellRect(5, 3));
            painter.fillRect(cell, toQColor(scheme.Colors[Cube]));
            const Color light = scheme.LightColors[Cube];
            drawBevel(painter, cell, pressed ? clWindowFrame : light, pressed ? light : clWindowFrame);
        }
        EXPECT_EQ(painted, boardQImage(board));
    }
}

TEST(DrawBevel, FramesASwatchSquareLeavingItsInside)
{
    QImage image(27, 27, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(Untouched));
    {
        QPainter painter(&image);
        drawBevel(painter, QRect(1, 1, 25, 25), 0xFFFFFF, 0x808080);
    }
    auto at = [&](int x, int y) { return image.pixel(x + 1, y + 1); };
    const QRgb white = qRgb(255, 255, 255);
    const QRgb grey = qRgb(128, 128, 128);
    EXPECT_EQ(at(0, 0), white);
    EXPECT_EQ(at(0, 24), white);
    EXPECT_EQ(at(23, 0), white);
    EXPECT_EQ(at(24, 0), grey);
    EXPECT_EQ(at(24, 24), grey);
    EXPECT_EQ(at(1, 24), grey);
    EXPECT_EQ(at(1, 1), Untouched);
    EXPECT_EQ(at(23, 23), Untouched);
    int changed = 0;
    for (int y = 0; y < 27; ++y)
        for (int x = 0; x < 27; ++x)
            changed += image.pixel(x, y) != Untouched;
    EXPECT_EQ(changed, 4 * 24);
}

// The mark a QPainter draws is the core's dots in the core's colour, and nothing else.
TEST(DrawKeyMark, PaintsTheCoresDots)
{
    const ColorScheme scheme = testScheme();
    BoardImage board = blankBoard();
    paintCell(board.view(), scheme, 7, 5, Cube, false, PressedLook::Sunken);
    QImage painted = boardQImage(board).copy();
    {
        QPainter painter(&painted);
        drawKeyMark(painter, scheme, 7, 5, Cube);
    }
    const Pixel mark = toPixel(markColor(scheme, Cube));
    for (const Point &dot : keyMarkDots(7, 5))
        fillRect(board.view(), Rect{dot.x, dot.y, 1, 1}, mark);
    EXPECT_EQ(painted, boardQImage(board));
}

TEST(IconImage, HoldsThePicture)
{
    for (int size : {16, 32, 256}) {
        const IconPicture picture = appIconPicture(size);
        const QImage image = toQImage(picture);
        ASSERT_EQ(image.size(), QSize(size, size));
        EXPECT_EQ(image.format(), QImage::Format_ARGB32);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                ASSERT_EQ(image.pixel(x, y), picture.pixel(x, y)) << size << ": " << x << ',' << y;
    }
}

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    // QPainter wants a QGuiApplication, which needs no screen here.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

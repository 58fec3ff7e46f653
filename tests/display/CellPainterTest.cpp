// Tests of the board image: the pictures of each cell look, cell extents and pixel-to-cell mapping.
#include "CellPainter.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using namespace display;

void PrintTo(const QPoint &p, std::ostream *os)
{
    *os << "(" << p.x() << ", " << p.y() << ")";
}

namespace {

using Picture = std::vector<std::string>;

constexpr uint8_t Cube = 2;
constexpr QRgb Untouched = 0xFF0A0B0C; // prefilled, a colour no scheme below uses

// Every colour distinct, so each pixel of a picture tells which colour it got. The window frame
// resolves to black, which no entry here uses.
ColorScheme testScheme()
{
    ColorScheme scheme;
    scheme.Colors = {0x303030, 0x008000, 0x0000C8, 0x000080, 0x808000, 0x800000};
    scheme.updateLightColors(); // cube 2: red 200 gives light 0x000047
    return scheme;
}

QImage blankImage(QImage::Format format = QImage::Format_RGB32)
{
    QImage image = makeBoardImage().convertToFormat(format);
    image.fill(QColor::fromRgb(Untouched));
    return image;
}

// One letter a pixel: C cube fill, L light edge, F window frame, B background, . untouched.
char letter(QRgb pixel, const ColorScheme &scheme, uint8_t value)
{
    const QRgb rgb = pixel | 0xFF000000;
    if (rgb == toQColor(scheme.Colors[value]).rgb() && value != 0)
        return 'C';
    if (value != 0 && rgb == toQColor(scheme.LightColors[value]).rgb())
        return 'L';
    if (rgb == toQColor(clWindowFrame).rgb())
        return 'F';
    if (rgb == toQColor(scheme.Colors[0]).rgb())
        return 'B';
    if (rgb == Untouched)
        return '.';
    return '?';
}

Picture pictureOf(const QImage &image, const QRect &area, const ColorScheme &scheme, uint8_t value)
{
    Picture rows;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        std::string row;
        for (int x = area.left(); x <= area.right(); ++x)
            row += letter(image.pixel(x, y), scheme, value);
        rows.push_back(row);
    }
    return rows;
}

Picture uniform(char c, int width = CellSize, int height = CellSize)
{
    return Picture(height, std::string(width, c));
}

const Picture Raised = {
    "LLLLLLLLLLLLLLLLLLLF", "LCCCCCCCCCCCCCCCCCCF", "LCCCCCCCCCCCCCCCCCCF", "LCCCCCCCCCCCCCCCCCCF",
    "LCCCCCCCCCCCCCCCCCCF", "LCCCCCCCCCCCCCCCCCCF", "LCCCCCCCCCCCCCCCCCCF", "LCCCCCCCCCCCCCCCCCCF",
    "LCCCCCCCCCCCCCCCCCCF", "LCCCCCCCCCCCCCCCCCCF", "LCCCCCCCCCCCCCCCCCCF", "LCCCCCCCCCCCCCCCCCCF",
    "LCCCCCCCCCCCCCCCCCCF", "LCCCCCCCCCCCCCCCCCCF", "LCCCCCCCCCCCCCCCCCCF", "LCCCCCCCCCCCCCCCCCCF",
    "LCCCCCCCCCCCCCCCCCCF", "LCCCCCCCCCCCCCCCCCCF", "LCCCCCCCCCCCCCCCCCCF", "LFFFFFFFFFFFFFFFFFFF",
};

const Picture Sunken = {
    "FFFFFFFFFFFFFFFFFFFL", "FCCCCCCCCCCCCCCCCCCL", "FCCCCCCCCCCCCCCCCCCL", "FCCCCCCCCCCCCCCCCCCL",
    "FCCCCCCCCCCCCCCCCCCL", "FCCCCCCCCCCCCCCCCCCL", "FCCCCCCCCCCCCCCCCCCL", "FCCCCCCCCCCCCCCCCCCL",
    "FCCCCCCCCCCCCCCCCCCL", "FCCCCCCCCCCCCCCCCCCL", "FCCCCCCCCCCCCCCCCCCL", "FCCCCCCCCCCCCCCCCCCL",
    "FCCCCCCCCCCCCCCCCCCL", "FCCCCCCCCCCCCCCCCCCL", "FCCCCCCCCCCCCCCCCCCL", "FCCCCCCCCCCCCCCCCCCL",
    "FCCCCCCCCCCCCCCCCCCL", "FCCCCCCCCCCCCCCCCCCL", "FCCCCCCCCCCCCCCCCCCL", "FLLLLLLLLLLLLLLLLLLL",
};

struct LookCase
{
    const char *name;
    uint8_t value;
    bool pressed;
    PressedLook look;
    Picture expected;
};

class CellLookTest : public testing::TestWithParam<LookCase>
{
};

TEST_P(CellLookTest, DrawsTheCellPictureAndNothingAround)
{
    const LookCase &c = GetParam();
    const ColorScheme scheme = testScheme();
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGB888}) {
        SCOPED_TRACE(format == QImage::Format_RGB32 ? "RGB32" : "RGB888");
        QImage image = blankImage(format);
        paintCell(image, scheme, 7, 5, c.value, c.pressed, c.look);
        EXPECT_EQ(pictureOf(image, cellRect(7, 5), scheme, c.value), c.expected);
        // One pixel of margin all round must keep the prefill.
        const Picture around = pictureOf(image, cellRect(7, 5).adjusted(-1, -1, 1, 1), scheme, c.value);
        EXPECT_EQ(around.front(), std::string(CellSize + 2, '.'));
        EXPECT_EQ(around.back(), std::string(CellSize + 2, '.'));
        for (const std::string &row : around) {
            EXPECT_EQ(row.front(), '.');
            EXPECT_EQ(row.back(), '.');
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Looks, CellLookTest,
    testing::Values(LookCase{"raised", Cube, false, PressedLook::Sunken, Raised},
                    LookCase{"raisedBlockMode", Cube, false, PressedLook::Block, Raised},
                    LookCase{"pressedSunken", Cube, true, PressedLook::Sunken, Sunken},
                    LookCase{"pressedBlock", Cube, true, PressedLook::Block, uniform('C')},
                    LookCase{"emptyRaised", 0, false, PressedLook::Sunken, uniform('B')},
                    LookCase{"emptyPressed", 0, true, PressedLook::Sunken, uniform('B')},
                    LookCase{"emptyRaisedBlockMode", 0, false, PressedLook::Block, uniform('B')},
                    LookCase{"emptyPressedBlockMode", 0, true, PressedLook::Block, uniform('B')}),
    [](const testing::TestParamInfo<LookCase> &info) { return info.param.name; });

TEST(PaintCell, LightEdgeMayBeTheHighlightReference)
{
    ColorScheme scheme = testScheme();
    scheme.Colors[1] = 0x0000FF; // red 255
    scheme.updateLightColors();
    ASSERT_EQ(scheme.LightColors[1], clBtnHighlight);
    QImage image = blankImage();
    paintCell(image, scheme, 1, 1, 1, false, PressedLook::Sunken);
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(0, 19), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(19, 0), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(1, 1), qRgb(255, 0, 0));
}

// The bounding box of the pixels that lost the prefill, and how many did.
std::pair<QRect, int> changedArea(const QImage &image)
{
    QRect box;
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) | 0xFF000000) != Untouched) {
                box |= QRect(x, y, 1, 1);
                ++count;
            }
    return {box, count};
}

TEST(PaintCell, CornerCellsCoverTheirTwentyPixelSquares)
{
    const ColorScheme scheme = testScheme();
    for (bool pressed : {false, true}) {
        SCOPED_TRACE(pressed ? "pressed" : "raised");
        QImage first = blankImage();
        paintCell(first, scheme, 1, 1, Cube, pressed, PressedLook::Sunken);
        EXPECT_EQ(changedArea(first), std::make_pair(QRect(0, 0, 20, 20), 400));
        EXPECT_EQ(cellRect(1, 1), QRect(0, 0, 20, 20));

        QImage last = blankImage();
        paintCell(last, scheme, 30, 20, Cube, pressed, PressedLook::Sunken);
        EXPECT_EQ(changedArea(last), std::make_pair(QRect(580, 380, 20, 20), 400));
        EXPECT_EQ(cellRect(30, 20), QRect(580, 380, 20, 20));
    }
}

TEST(PaintCell, AllCellsTogetherSetEveryPixelOnce)
{
    const ColorScheme scheme = testScheme();
    QImage image = blankImage();
    auto valueOf = [](int col, int row) { return uint8_t((col + row) % 5 + 1); };
    for (int col = 1; col <= 30; ++col)
        for (int row = 1; row <= 20; ++row)
            paintCell(image, scheme, col, row, valueOf(col, row), false, PressedLook::Sunken);
    // Neighbours differ in value, so a cell drawn over by a later one would lose its picture.
    for (int col = 1; col <= 30; ++col)
        for (int row = 1; row <= 20; ++row)
            ASSERT_EQ(pictureOf(image, cellRect(col, row), scheme, valueOf(col, row)), Raised)
                << col << ' ' << row;
}

TEST(PaintCell, NeighbouringBlockCellsShowNoLine)
{
    const ColorScheme scheme = testScheme();
    QImage image = blankImage();
    for (int col : {3, 4})
        for (int row : {6, 7})
            paintCell(image, scheme, col, row, Cube, true, PressedLook::Block);
    EXPECT_EQ(pictureOf(image, QRect(40, 100, 40, 40), scheme, Cube), uniform('C', 40, 40));
}

TEST(PaintCell, RedrawReplacesTheEarlierLook)
{
    const ColorScheme scheme = testScheme();
    QImage image = blankImage();
    paintCell(image, scheme, 2, 2, Cube, true, PressedLook::Sunken);
    paintCell(image, scheme, 2, 2, Cube, false, PressedLook::Block);
    EXPECT_EQ(pictureOf(image, cellRect(2, 2), scheme, Cube), Raised);
    paintCell(image, scheme, 2, 2, 0, true, PressedLook::Sunken); // a removed cube
    EXPECT_EQ(pictureOf(image, cellRect(2, 2), scheme, 0), uniform('B'));
}

// The swatches of the colour dialog are drawn by QPainter through drawBevel; a cube drawn that
// way must match the board's own pixel writes.
TEST(DrawBevel, MatchesTheBoardCells)
{
    const ColorScheme scheme = testScheme();
    for (bool pressed : {false, true}) {
        SCOPED_TRACE(pressed ? "pressed" : "raised");
        QImage board = blankImage();
        paintCell(board, scheme, 5, 3, Cube, pressed, PressedLook::Sunken);

        QImage painted = blankImage();
        {
            QPainter painter(&painted);
            painter.setRenderHint(QPainter::Antialiasing); // must not matter
            painter.fillRect(cellRect(5, 3), toQColor(scheme.Colors[Cube]));
            const Color light = scheme.LightColors[Cube];
            drawBevel(painter, cellRect(5, 3), pressed ? clWindowFrame : light,
                      pressed ? light : clWindowFrame);
        }
        EXPECT_EQ(pictureOf(painted, cellRect(5, 3), scheme, Cube),
                  pictureOf(board, cellRect(5, 3), scheme, Cube));
        EXPECT_EQ(changedArea(painted), changedArea(board));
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
    EXPECT_EQ(changedArea(image), std::make_pair(QRect(1, 1, 25, 25), 4 * 24));
}

const Picture MarkedRaised = {
    "LLLLLLLLLLLLLLLLLLLF", "LCCCCCCCCCCCCCCCCCCF", "LCMCMCMCMCMCMCMCMCCF", "LCCCCCCCCCCCCCCCCMCF",
    "LCMCCCCCCCCCCCCCCCCF", "LCCCCCCCCCCCCCCCCMCF", "LCMCCCCCCCCCCCCCCCCF", "LCCCCCCCCCCCCCCCCMCF",
    "LCMCCCCCCCCCCCCCCCCF", "LCCCCCCCCCCCCCCCCMCF", "LCMCCCCCCCCCCCCCCCCF", "LCCCCCCCCCCCCCCCCMCF",
    "LCMCCCCCCCCCCCCCCCCF", "LCCCCCCCCCCCCCCCCMCF", "LCMCCCCCCCCCCCCCCCCF", "LCCCCCCCCCCCCCCCCMCF",
    "LCMCCCCCCCCCCCCCCCCF", "LCCMCMCMCMCMCMCMCMCF", "LCCCCCCCCCCCCCCCCCCF", "LFFFFFFFFFFFFFFFFFFF",
};

// The keyboard's mark over a raised cube: every other pixel of a square two pixels in, in its
// own colour; the cube's edges, the pixel inside its corner and the middle of its face untouched.
TEST(KeyMark, IsADottedSquareInsideTheCellAndNothingElse)
{
    const ColorScheme scheme = testScheme();
    QImage image = blankImage();
    paintCell(image, scheme, 7, 5, Cube, false, PressedLook::Sunken);
    const QImage before = image;
    {
        QPainter painter(&image);
        drawKeyMark(painter, scheme, 7, 5, Cube);
    }
    const QRgb mark = toQColor(markColor(scheme, Cube)).rgb();
    Picture shown = pictureOf(image, cellRect(7, 5), scheme, Cube);
    for (int y = 0; y < CellSize; ++y) {
        for (int x = 0; x < CellSize; ++x) {
            if ((image.pixel(cellRect(7, 5).topLeft() + QPoint(x, y)) | 0xFF000000) == mark)
                shown[y][x] = 'M';
        }
    }
    EXPECT_EQ(shown, MarkedRaised);
    // Not a pixel outside the cell.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!cellRect(7, 5).contains(x, y)) {
                ASSERT_EQ(image.pixel(x, y), before.pixel(x, y)) << x << ',' << y;
            }
        }
    }
}

int largestChannelGap(QRgb a, QRgb b)
{
    return std::max(
        {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// The mark's colour is at least half the range away, in some channel, from the cube, both its
// edges and the background, whatever the colours.
void expectMarkStandsOut(const ColorScheme &scheme)
{
    for (uint8_t value = 0; value <= 5; ++value) {
        const QRgb mark = toQColor(markColor(scheme, value)).rgb();
        std::vector<Color> around = {scheme.Colors[0], clWindowFrame};
        if (value != 0)
            around.insert(around.end(), {scheme.Colors[value], scheme.LightColors[value]});
        for (const Color c : around)
            EXPECT_GE(largestChannelGap(mark, toQColor(c).rgb()), 128)
                << "value " << int(value) << " mark " << std::hex << mark << " against " << c;
    }
}

TEST(MarkColor, StandsOutOnTheDefaultAndAwkwardSchemes)
{
    ColorScheme scheme;
    scheme.DefaultColors();
    {
        SCOPED_TRACE("defaults");
        expectMarkStandsOut(scheme);
    }
    const std::vector<std::array<Color, 6>> awkward = {
        {0xFFFFFF, 0xFFFFFF, 0x000000, 0x00FFFF, 0xFFFF00, 0xFF00FF}, // white background, bright cubes
        {0x808080, 0x7F7F7F, 0x808080, 0xC0C0C0, 0x404040, 0xFFFFFF}, // greys round the middle
        {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0x000080, 0x800000}, // pure channels
        {clBtnHighlight, clWindowFrame, 0x80000005, 0x80000018, 0x8000001B, 0x80000001}, // system colours
    };
    for (const auto &colors : awkward) {
        SCOPED_TRACE(testing::Message() << "background " << std::hex << colors[0]);
        scheme.Colors = colors;
        scheme.updateLightColors();
        expectMarkStandsOut(scheme);
    }
}

TEST(MarkColor, StandsOutOnRandomSchemes)
{
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    ColorScheme scheme;
    for (int i = 0; i < 2000; ++i) {
        for (Color &c : scheme.Colors)
            c = random() & 0xFFFFFF;
        scheme.updateLightColors();
        expectMarkStandsOut(scheme);
        if (testing::Test::HasFailure())
            break;
    }
}

TEST(BoardImage, HasTheClientAreaSize)
{
    const QImage image = makeBoardImage();
    EXPECT_EQ(image.size(), QSize(600, 400));
    EXPECT_FALSE(image.isNull());
}

struct PointCase
{
    int x;
    int y;
    std::optional<CellPos> cell;
};

class CellAtTest : public testing::TestWithParam<PointCase>
{
};

std::string show(const std::optional<CellPos> &cell)
{
    return cell ? std::to_string(cell->col) + "," + std::to_string(cell->row) : "none";
}

TEST_P(CellAtTest, FindsTheCellUnderThePoint)
{
    const PointCase &c = GetParam();
    EXPECT_EQ(show(cellAt(c.x, c.y)), show(c.cell)) << "at " << c.x << ',' << c.y;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, CellAtTest,
    testing::Values(
        PointCase{0, 0, CellPos{1, 1}},
        PointCase{19, 19, CellPos{1, 1}},
        PointCase{20, 20, CellPos{1, 1}},     // a border belongs to the lower cell
        PointCase{21, 20, CellPos{2, 1}},
        PointCase{20, 21, CellPos{1, 2}},
        PointCase{21, 21, CellPos{2, 2}},
        PointCase{40, 0, CellPos{2, 1}},
        PointCase{41, 0, CellPos{3, 1}},
        PointCase{300, 200, CellPos{15, 10}},
        PointCase{580, 380, CellPos{29, 19}},
        PointCase{581, 381, CellPos{30, 20}},
        PointCase{599, 399, CellPos{30, 20}},
        PointCase{600, 400, CellPos{30, 20}}, // the far border is still on the board
        PointCase{600, 0, CellPos{30, 1}},
        PointCase{0, 400, CellPos{1, 20}},
        PointCase{-1, 0, std::nullopt},
        PointCase{0, -1, std::nullopt},
        PointCase{601, 10, std::nullopt},
        PointCase{10, 401, std::nullopt},
        PointCase{-20, -20, std::nullopt},
        PointCase{1000, 1000, std::nullopt}));
// clang-format on

// cellAt must be the first cell, column by column and each column top-down, whose closed
// square holds the point.
TEST(CellAt, AgreesWithAScanOfTheSquares)
{
    auto scan = [](int x, int y) -> std::optional<CellPos> {
        for (int col = 1; col <= 30; ++col)
            for (int row = 1; row <= 20; ++row)
                if (inCellSquare(col, row, x, y))
                    return CellPos{col, row};
        return std::nullopt;
    };
    for (int x = -3; x <= 603; ++x)
        for (int y : {-1, 0, 7, 20, 39, 40, 41, 400, 401}) {
            ASSERT_EQ(show(cellAt(x, y)), show(scan(x, y))) << "at " << x << ',' << y;
            ASSERT_EQ(show(cellAt(y, x)), show(scan(y, x))) << "at " << y << ',' << x;
        }
}

TEST(CellAt, InsideACellMatchesItsPixels)
{
    for (int x = 0; x < 600; ++x)
        for (int y = 0; y < 400; ++y)
            if (x % 20 != 0 && y % 20 != 0) {
                const auto cell = cellAt(x, y);
                ASSERT_TRUE(cell && cellRect(cell->col, cell->row).contains(x, y)) << x << ',' << y;
            }
}

TEST(InCellSquare, IncludesAllFourBorderLines)
{
    EXPECT_TRUE(inCellSquare(2, 3, 20, 40));
    EXPECT_TRUE(inCellSquare(2, 3, 40, 60));
    EXPECT_TRUE(inCellSquare(2, 3, 20, 60));
    EXPECT_TRUE(inCellSquare(2, 3, 30, 50));
    EXPECT_FALSE(inCellSquare(2, 3, 19, 50));
    EXPECT_FALSE(inCellSquare(2, 3, 41, 50));
    EXPECT_FALSE(inCellSquare(2, 3, 30, 39));
    EXPECT_FALSE(inCellSquare(2, 3, 30, 61));
}

// On a desktop enlarged s times, device pixel d of the board arrives as d / s, however the
// toolkit happens to divide, and must land on image pixel floor(d / s): both device pixels of an
// image pixel (all three at s = 3) find it, and the first one past an edge the next pixel.
TEST(PixelAt, EveryDevicePixelFindsItsImagePixel)
{
    for (int s = 1; s <= 4; ++s)
        for (int d = -2 * s; d <= 1200 + 2 * s; ++d) {
            const int expected = d >= 0 ? d / s : -((-d + s - 1) / s);
            const qreal divided = qreal(d) / s;
            const qreal multiplied = qreal(d) * (qreal(1) / s);
            ASSERT_EQ(pixelAt(QPointF(divided, multiplied)), QPoint(expected, expected))
                << "device pixel " << d << " at factor " << s;
        }
}

TEST(PixelAt, FloorsRatherThanRounds)
{
    EXPECT_EQ(pixelAt(QPointF(20.5, 0.5)), QPoint(20, 0));
    EXPECT_EQ(pixelAt(QPointF(19.75, 399.5)), QPoint(19, 399));
    EXPECT_EQ(pixelAt(QPointF(-0.5, 600.5)), QPoint(-1, 600)); // just off the board's left edge
    // Device pixel 41 at a factor of 2 is image pixel 20, which the closed ranges put in column 1.
    const QPoint p = pixelAt(QPointF(41 / 2.0, 10));
    EXPECT_EQ(show(cellAt(p.x(), p.y())), "1,1");
}

} // namespace

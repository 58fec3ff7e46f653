// Tests of the board image: the pictures of each cell look, cell extents and pixel-to-cell mapping.
#include "CellPainter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using namespace display;

namespace display {
void PrintTo(const Point &p, std::ostream *os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}
void PrintTo(const Rect &r, std::ostream *os)
{
    *os << r.x << "," << r.y << " " << r.width << "x" << r.height;
}
} // namespace display

namespace {

using Picture = std::vector<std::string>;

constexpr uint8_t Cube = 2;
constexpr Pixel Untouched = 0xFF0A0B0C; // prefilled, a colour no scheme below uses

// Every colour distinct, so each pixel of a picture tells which colour it got. The window frame
// resolves to black, which no entry here uses.
ColorScheme testScheme()
{
    ColorScheme scheme;
    scheme.Colors = {0x303030, 0x008000, 0x0000C8, 0x000080, 0x808000, 0x800000};
    scheme.updateLightColors(); // cube 2: red 200 gives light 0x000047
    return scheme;
}

// Pixel memory of `width` × `height` prefilled with Untouched, rows `stride` pixels apart.
struct Canvas
{
    std::vector<Pixel> memory;
    PixelView view;

    explicit Canvas(int width = BoardWidth, int height = BoardHeight, int stride = BoardWidth)
        : memory(size_t(stride) * size_t(height), Untouched), view{memory.data(), width, height, stride}
    { }
    Canvas(const Canvas &other) : Canvas(other.view.width, other.view.height, other.view.stride)
    {
        memory = other.memory;
    }
    Pixel pixel(int x, int y) const { return view.at(x, y); }
    bool operator==(const Canvas &other) const { return memory == other.memory; }
};

// One letter a pixel: C cube fill, L light edge, F window frame, B background, . untouched.
char letter(Pixel pixel, const ColorScheme &scheme, uint8_t value)
{
    if (pixel == toPixel(scheme.Colors[value]) && value != 0)
        return 'C';
    if (value != 0 && pixel == toPixel(scheme.LightColors[value]))
        return 'L';
    if (pixel == toPixel(clWindowFrame))
        return 'F';
    if (pixel == toPixel(scheme.Colors[0]))
        return 'B';
    if (pixel == Untouched)
        return '.';
    return '?';
}

Picture pictureOf(const Canvas &canvas, const Rect &area, const ColorScheme &scheme, uint8_t value)
{
    Picture rows;
    for (int y = area.y; y <= area.bottom(); ++y) {
        std::string row;
        for (int x = area.x; x <= area.right(); ++x)
            row += letter(canvas.pixel(x, y), scheme, value);
        rows.push_back(row);
    }
    return rows;
}

Rect grown(const Rect &r, int by)
{
    return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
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

// In the board image's own layout, and in memory whose rows are farther apart than the board is
// wide, as a front end's bitmap may be.
TEST_P(CellLookTest, DrawsTheCellPictureAndNothingAround)
{
    const LookCase &c = GetParam();
    const ColorScheme scheme = testScheme();
    for (int stride : {BoardWidth, BoardWidth + 13}) {
        SCOPED_TRACE("stride " + std::to_string(stride));
        Canvas image(BoardWidth, BoardHeight, stride);
        paintCell(image.view, scheme, 7, 5, c.value, c.pressed, c.look);
        EXPECT_EQ(pictureOf(image, cellRect(7, 5), scheme, c.value), c.expected);
        // One pixel of margin all round must keep the prefill.
        const Picture around = pictureOf(image, grown(cellRect(7, 5), 1), scheme, c.value);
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
    Canvas image;
    paintCell(image.view, scheme, 1, 1, 1, false, PressedLook::Sunken);
    EXPECT_EQ(image.pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(image.pixel(0, 19), 0xFFFFFFFFu);
    EXPECT_EQ(image.pixel(19, 0), 0xFF000000u);
    EXPECT_EQ(image.pixel(1, 1), 0xFFFF0000u);
}

// The bounding box of the pixels that lost the prefill, and how many did.
std::pair<Rect, int> changedArea(const Canvas &image)
{
    int left = image.view.width, top = image.view.height, right = -1, bottom = -1;
    int count = 0;
    for (int y = 0; y < image.view.height; ++y)
        for (int x = 0; x < image.view.width; ++x)
            if (image.pixel(x, y) != Untouched) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
                ++count;
            }
    if (count == 0)
        return {Rect{}, 0};
    return {Rect{left, top, right - left + 1, bottom - top + 1}, count};
}

TEST(PaintCell, CornerCellsCoverTheirTwentyPixelSquares)
{
    const ColorScheme scheme = testScheme();
    for (bool pressed : {false, true}) {
        SCOPED_TRACE(pressed ? "pressed" : "raised");
        Canvas first;
        paintCell(first.view, scheme, 1, 1, Cube, pressed, PressedLook::Sunken);
        EXPECT_EQ(changedArea(first), std::make_pair(Rect{0, 0, 20, 20}, 400));
        EXPECT_EQ(cellRect(1, 1), (Rect{0, 0, 20, 20}));

        Canvas last;
        paintCell(last.view, scheme, 30, 20, Cube, pressed, PressedLook::Sunken);
        EXPECT_EQ(changedArea(last), std::make_pair(Rect{580, 380, 20, 20}, 400));
        EXPECT_EQ(cellRect(30, 20), (Rect{580, 380, 20, 20}));
    }
}

TEST(PaintCell, AllCellsTogetherSetEveryPixelOnce)
{
    const ColorScheme scheme = testScheme();
    Canvas image;
    auto valueOf = [](int col, int row) { return uint8_t((col + row) % 5 + 1); };
    for (int col = 1; col <= 30; ++col)
        for (int row = 1; row <= 20; ++row)
            paintCell(image.view, scheme, col, row, valueOf(col, row), false, PressedLook::Sunken);
    // Neighbours differ in value, so a cell drawn over by a later one would lose its picture.
    for (int col = 1; col <= 30; ++col)
        for (int row = 1; row <= 20; ++row)
            ASSERT_EQ(pictureOf(image, cellRect(col, row), scheme, valueOf(col, row)), Raised)
                << col << ' ' << row;
}

TEST(PaintCell, NeighbouringBlockCellsShowNoLine)
{
    const ColorScheme scheme = testScheme();
    Canvas image;
    for (int col : {3, 4})
        for (int row : {6, 7})
            paintCell(image.view, scheme, col, row, Cube, true, PressedLook::Block);
    EXPECT_EQ(pictureOf(image, Rect{40, 100, 40, 40}, scheme, Cube), uniform('C', 40, 40));
}

TEST(PaintCell, RedrawReplacesTheEarlierLook)
{
    const ColorScheme scheme = testScheme();
    Canvas image;
    paintCell(image.view, scheme, 2, 2, Cube, true, PressedLook::Sunken);
    paintCell(image.view, scheme, 2, 2, Cube, false, PressedLook::Block);
    EXPECT_EQ(pictureOf(image, cellRect(2, 2), scheme, Cube), Raised);
    paintCell(image.view, scheme, 2, 2, 0, true, PressedLook::Sunken); // a removed cube
    EXPECT_EQ(pictureOf(image, cellRect(2, 2), scheme, 0), uniform('B'));
}

// The swatches of the colour dialog are framed by the same rectangles; a cube drawn that way
// must match the board's own cells.
TEST(BevelRects, MatchTheBoardCells)
{
    const ColorScheme scheme = testScheme();
    for (bool pressed : {false, true}) {
        SCOPED_TRACE(pressed ? "pressed" : "raised");
        Canvas board;
        paintCell(board.view, scheme, 5, 3, Cube, pressed, PressedLook::Sunken);

        Canvas painted;
        fillRect(painted.view, cellRect(5, 3), toPixel(scheme.Colors[Cube]));
        const Color light = scheme.LightColors[Cube];
        for (const ColorRect &edge :
             bevelRects(cellRect(5, 3), pressed ? clWindowFrame : light, pressed ? light : clWindowFrame))
            fillRect(painted.view, edge.rect, toPixel(edge.color));
        EXPECT_EQ(pictureOf(painted, cellRect(5, 3), scheme, Cube),
                  pictureOf(board, cellRect(5, 3), scheme, Cube));
        EXPECT_EQ(changedArea(painted), changedArea(board));
    }
}

TEST(BevelRects, FrameASwatchSquareLeavingItsInside)
{
    Canvas image(27, 27, 27);
    for (const ColorRect &edge : bevelRects(Rect{1, 1, 25, 25}, 0xFFFFFF, 0x808080))
        fillRect(image.view, edge.rect, toPixel(edge.color));
    auto at = [&](int x, int y) { return image.pixel(x + 1, y + 1); };
    const Pixel white = 0xFFFFFFFF;
    const Pixel grey = 0xFF808080;
    EXPECT_EQ(at(0, 0), white);
    EXPECT_EQ(at(0, 24), white);
    EXPECT_EQ(at(23, 0), white);
    EXPECT_EQ(at(24, 0), grey);
    EXPECT_EQ(at(24, 24), grey);
    EXPECT_EQ(at(1, 24), grey);
    EXPECT_EQ(at(1, 1), Untouched);
    EXPECT_EQ(at(23, 23), Untouched);
    EXPECT_EQ(changedArea(image), std::make_pair(Rect{1, 1, 25, 25}, 4 * 24));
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
    Canvas image;
    paintCell(image.view, scheme, 7, 5, Cube, false, PressedLook::Sunken);
    const Canvas before = image;
    const Pixel mark = toPixel(markColor(scheme, Cube));
    for (const Point &dot : keyMarkDots(7, 5))
        fillRect(image.view, Rect{dot.x, dot.y, 1, 1}, mark);
    Picture shown = pictureOf(image, cellRect(7, 5), scheme, Cube);
    const Rect cell = cellRect(7, 5);
    for (int y = 0; y < CellSize; ++y) {
        for (int x = 0; x < CellSize; ++x) {
            if (image.pixel(cell.x + x, cell.y + y) == mark)
                shown[y][x] = 'M';
        }
    }
    EXPECT_EQ(shown, MarkedRaised);
    // Not a pixel outside the cell.
    for (int y = 0; y < image.view.height; ++y) {
        for (int x = 0; x < image.view.width; ++x) {
            if (!cellRect(7, 5).contains(x, y)) {
                ASSERT_EQ(image.pixel(x, y), before.pixel(x, y)) << x << ',' << y;
            }
        }
    }
}

// Any window's mark: counted from the top-left corner, so sides of odd length put a dot in every
// corner wherever the frame stands.
TEST(DottedFrame, DotsEveryOtherPixelOfTheEdgeFromTheTopLeftCorner)
{
    for (const Rect &frame : {Rect{3, 8, 5, 3}, Rect{4, 8, 5, 3}}) {
        std::vector<std::string> shown(3, std::string(5, '.'));
        for (const Point &dot : dottedFrame(frame)) {
            ASSERT_TRUE(frame.contains(dot.x, dot.y)) << dot.x << ',' << dot.y;
            shown[size_t(dot.y - frame.y)][size_t(dot.x - frame.x)] = 'M';
        }
        EXPECT_EQ(shown, (std::vector<std::string>{"M.M.M", ".....", "M.M.M"})) << frame.x;
    }
    EXPECT_TRUE(dottedFrame(Rect{2, 2, 0, 4}).empty());
}

int largestChannelGap(Pixel a, Pixel b)
{
    int gap = 0;
    for (int shift : {0, 8, 16})
        gap = std::max(gap, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return gap;
}

// The mark's colour is at least half the range away, in some channel, from the cube, both its
// edges and the background, whatever the colours.
void expectMarkStandsOut(const ColorScheme &scheme)
{
    for (uint8_t value = 0; value <= 5; ++value) {
        const Pixel mark = toPixel(markColor(scheme, value));
        std::vector<Color> around = {scheme.Colors[0], clWindowFrame};
        if (value != 0)
            around.insert(around.end(), {scheme.Colors[value], scheme.LightColors[value]});
        for (const Color c : around)
            EXPECT_GE(largestChannelGap(mark, toPixel(c)), 128)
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
    BoardImage image;
    EXPECT_EQ(image.width(), 600);
    EXPECT_EQ(image.height(), 400);
    EXPECT_EQ(image.stride(), 600);
    const PixelView view = image.view();
    EXPECT_EQ(view.pixels, image.data());
    EXPECT_EQ(view.width, 600);
    EXPECT_EQ(view.height, 400);
    EXPECT_EQ(view.stride, 600);
    // Never shown before the first game draws it; just not garbage.
    EXPECT_EQ(std::count(image.data(), image.data() + 600 * 400, 0xFF000000u), 600 * 400);
}

// The pixel each colour draws as: 0xFFRRGGBB, system colours resolved.
TEST(ToPixel, KeepsChannelOrderAndResolvesSystemColours)
{
    EXPECT_EQ(toPixel(0x0000FF), 0xFFFF0000u);
    EXPECT_EQ(toPixel(0x00FF00), 0xFF00FF00u);
    EXPECT_EQ(toPixel(0xFF0000), 0xFF0000FFu);
    EXPECT_EQ(toPixel(0x030201), 0xFF010203u);
    EXPECT_EQ(toPixel(0x7F030201), 0xFF010203u); // stray high bits of a plain colour
    EXPECT_EQ(toPixel(clBtnHighlight), 0xFFFFFFFFu);
    EXPECT_EQ(toPixel(clWindowFrame), 0xFF000000u);
    EXPECT_EQ(toPixel(0x8000000F), 0xFFC0C0C0u);
}

// Cut to the view on every side, never a pixel past it.
TEST(FillRect, StaysInsideTheView)
{
    Canvas image(10, 6, 12);
    const Pixel paint = 0xFF112233;
    fillRect(image.view, Rect{-3, 4, 20, 9}, paint);
    fillRect(image.view, Rect{8, -2, 1, 3}, paint);
    fillRect(image.view, Rect{2, 2, 0, 3}, paint); // empty
    EXPECT_EQ(changedArea(image).second, 10 * 2 + 1);
    for (int y = 0; y < 6; ++y)
        for (int x = 10; x < 12; ++x)
            EXPECT_EQ(image.memory[size_t(y) * 12 + size_t(x)], Untouched) << x << ',' << y;
    EXPECT_EQ(image.pixel(8, 0), paint);
    EXPECT_EQ(image.pixel(0, 5), paint);
    EXPECT_EQ(image.pixel(9, 4), paint);
    EXPECT_EQ(image.pixel(8, 1), Untouched);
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
            const double divided = double(d) / s;
            const double multiplied = double(d) * (1.0 / s);
            ASSERT_EQ(pixelAt(divided, multiplied), (Point{expected, expected}))
                << "device pixel " << d << " at factor " << s;
        }
}

// A desktop's factor to the whole factor the windows are drawn at: the nearest whole number,
// halves up, never below 1; the dpi a Windows monitor gives, over 96, the same way.
TEST(WholeFactor, NearestWholeNumberHalvesUpNeverBelowOne)
{
    const struct
    {
        double factor;
        double whole;
    } cases[]
        = {{1, 1},          {1.25, 1},       {1.49, 1},       {1.5, 2},        {1.75, 2},        {2, 2},
           {2.5, 3},        {3.49, 3},       {0.5, 1},        {0.1, 1},        {0, 1},           {-2, 1},
           {120 / 96.0, 1}, {144 / 96.0, 2}, {168 / 96.0, 2}, {240 / 96.0, 3}, {std::nan(""), 1}};
    for (const auto &c : cases)
        EXPECT_EQ(wholeFactor(c.factor), c.whole) << "at " << c.factor;
}

TEST(PixelAt, FloorsRatherThanRounds)
{
    EXPECT_EQ(pixelAt(20.5, 0.5), (Point{20, 0}));
    EXPECT_EQ(pixelAt(19.75, 399.5), (Point{19, 399}));
    EXPECT_EQ(pixelAt(-0.5, 600.5), (Point{-1, 600})); // just off the board's left edge
    // Device pixel 41 at a factor of 2 is image pixel 20, which the closed ranges put in column 1.
    const Point p = pixelAt(41 / 2.0, 10);
    EXPECT_EQ(show(cellAt(p.x, p.y)), "1,1");
}

} // namespace

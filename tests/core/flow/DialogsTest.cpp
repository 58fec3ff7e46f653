// The small windows' models: the colour dialog's working copy and keys, the leader table's row, the
// About box's layout.
#include "Dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {

display::ColorScheme defaults()
{
    display::ColorScheme scheme;
    scheme.DefaultColors();
    return scheme;
}

// The copy shows the scheme, takes what the picker chose with its light edge, and reaches the
// scheme only through Ok or the defaults button.
TEST(ColourCopy, EditsAWorkingCopyUntilOk)
{
    display::ColorScheme scheme = defaults();
    scheme.Colors[2] = 0x123456;
    scheme.updateLightColors();
    flow::ColourCopy copy(scheme);
    copy.open();
    EXPECT_EQ(copy.colors, scheme.Colors);
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(copy.lights[size_t(i)], scheme.LightColors[size_t(i)]);

    copy.pick(4, 0x090807);
    copy.pick(0, 0xFFFFFF);
    EXPECT_EQ(copy.colors[4], 0x090807u);
    EXPECT_EQ(copy.lights[4], display::LightColor(0x090807));
    EXPECT_EQ(scheme.Colors[4], defaults().Colors[4]); // not yet
    const display::ColorScheme before = scheme;
    copy.accept();
    EXPECT_EQ(scheme.Colors[4], 0x090807u);
    EXPECT_EQ(scheme.LightColors[4], display::LightColor(0x090807));
    EXPECT_EQ(scheme.Colors[0], 0xFFFFFFu);
    EXPECT_EQ(scheme.Colors[2], before.Colors[2]);

    copy.pick(1, 0x000000);
    copy.defaults();
    EXPECT_EQ(scheme.Colors, defaults().Colors);
    EXPECT_EQ(scheme.LightColors, defaults().LightColors);
    EXPECT_EQ(copy.colors, defaults().Colors);
}

// The arrows go through all nine buttons in reading order and stop at either end; Return presses
// the focused button, but not as the key repeats; other keys are the platform's.
TEST(ColourDialogKeys, ArrowsWalkTheNineButtonsAndStopAtTheEnds)
{
    struct Case
    {
        int focused;
        flow::DialogKey key;
        bool repeat;
        flow::DialogStep step;
    };
    using K = flow::DialogKey;
    const Case cases[] = {
        {0, K::Up, false, {true, 0, false}},
        {0, K::Left, false, {true, 0, false}},
        {0, K::Down, false, {true, 1, false}},
        {0, K::Right, false, {true, 1, false}},
        {5, K::Down, false, {true, flow::DefaultsButton, false}},
        {flow::DefaultsButton, K::Right, false, {true, flow::OkButton, false}},
        {flow::OkButton, K::Right, false, {true, flow::CancelButton, false}},
        {flow::CancelButton, K::Down, false, {true, flow::CancelButton, false}},
        {flow::CancelButton, K::Right, false, {true, flow::CancelButton, false}},
        {flow::CancelButton, K::Up, false, {true, flow::OkButton, false}},
        {3, K::Press, false, {true, 3, true}},
        {3, K::Press, true, {true, 3, false}},
        {3, K::Other, false, {false, 3, false}},
    };
    for (const Case &c : cases) {
        const flow::DialogStep step = flow::colourDialogKey(c.focused, c.key, c.repeat);
        EXPECT_EQ(step.taken, c.step.taken) << c.focused << " " << int(c.key);
        EXPECT_EQ(step.focus, c.step.focus) << c.focused << " " << int(c.key);
        EXPECT_EQ(step.press, c.step.press) << c.focused << " " << int(c.key);
    }
}

// The leader table's row moves with Up, Down, Home, End, PageUp and PageDown within 1..10; Enter
// closes the table.
TEST(LeaderTableKeys, RowStaysWithinTheTable)
{
    struct Case
    {
        int row;
        flow::TableKey key;
        flow::TableStep step;
    };
    using K = flow::TableKey;
    const Case cases[] = {
        {1, K::Up, {true, 1, false}},       {1, K::Down, {true, 2, false}},   {10, K::Down, {true, 10, false}},
        {5, K::Up, {true, 4, false}},       {5, K::Home, {true, 1, false}},   {5, K::PageUp, {true, 1, false}},
        {5, K::End, {true, 10, false}},     {5, K::PageDown, {true, 10, false}}, {7, K::Enter, {true, 7, true}},
        {7, K::Other, {false, 7, false}},
    };
    for (const Case &c : cases) {
        const flow::TableStep step = flow::leaderTableKey(c.row, c.key);
        EXPECT_EQ(step.taken, c.step.taken) << c.row << " " << int(c.key);
        EXPECT_EQ(step.row, c.step.row) << c.row << " " << int(c.key);
        EXPECT_EQ(step.close, c.step.close) << c.row << " " << int(c.key);
    }
}

// The keyboard's row as a window holds it: the first row and no mark when it shows; the first table
// key shows the mark even where it moves nothing, and later keys redraw only when they move; only
// a move is said again; Enter closes without a move; another key is left alone.
TEST(LeaderTableRow, MarksFromTheFirstKeyAndTellsOnlyMoves)
{
    using K = flow::TableKey;
    struct Step
    {
        K key;
        bool taken, close, redraw, moved;
        int row;
        bool marked;
    };
    const Step steps[] = {
        {K::Other, false, false, false, false, 1, false}, {K::Up, true, false, true, false, 1, true},
        {K::Up, true, false, false, false, 1, true},      {K::Down, true, false, true, true, 2, true},
        {K::End, true, false, true, true, 10, true},      {K::PageDown, true, false, false, false, 10, true},
        {K::Home, true, false, true, true, 1, true},      {K::Enter, true, true, false, false, 1, true},
    };
    flow::LeaderTableRow row;
    for (const Step &s : steps) {
        const flow::LeaderTableRow::Change change = row.key(s.key);
        const int key = int(s.key);
        EXPECT_EQ(change.taken, s.taken) << key;
        EXPECT_EQ(change.close, s.close) << key;
        EXPECT_EQ(change.redraw, s.redraw) << key;
        EXPECT_EQ(change.moved, s.moved) << key;
        EXPECT_EQ(row.row(), s.row) << key;
        EXPECT_EQ(row.marked(), s.marked) << key;
    }
    row.reset(); // shown again
    EXPECT_EQ(row.row(), 1);
    EXPECT_FALSE(row.marked());
}

} // namespace

namespace {

bool overlap(const display::Rect &a, const display::Rect &b)
{
    return a.x <= b.right() && b.x <= a.right() && a.y <= b.bottom() && b.y <= a.bottom();
}

bool inside(const display::Rect &inner, const display::Rect &outer)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.right() <= outer.right()
        && inner.bottom() <= outer.bottom();
}

int codePoints(const char *utf8)
{
    int count = 0;
    for (const char *c = utf8; *c; ++c)
        count += (static_cast<unsigned char>(*c) & 0xC0) != 0x80;
    return count;
}

} // namespace

// At factor 1 the box is 200 × 78 with the icon at 5, 5 and the three lines at their places; each
// line has room for its text: its font's height, and the width of its characters at seven tenths
// of that height each (a sans face's Cyrillic averages about six), inside the box and clear of the
// icon and of the other lines.
TEST(AboutLayout, EveryLineFitsInTheBoxAtFactorOne)
{
    const flow::AboutLayout layout = flow::aboutLayout(1);
    EXPECT_EQ(layout.client, (display::Rect{0, 0, 200, 78}));
    EXPECT_EQ(layout.icon, (display::Rect{5, 5, 32, 32}));
    EXPECT_EQ(layout.windowFontPixels, 11);
    struct Expected
    {
        const char *text;
        display::Point at;
        int fontPixels;
        display::Color color;
    };
    const Expected expected[] = {
        {"Игра \"Гримзы\"", {73, 8}, 13, 0xFFFF00},
        {"Игра-головоломка", {58, 33}, 11, 0x00FFFF},
        {"Версия 1.0", {72, 53}, 11, 0x00FFFF},
    };
    ASSERT_EQ(layout.lines.size(), std::size(expected));
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        const flow::AboutLine &line = layout.lines[i];
        SCOPED_TRACE(line.text);
        EXPECT_STREQ(line.text, expected[i].text);
        EXPECT_EQ((display::Point{line.box.x, line.box.y}), expected[i].at);
        EXPECT_EQ(line.fontPixels, expected[i].fontPixels);
        EXPECT_EQ(line.color, expected[i].color);
        EXPECT_TRUE(inside(line.box, layout.client));
        EXPECT_GE(line.box.height, line.fontPixels);
        EXPECT_GE(line.box.width * 10, codePoints(line.text) * line.fontPixels * 7);
        EXPECT_FALSE(overlap(line.box, layout.icon));
        for (size_t j = i + 1; j < layout.lines.size(); ++j)
            EXPECT_FALSE(overlap(line.box, layout.lines[j].box)) << layout.lines[j].text;
    }
    EXPECT_TRUE(inside(layout.icon, layout.client));
}

// At a whole factor every place and size is the one at factor 1 times the factor, so each layout
// pixel is a square of device pixels; a factor below 1 is taken as 1.
TEST(AboutLayout, AWholeFactorEnlargesEveryPlaceAndSize)
{
    const auto times = [](const display::Rect &r, int s) {
        return display::Rect{r.x * s, r.y * s, r.width * s, r.height * s};
    };
    const flow::AboutLayout one = flow::aboutLayout(1);
    EXPECT_EQ(flow::aboutLayout(2).icon, (display::Rect{10, 10, 64, 64}));
    EXPECT_EQ(flow::aboutLayout(2).client, (display::Rect{0, 0, 400, 156}));
    for (const int factor : {0, -1, 1, 2, 3}) {
        SCOPED_TRACE(factor);
        const int s = std::max(1, factor);
        const flow::AboutLayout layout = flow::aboutLayout(factor);
        EXPECT_EQ(layout.client, times(one.client, s));
        EXPECT_EQ(layout.icon, times(one.icon, s));
        EXPECT_EQ(layout.windowFontPixels, one.windowFontPixels * s);
        for (size_t i = 0; i < layout.lines.size(); ++i) {
            EXPECT_STREQ(layout.lines[i].text, one.lines[i].text);
            EXPECT_EQ(layout.lines[i].box, times(one.lines[i].box, s));
            EXPECT_EQ(layout.lines[i].fontPixels, one.lines[i].fontPixels * s);
            EXPECT_EQ(layout.lines[i].color, one.lines[i].color);
        }
    }
}

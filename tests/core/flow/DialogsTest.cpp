// The small windows' models: the colour dialog's working copy and keys, the leader table's row.
#include "Dialogs.h"

#include <gtest/gtest.h>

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

} // namespace

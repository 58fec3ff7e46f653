// Tests of the colour scheme: defaults, the light edge rule and system colour resolution.
#include "ColorScheme.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <random>
#include <string>

using namespace display;

namespace {

constexpr Color rgb(uint32_t r, uint32_t g, uint32_t b)
{
    return r | (g << 8) | (b << 16);
}

std::string hex(Color c)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", c);
    return buf;
}

struct LightCase
{
    Color in;
    Color out;
};

class LightColorTest : public testing::TestWithParam<LightCase>
{
};

TEST_P(LightColorTest, MapsColourToItsEdge)
{
    EXPECT_EQ(hex(LightColor(GetParam().in)), hex(GetParam().out));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, LightColorTest,
    testing::Values(
        LightCase{0x000000, 0x000000},                 // black stays black
        LightCase{0xC0C0C0, 0xFFFFFF},                 // 192 becomes 255
        LightCase{0x808080, 0xFFFFFF},                 // 128 + 127
        LightCase{0x404040, 0xBFBFBF},                 // 64 + 127
        LightCase{0x0000C8, 0x000047},                 // 200 wraps to 71
        LightCase{0x000081, 0x000000},                 // 129 wraps to 0, not 255
        LightCase{0x0000FE, 0x00007D},                 // 254 wraps to 125
        LightCase{0x000001, 0x000080},                 // 1 + 127
        LightCase{rgb(86, 52, 18), rgb(213, 179, 145)},
        LightCase{0x00C000, 0x00FF00},                 // only green 192, others 0
        LightCase{0xFFFFFF, clBtnHighlight},
        LightCase{0x0000FF, clBtnHighlight},           // red 255
        LightCase{0x00FF00, clBtnHighlight},           // green 255
        LightCase{0xFF0000, clBtnHighlight},           // blue 255
        LightCase{rgb(64, 255, 0), clBtnHighlight},    // red already lit, then dropped
        LightCase{rgb(64, 128, 255), clBtnHighlight},
        LightCase{0x7F000080, 0x0000FF},               // bits above 23 are ignored
        LightCase{clWindowFrame, 0x000000},            // resolves to black first
        LightCase{clBtnHighlight, clBtnHighlight},     // resolves to white
        LightCase{0x8000000F, 0xFFFFFF},               // button face, grey 192
        LightCase{0x80000002, 0xFF0000},               // active caption, navy: 128 -> 255
        LightCase{0x80000010, 0xFFFFFF},               // button shadow, grey 128
        LightCase{0x800000FF, 0x000000}));             // unknown index resolves to black
// clang-format on

// Each channel is mapped on its own as long as none is 255, and the result is the highlight
// reference exactly when one is.
TEST(LightColor, ChannelsAreIndependentAndFullChannelGivesHighlight)
{
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    for (int i = 0; i < 20000; ++i) {
        const Color c = random() & 0xFFFFFF;
        SCOPED_TRACE("seed " + std::to_string(seed) + ", colour " + hex(c));
        const Color r = c & 0xFF;
        const Color g = c & 0xFF00;
        const Color b = c & 0xFF0000;
        const bool full = r == 0xFF || g == 0xFF00 || b == 0xFF0000;
        if (full) {
            ASSERT_EQ(hex(LightColor(c)), hex(clBtnHighlight));
        } else {
            ASSERT_EQ(hex(LightColor(c)), hex(LightColor(r) | LightColor(g) | LightColor(b)));
            ASSERT_FALSE(isSystemColor(LightColor(c)));
        }
    }
}

TEST(DefaultColors, SetsTheSixColoursAndTheirLightEdges)
{
    ColorScheme scheme;
    scheme.LightColors[0] = 0x123456; // no entry for the background: must stay as it was
    scheme.DefaultColors();
    const std::array<Color, 6> colors = {0x000000, 0x008000, 0x800080, 0x000080, 0x808000, 0x800000};
    const std::array<Color, 6> lights = {0x123456, 0x00FF00, 0xFF00FF, 0x0000FF, 0xFFFF00, 0xFF0000};
    EXPECT_EQ(scheme.Colors, colors);
    EXPECT_EQ(scheme.LightColors, lights);
    EXPECT_EQ(scheme.Colors[1], 32768u); // the decimal forms the settings file holds
    EXPECT_EQ(scheme.Colors[2], 8388736u);
    EXPECT_EQ(scheme.Colors[3], 128u);
    EXPECT_EQ(scheme.Colors[4], 8421376u);
    EXPECT_EQ(scheme.Colors[5], 8388608u);
}

TEST(DefaultColors, OverwritesAnEarlierScheme)
{
    ColorScheme fresh;
    fresh.DefaultColors();
    ColorScheme changed;
    changed.Colors = {0xFFFFFF, 0x0000FF, clWindowFrame, 1, 2, 3};
    changed.updateLightColors();
    changed.DefaultColors();
    EXPECT_EQ(changed, fresh);
}

TEST(UpdateLightColors, KeepsSystemColourReferencesAndSkipsBackground)
{
    ColorScheme scheme;
    scheme.Colors = {0xC0C0C0, 0x8000000F, 0x0000FF, 0x404040, clWindowFrame, 0x000081};
    scheme.updateLightColors();
    const std::array<Color, 6> lights = {0, 0xFFFFFF, clBtnHighlight, 0xBFBFBF, 0x000000, 0x000000};
    EXPECT_EQ(scheme.LightColors, lights);
    EXPECT_EQ(scheme.Colors[1], 0x8000000Fu); // the reference itself stays in the scheme
}

struct ResolveCase
{
    Color in;
    Color out;
};

class ResolveColorTest : public testing::TestWithParam<ResolveCase>
{
};

TEST_P(ResolveColorTest, GivesThePlainColour)
{
    EXPECT_EQ(hex(resolveColor(GetParam().in)), hex(GetParam().out));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, ResolveColorTest,
    testing::Values(
        ResolveCase{0x000000, 0x000000},
        ResolveCase{0x123456, 0x123456},
        ResolveCase{0x7F123456, 0x123456},     // stray high bits of a plain colour
        ResolveCase{clWindowFrame, 0x000000},  // window frame: black
        ResolveCase{clBtnHighlight, 0xFFFFFF}, // button highlight: white
        ResolveCase{0x8000000F, 0xC0C0C0},     // button face
        ResolveCase{0x80000010, 0x808080},     // button shadow
        ResolveCase{0x80000005, 0xFFFFFF},     // window
        ResolveCase{0x80000001, 0x808000},     // desktop, teal
        ResolveCase{0x80000106, 0x000000},     // only the low byte selects
        ResolveCase{0x8000011E, 0xC0C0C0},     // 30, last of the table
        ResolveCase{0x8000001F, 0x000000},     // 31, past the table
        ResolveCase{0x800000FF, 0x000000}));
// clang-format on

// The classic default desktop scheme, written out here on its own rather than read from the game's
// table, so that a slip in any entry shows. Index 25 names no colour and draws black, as does
// every index past 30.
TEST(ResolveColor, EveryIndexGivesTheClassicSchemeColour)
{
    const struct
    {
        const char *role;
        Color plain;
    } classic[] = {
        {"scroll bar", rgb(192, 192, 192)},
        {"desktop", rgb(0, 128, 128)},
        {"active caption", rgb(0, 0, 128)},
        {"inactive caption", rgb(128, 128, 128)},
        {"menu", rgb(192, 192, 192)},
        {"window", rgb(255, 255, 255)},
        {"window frame", rgb(0, 0, 0)},
        {"menu text", rgb(0, 0, 0)},
        {"window text", rgb(0, 0, 0)},
        {"caption text", rgb(255, 255, 255)},
        {"active border", rgb(192, 192, 192)},
        {"inactive border", rgb(192, 192, 192)},
        {"application workspace", rgb(128, 128, 128)},
        {"highlight", rgb(0, 0, 128)},
        {"highlight text", rgb(255, 255, 255)},
        {"button face", rgb(192, 192, 192)},
        {"button shadow", rgb(128, 128, 128)},
        {"grey text", rgb(128, 128, 128)},
        {"button text", rgb(0, 0, 0)},
        {"inactive caption text", rgb(192, 192, 192)},
        {"button highlight", rgb(255, 255, 255)},
        {"3D dark shadow", rgb(0, 0, 0)},
        {"3D light", rgb(223, 223, 223)},
        {"tooltip text", rgb(0, 0, 0)},
        {"tooltip background", rgb(255, 255, 225)},
        {"no colour", rgb(0, 0, 0)},
        {"hot-tracked item", rgb(0, 0, 128)},
        {"active caption gradient", rgb(16, 132, 208)},
        {"inactive caption gradient", rgb(181, 181, 181)},
        {"menu highlight", rgb(0, 0, 128)},
        {"menu bar", rgb(192, 192, 192)},
    };
    static_assert(std::size(classic) == 31);
    for (Color index = 0; index < 256; ++index) {
        const bool known = index < std::size(classic);
        SCOPED_TRACE(testing::Message()
                     << "index " << index << ": " << (known ? classic[index].role : "past the table"));
        EXPECT_EQ(hex(resolveColor(SystemColorBit | index)), hex(known ? classic[index].plain : 0));
    }
}

TEST(ResolveColor, EveryIndexOfTheTableIsPlain)
{
    for (Color index = 0; index < 256; ++index)
        EXPECT_FALSE(isSystemColor(resolveColor(SystemColorBit | index))) << index;
}

// A front end with a colour scheme of its own hands it over; from then on every system colour,
// on the board, in light edges and in the keyboard's mark, is the front end's.
TEST(SystemColors, ResolveThroughTheTableTheFrontEndSupplies)
{
    ASSERT_EQ(systemColors(), classicSystemColors());
    SystemColorTable table = classicSystemColors();
    table[6] = rgb(10, 20, 30); // window frame
    table[15] = rgb(64, 64, 64); // button face
    table[20] = 0x80000006; // a reference in the table resolves no further
    setSystemColors(table);
    const struct
    {
        Color in;
        Color out;
    } cases[] = {
        {clWindowFrame, rgb(10, 20, 30)},
        {0x8000000F, rgb(64, 64, 64)},
        {0x80000114, 0x000006}, // the low byte of the reference, taken as a plain colour
        {0x80000005, rgb(255, 255, 255)}, // as in the classic table
        {0x8000001F, 0}, // past the table
        {0x123456, 0x123456},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hex(resolveColor(c.in)), hex(c.out)) << hex(c.in);
    EXPECT_EQ(hex(LightColor(0x8000000F)), hex(rgb(191, 191, 191)));
    EXPECT_EQ(hex(LightColor(clWindowFrame)), hex(rgb(137, 147, 157)));
    setSystemColors(classicSystemColors());
    EXPECT_EQ(hex(resolveColor(clWindowFrame)), hex(0));
    EXPECT_EQ(hex(LightColor(0x8000000F)), hex(0xFFFFFF));
}

} // namespace

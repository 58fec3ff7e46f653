// Board colours: defaults, the light edge rule and the resolution of system colours.
#include "ColorScheme.h"

#include <cstddef>

namespace display {

namespace {

constexpr Color rgb(uint32_t r, uint32_t g, uint32_t b)
{
    return rgbColor(r, g, b);
}

// By system colour index. Settings files may hold any of these references, so every index
// resolves, not only the two the board itself uses.
constexpr SystemColorTable ClassicSystemColors = {
    rgb(192, 192, 192), //  0 scroll bar
    rgb(0, 128, 128), //  1 desktop
    rgb(0, 0, 128), //  2 active caption
    rgb(128, 128, 128), //  3 inactive caption
    rgb(192, 192, 192), //  4 menu
    rgb(255, 255, 255), //  5 window
    rgb(0, 0, 0), //  6 window frame
    rgb(0, 0, 0), //  7 menu text
    rgb(0, 0, 0), //  8 window text
    rgb(255, 255, 255), //  9 caption text
    rgb(192, 192, 192), // 10 active border
    rgb(192, 192, 192), // 11 inactive border
    rgb(128, 128, 128), // 12 application workspace
    rgb(0, 0, 128), // 13 highlight
    rgb(255, 255, 255), // 14 highlight text
    rgb(192, 192, 192), // 15 button face
    rgb(128, 128, 128), // 16 button shadow
    rgb(128, 128, 128), // 17 grey text
    rgb(0, 0, 0), // 18 button text
    rgb(192, 192, 192), // 19 inactive caption text
    rgb(255, 255, 255), // 20 button highlight
    rgb(0, 0, 0), // 21 3D dark shadow
    rgb(223, 223, 223), // 22 3D light
    rgb(0, 0, 0), // 23 tooltip text
    rgb(255, 255, 225), // 24 tooltip background
    rgb(0, 0, 0), // 25 unused
    rgb(0, 0, 128), // 26 hot-tracked item
    rgb(16, 132, 208), // 27 active caption gradient
    rgb(181, 181, 181), // 28 inactive caption gradient
    rgb(0, 0, 128), // 29 menu highlight
    rgb(192, 192, 192), // 30 menu bar
};

constexpr std::array<Color, 6> Defaults = {
    rgb(0, 0, 0), // background: black
    rgb(0, 128, 0), // dark green
    rgb(128, 0, 128), // purple
    rgb(128, 0, 0), // dark red
    rgb(0, 128, 128), // teal
    rgb(0, 0, 128), // navy
};

// Read by every drawing, written only by the front end on the user-interface thread.
SystemColorTable g_systemColors = ClassicSystemColors;

} // namespace

const SystemColorTable &classicSystemColors()
{
    return ClassicSystemColors;
}

void setSystemColors(const SystemColorTable &table)
{
    for (size_t i = 0; i < table.size(); ++i)
        g_systemColors[i] = table[i] & 0xFFFFFFu; // a reference to a reference would never end
}

const SystemColorTable &systemColors()
{
    return g_systemColors;
}

Color resolveColor(Color c)
{
    if (!isSystemColor(c))
        return c & 0xFFFFFFu;
    const uint32_t index = c & 0xFFu;
    // Only the low byte selects; an index past the table has no colour and draws black.
    return index < g_systemColors.size() ? g_systemColors[index] : 0;
}

Color LightColor(Color c)
{
    const Color plain = resolveColor(c);
    Color result = 0;
    for (int shift : {0, 8, 16}) {
        const uint32_t channel = (plain >> shift) & 0xFF;
        // A full channel cannot be brightened: the whole colour gives way to the system's
        // highlight, dropping what earlier channels already became.
        if (channel == 255)
            return clBtnHighlight;
        uint32_t lit = 0;
        if (channel == 192)
            lit = 255;
        else if (channel != 0)
            lit = (channel + 127) % 256; // wraps on purpose: bright channels get darker
        result |= lit << shift;
    }
    return result;
}

void ColorScheme::DefaultColors()
{
    Colors = Defaults;
    updateLightColors();
}

void ColorScheme::updateLightColors()
{
    for (int i = 1; i <= 5; ++i)
        LightColors[i] = LightColor(Colors[i]);
}

} // namespace display

// Board colours: the background, five cube colours and their light edge colours.
// A Color is 0x00BBGGRR for a plain colour; with the top bit set, its low byte names a system colour.
#pragma once

#include <QColor>

#include <array>
#include <cstdint>

namespace display {

using Color = uint32_t;

constexpr Color SystemColorBit = 0x80000000u;
constexpr Color clWindowFrame = 0x80000006u; // dark edges of cubes and swatches
constexpr Color clBtnHighlight = 0x80000014u; // light edge of a colour with a channel at 255

constexpr bool isSystemColor(Color c)
{
    return (c & SystemColorBit) != 0;
}

// The plain colour (0x00BBGGRR) that a colour draws as; system colours come from a fixed classic table.
Color resolveColor(Color c);
QColor toQColor(Color c);
Color fromQColor(const QColor &c);

// The light edge colour of a cube colour.
Color LightColor(Color c);

struct ColorScheme
{
    std::array<Color, 6> Colors{}; // [0] background, [1..5] cube colours
    std::array<Color, 6> LightColors{}; // [1..5] light edges; [0] unused

    void DefaultColors();
    void updateLightColors(); // LightColors[i] := LightColor(Colors[i]) for i = 1..5
    bool operator==(const ColorScheme &) const = default;
};

} // namespace display

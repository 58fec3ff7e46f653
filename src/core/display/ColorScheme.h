// Board colours: the background, five cube colours and their light edge colours, and the system
// colours a stored colour may refer to.
// A Color is 0x00BBGGRR for a plain colour; with the top bit set, its low byte names a system colour.
#pragma once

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

constexpr Color rgbColor(uint32_t red, uint32_t green, uint32_t blue)
{
    return red | (green << 8) | (blue << 16);
}

// The plain colours of system colour indices 0 to 30.
using SystemColorTable = std::array<Color, 31>;

// The classic default desktop scheme, which a front end without system colours of its own keeps.
const SystemColorTable &classicSystemColors();
// Every system colour resolves through `table` from now on; a front end whose platform has a
// colour scheme hands it over at start and whenever the player changes it. Plain colours only.
void setSystemColors(const SystemColorTable &table);
const SystemColorTable &systemColors();

// The plain colour (0x00BBGGRR) that a colour draws as; an index past the table draws black.
Color resolveColor(Color c);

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

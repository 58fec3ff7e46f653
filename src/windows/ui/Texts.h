// Every text the Windows game shows: the game's own table (UTF-8, game::texts), turned into the
// wide strings Windows takes while the program is compiled, so that each text is written once
// and the program holds only its wide form.
#pragma once

#include "../../core/game/Texts.h"

#include <array>
#include <cstddef>

namespace texts {

namespace detail {

// Reads the code point that starts at `s[i]` (well-formed UTF-8, as the table is) and moves past it.
template <size_t N>
constexpr char32_t next(const char (&s)[N], size_t &i)
{
    const auto byte = [&](size_t at) { return char32_t(static_cast<unsigned char>(s[at])); };
    const char32_t lead = byte(i);
    if (lead < 0x80)
        return (++i, lead);
    const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    char32_t c = lead & (0x3F >> more);
    for (int k = 1; k <= more; ++k)
        c = (c << 6) | (byte(i + size_t(k)) & 0x3F);
    i += size_t(more) + 1;
    return c;
}

// The UTF-16 units of the texts `s...`, one after the other, without their ends.
template <size_t... N>
constexpr size_t units(const char (&...s)[N])
{
    size_t count = 0;
    const auto one = [&](const auto &text) {
        for (size_t i = 0; text[i] != '\0';)
            count += next(text, i) > 0xFFFF ? 2 : 1;
    };
    (one(s), ...);
    return count;
}

// The texts `s...` joined as one wide string of `M` units, its end included.
template <size_t M, size_t... N>
constexpr std::array<wchar_t, M> widen(const char (&...s)[N])
{
    std::array<wchar_t, M> wide{};
    size_t at = 0;
    const auto one = [&](const auto &text) {
        for (size_t i = 0; text[i] != '\0';) {
            const char32_t c = next(text, i);
            if (c > 0xFFFF) {
                wide[at++] = wchar_t(0xD800 + ((c - 0x10000) >> 10));
                wide[at++] = wchar_t(0xDC00 + ((c - 0x10000) & 0x3FF));
            } else {
                wide[at++] = wchar_t(c);
            }
        }
    };
    (one(s), ...);
    return wide;
}

template <const auto &...S>
struct Wide
{
    static constexpr std::array<wchar_t, units(S...) + 1> text = widen<units(S...) + 1>(S...);
};

// What Windows' menus show after a command's name: the key that gives it.
inline constexpr char F5Key[] = "\tF5";
inline constexpr char EscKey[] = "\tEsc";

} // namespace detail

// The wide form of game::texts' `S...`, joined.
template <const auto &...S>
inline constexpr const wchar_t *wide = detail::Wide<S...>::text.data();

namespace g = game::texts;

inline constexpr const wchar_t *AppTitle = wide<g::AppTitle>;

inline constexpr const wchar_t *GameMenu = wide<g::GameMenu>;
inline constexpr const wchar_t *NewGame = wide<g::NewGame, detail::F5Key>;
inline constexpr const wchar_t *RecordsMI = wide<g::RecordsMI>;
inline constexpr const wchar_t *ExitMI = wide<g::ExitMI, detail::EscKey>;
inline constexpr const wchar_t *SettingsMenu = wide<g::SettingsMenu>;
inline constexpr const wchar_t *AnimMI = wide<g::AnimMI>;
inline constexpr const wchar_t *KonturMI = wide<g::KonturMI>;
inline constexpr const wchar_t *SoundMI = wide<g::SoundMI>;
inline constexpr const wchar_t *ColoMI = wide<g::ColoMI>;
inline constexpr const wchar_t *HelpMenu = wide<g::HelpMenu>;
inline constexpr const wchar_t *AboutMI = wide<g::AboutMI>;

inline constexpr const wchar_t *GameOver = wide<g::GameOver>;

inline constexpr const wchar_t *LeaderCaption = wide<g::LeaderCaption>;

inline constexpr const wchar_t *ColorCaption = wide<g::ColorCaption>;
inline constexpr const wchar_t *ColorOk = wide<g::ColorOk>;
inline constexpr const wchar_t *ColorCancel = wide<g::ColorCancel>;
inline constexpr const wchar_t *ColorDefaults = wide<g::ColorDefaults>;
inline constexpr const wchar_t *BackgroundSwatch = wide<g::BackgroundSwatch>;
inline constexpr const wchar_t *CubeSwatch = wide<g::CubeSwatch>; // followed by the colour's number

inline constexpr const wchar_t *AboutCaption = wide<g::AboutCaption>;
inline constexpr const wchar_t *AboutTitle = wide<g::AboutTitle>;
inline constexpr const wchar_t *AboutCredit1 = wide<g::AboutCredit1>;
inline constexpr const wchar_t *AboutCredit2 = wide<g::AboutCredit2>;

inline constexpr const wchar_t *NoWindow = wide<g::NoWindow>;
inline constexpr const wchar_t *NoSmallWindow = wide<g::NoSmallWindow>;

} // namespace texts

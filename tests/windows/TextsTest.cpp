// The Windows game's texts are the game's own table, made wide while compiling: each reads back
// as the table's UTF-8, the keys the menu shows after a command's name included.
#include "Texts.h"
#include "Window.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One of each length of UTF-8 sequence, and a character beyond the first 65536, which takes two
// UTF-16 units.
inline constexpr char Mixed[] = "aЁ€\xF0\x9F\x8E\xB2z";
inline constexpr char Tail[] = "!";

} // namespace

TEST(WindowsTexts, AreTheTablesTextsMadeWide)
{
    namespace g = game::texts;
    struct Case
    {
        const wchar_t *wide;
        std::string utf8;
    };
    const Case cases[] = {
        {texts::AppTitle, g::AppTitle},
        {texts::GameMenu, g::GameMenu},
        {texts::NewGame, std::string(g::NewGame) + "\tF5"},
        {texts::RecordsMI, g::RecordsMI},
        {texts::ExitMI, std::string(g::ExitMI) + "\tEsc"},
        {texts::SettingsMenu, g::SettingsMenu},
        {texts::AnimMI, g::AnimMI},
        {texts::KonturMI, g::KonturMI},
        {texts::SoundMI, g::SoundMI},
        {texts::ColoMI, g::ColoMI},
        {texts::HelpMenu, g::HelpMenu},
        {texts::AboutMI, g::AboutMI},
        {texts::GameOver, g::GameOver},
        {texts::LeaderCaption, g::LeaderCaption},
        {texts::ColorCaption, g::ColorCaption},
        {texts::ColorOk, g::ColorOk},
        {texts::ColorCancel, g::ColorCancel},
        {texts::ColorDefaults, g::ColorDefaults},
        {texts::BackgroundSwatch, g::BackgroundSwatch},
        {texts::CubeSwatch, g::CubeSwatch},
        {texts::AboutCaption, g::AboutCaption},
        {texts::AboutTitle, g::AboutTitle},
        {texts::AboutCredit1, g::AboutCredit1},
        {texts::AboutCredit2, g::AboutCredit2},
        {texts::NoWindow, g::NoWindow},
        {texts::NoSmallWindow, g::NoSmallWindow},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(win::narrow(c.wide), c.utf8);
        EXPECT_EQ(std::wstring(c.wide), win::widen(c.utf8)) << "not as the system widens it";
    }
}

TEST(WindowsTexts, TheConversionTakesEveryLengthOfSequence)
{
    constexpr const wchar_t *wide = texts::wide<Mixed, Tail>;
    static_assert(texts::detail::units(Mixed) == 6, "a, Ё, €, two units for the die, z");
    const std::wstring want = {L'a', wchar_t(0x401), wchar_t(0x20AC), wchar_t(0xD83C), wchar_t(0xDFB2), L'z', L'!'};
    EXPECT_EQ(std::wstring(wide), want);
    EXPECT_EQ(win::narrow(wide), std::string(Mixed) + Tail);
}

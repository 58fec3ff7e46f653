// The small windows' font as the game makes it, under Wine: the face it gets, that this face
// holds every Cyrillic letter the windows show, that its size is the asked one times the scale, and
// how a window's fonts are made anew at each factor and freed.
#include "Texts.h"
#include "Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Font
{
public:
    Font(int pixels, int scale) : m_dc(CreateCompatibleDC(nullptr)), m_font(win::makeFont(pixels, scale))
    {
        m_old = SelectObject(m_dc, m_font);
    }
    ~Font()
    {
        SelectObject(m_dc, m_old);
        DeleteObject(m_font);
        DeleteDC(m_dc);
    }
    HDC dc() const { return m_dc; }

private:
    HDC m_dc;
    HFONT m_font;
    HGDIOBJ m_old = nullptr;
};

// Every text of the small windows, and the whole Russian alphabet a name may hold.
std::vector<std::wstring> shownTexts()
{
    std::wstring alphabet;
    for (wchar_t c = 0x410; c <= 0x44F; ++c)
        alphabet += c;
    alphabet += L"Ёё";
    return {texts::LeaderCaption, texts::ColorOk,     texts::ColorCancel,  texts::ColorDefaults,
            texts::BackgroundSwatch, texts::CubeSwatch, texts::AboutTitle, texts::AboutCredit1,
            texts::AboutCredit2, L"пусто", alphabet};
}

} // namespace

TEST(SmallWindowFont, IsTahomaWithItsCyrillicAtEveryScale)
{
    for (const int scale : {1, 2, 3}) {
        for (const int pixels : {11, 13, 16}) {
            SCOPED_TRACE(testing::Message() << pixels << " pixels at scale " << scale);
            Font font(pixels, scale);
            wchar_t face[LF_FACESIZE] = {};
            ASSERT_GT(GetTextFaceW(font.dc(), LF_FACESIZE, face), 0);
            EXPECT_STREQ(face, win::FontFace);
            TEXTMETRICW metrics = {};
            ASSERT_TRUE(GetTextMetricsW(font.dc(), &metrics));
            EXPECT_EQ(metrics.tmCharSet, RUSSIAN_CHARSET);
            EXPECT_TRUE(metrics.tmPitchAndFamily & TMPF_TRUETYPE) << "not a TrueType face";
            // The character height asked for, grown with the window.
            EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, pixels * scale);
            for (const std::wstring &text : shownTexts()) {
                std::vector<WORD> glyphs(text.size());
                ASSERT_EQ(GetGlyphIndicesW(font.dc(), text.c_str(), int(text.size()), glyphs.data(),
                                           GGI_MARK_NONEXISTING_GLYPHS),
                          DWORD(text.size()));
                for (size_t i = 0; i < text.size(); ++i)
                    EXPECT_NE(glyphs[i], 0xFFFF) << "no glyph for U+" << std::hex << unsigned(text[i]);
            }
            // The face says it covers the Russian alphabet, А to я and Ё, ё.
            const DWORD size = GetFontUnicodeRanges(font.dc(), nullptr);
            ASSERT_GT(size, 0u);
            std::vector<char> bytes(size);
            auto *set = reinterpret_cast<GLYPHSET *>(bytes.data());
            set->cbThis = size;
            ASSERT_EQ(GetFontUnicodeRanges(font.dc(), set), size);
            const std::wstring alphabet = shownTexts().back();
            for (const wchar_t c : alphabet) {
                bool covered = false;
                for (DWORD r = 0; r < set->cRanges; ++r)
                    covered = covered
                        || (c >= set->ranges[r].wcLow && c < set->ranges[r].wcLow + set->ranges[r].cGlyphs);
                EXPECT_TRUE(covered) << "U+" << std::hex << unsigned(c) << " outside the face's ranges";
            }
        }
    }
}

namespace {

int heightOf(HFONT font)
{
    LOGFONTW logical = {};
    return GetObjectW(font, sizeof logical, &logical) == sizeof logical ? -logical.lfHeight : 0;
}

} // namespace

// A small window's fonts: each at its size times the window's factor, made anew when the factor
// changes, the control that writes with the first one given the new one, the old ones freed.
TEST(SmallWindowFont, OwnerMakesEachSizeAtTheFactorAndFreesTheOld)
{
    const HWND box = CreateWindowExW(0, L"EDIT", L"", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(box, nullptr);
    HFONT old[2] = {};
    {
        win::Fonts two(11, 16);
        win::Fonts one(13);
        EXPECT_EQ(two[0], nullptr) << "made before make()";
        for (const int scale : {1, 3, 2}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale);
            const HFONT before[2] = {two[0], two[1]};
            two.make(scale, box);
            one.make(scale);
            EXPECT_EQ(heightOf(two[0]), 11 * scale);
            EXPECT_EQ(heightOf(two[1]), 16 * scale);
            EXPECT_EQ(heightOf(one[0]), 13 * scale);
            EXPECT_EQ(one[1], nullptr) << "a second font nobody asked for";
            EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)), two[0]);
            for (const HFONT font : before) {
                if (font) {
                    EXPECT_EQ(GetObjectType(font), 0u) << "the font of the factor before is still there";
                }
            }
        }
        old[0] = two[0];
        old[1] = one[0];
    }
    for (const HFONT font : old)
        EXPECT_EQ(GetObjectType(font), 0u) << "a font outlived its owner";
    DestroyWindow(box);
}

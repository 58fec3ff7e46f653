// The small windows' font as the game makes it, under Wine: the face it gets, that this face
// holds every Cyrillic letter the windows show, and that its size is the asked one times the scale.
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

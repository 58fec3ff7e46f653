// Our windows-1251 table: the round trip of every byte, the Russian alphabet, and one '?' for each
// character it cannot hold, from UTF-8 text well-formed or not.
#include "Cp1251.h"
#include "TestText.h"
#include "Utf8.h"

#include <gtest/gtest.h>

using namespace store;

namespace {

// Includes the zero byte, which std::string holds like any other.
std::string allBytes()
{
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        bytes += char(b);
    return bytes;
}

TEST(Cp1251, EveryByteSurvivesDecodeAndEncode)
{
    // Compared as hex, so a failure shows which byte changed even where it is unprintable.
    EXPECT_EQ(storetest::hex(toCp1251(fromCp1251(allBytes()))), storetest::hex(allBytes()));
    // Every byte has to become exactly one character.
    EXPECT_EQ(codePointCount(fromCp1251(allBytes())), 256u);
}

TEST(Cp1251, DecodesToTheCharactersOfTheCodePage)
{
    EXPECT_EQ(fromCp1251("\xC0\xDF\xE0\xFF\xA8\xB8"), "АЯаяЁё");
    EXPECT_EQ(fromCp1251("\xEF\xF3\xF1\xF2\xEE"), "пусто");
    EXPECT_EQ(fromCp1251("\x88\xB9\x96\xA0"), "€№–\u00A0");
    EXPECT_EQ(fromCp1251("\x98"), "\u0098"); // unassigned: kept as the control character of that number
    // The length is given because a plain literal would end at the zero byte.
    EXPECT_EQ(fromCp1251(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(Cp1251, EncodesTheRussianAlphabet)
{
    EXPECT_EQ(toCp1251("АЯаяЁё"), "\xC0\xDF\xE0\xFF\xA8\xB8");
    EXPECT_EQ(toCp1251("пусто"), "\xEF\xF3\xF1\xF2\xEE");
    // These 64 code points run from А to я. Ё and ё lie outside the range, so the first check
    // covers them.
    for (char32_t c = 0x0410; c <= 0x044F; ++c) {
        std::string letter;
        appendUtf8(letter, c);
        EXPECT_EQ(toCp1251(letter), storetest::cp1251(letter)) << letter;
    }
}

TEST(Cp1251, PutsOneQuestionMarkForEachCharacterItCannotHold)
{
    EXPECT_EQ(toCp1251("é漢\U0001F600z"), "???z");
    // A valid but unfinished start such as E2 82 counts as one character. In ED A0 80 no byte can
    // join another, so each gives its own '?'. The literals are split because a hex escape would
    // take the following letter as a digit.
    const struct
    {
        const char *what;
        std::string utf8;
        const char *cp1251;
    } broken[] = {
        {"an encoded surrogate, then a letter and a stray continuation byte",
         "\xED\xA0\x80"
         "a\x80",
         "???a?"},
        {"a sequence cut short before a letter",
         "\xE2\x82"
         "a",
         "?a"},
        {"an overlong slash", "\xC0\xAF", "??"},
        {"a byte that starts nothing",
         "\xFF"
         "b",
         "?b"},
        {"a sequence cut at the end", "c\xF0\x9F\x98", "c?"},
    };
    for (const auto &c : broken) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(toCp1251(c.utf8), c.cp1251);
    }
}

} // namespace

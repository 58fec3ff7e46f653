// Our windows-1251 table against the system's codec, and the round trip of every byte.
#include "Cp1251.h"
#include "StoreTestSupport.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

using namespace store;

namespace {

QByteArray allBytes()
{
    QByteArray bytes;
    // The counter is an int because an 8-bit one would wrap at 255 and never end the loop; byte b
    // lands at index b.
    for (int b = 0; b < 256; ++b)
        bytes += char(b);
    return bytes;
}

TEST(Cp1251, DecodesLikeTheSystemCodec)
{
    QStringDecoder system("windows-1251");
    if (!system.isValid())
        GTEST_SKIP() << "this Qt has no windows-1251 codec to compare with";
    EXPECT_EQ(fromCp1251(allBytes()), system.decode(allBytes()));
}

// This holds only while no two bytes decode to the same character, unassigned byte 0x98 included.
TEST(Cp1251, EveryByteSurvivesDecodeAndEncode)
{
    EXPECT_EQ(toCp1251(fromCp1251(allBytes())), allBytes());
}

TEST(Cp1251, EncodesTheRussianAlphabet)
{
    EXPECT_EQ(toCp1251(u"АЯаяЁё"), QByteArray("\xC0\xDF\xE0\xFF\xA8\xB8"));
    EXPECT_EQ(toCp1251(u"пусто"), QByteArray("\xEF\xF3\xF1\xF2\xEE"));
}

TEST(Cp1251, PutsOneQuestionMarkForEachCharacterItCannotHold)
{
    // The emoji takes two UTF-16 units yet gives one mark, so a surrogate pair has to be consumed
    // whole.
    EXPECT_EQ(toCp1251(QStringLiteral("é漢\U0001F600z")), QByteArray("???z"));
    const char16_t loneSurrogates[] = {0xD800, u'a', 0xDC00};
    EXPECT_EQ(toCp1251(QStringView(loneSurrogates, 3)), QByteArray("?a?"));
}

} // namespace

// Our windows-1251 table against the system's codec, and names from Qt's strings as the Qt windows
// hand them over.
#include "Cp1251.h"
#include "FilesTestSupport.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

using namespace store;

namespace {

QByteArray allBytes()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes += char(b);
    return bytes;
}

TEST(Cp1251, DecodesLikeTheSystemCodec)
{
    QStringDecoder system("windows-1251");
    if (!system.isValid())
        GTEST_SKIP() << "this Qt has no windows-1251 codec to compare with";
    EXPECT_EQ(QString::fromStdString(fromCp1251(allBytes().toStdString())), system.decode(allBytes()));
}

// A name box may hold half a surrogate pair: each half is one character the code page cannot hold.
TEST(Cp1251, PutsOneQuestionMarkForEachCharacterOfAQtString)
{
    EXPECT_EQ(toCp1251(QStringLiteral("é漢\U0001F600z").toStdString()), "???z");
    const char16_t loneSurrogates[] = {0xD800, u'a', 0xDC00};
    EXPECT_EQ(toCp1251(QStringView(loneSurrogates, 3).toString().toStdString()), "?a?");
    // The system's codec agrees on what it can encode.
    EXPECT_EQ(toCp1251(QStringLiteral("Ёжик №1").toStdString()),
              filestest::cp1251(QStringLiteral("Ёжик №1")).toStdString());
}

} // namespace

// The eleven settings keys: fallbacks key by key, colours as signed numbers, and write-read round trips.
#include "Settings.h"
#include "StoreTestSupport.h"

#include <gtest/gtest.h>

#include <random>

using namespace store;
using storetest::cp1251;

namespace {

// Handed to readSettings() as the fallbacks; the entry at an index stands in when the colour key
// of that number is missing or is not a number.
constexpr std::array<uint32_t, 6> DefaultColors
    = {0x000000, 0x008000, 0x800080, 0x000080, 0x808000, 0x800000};

TEST(Settings, AFileOfColoursOnlyTicksEveryOptionAndPutsTheWindowAtZero)
{
    const IniDocument doc = IniDocument::parse(cp1251(QStringLiteral("[Цвета]\r\n"
                                                                     "Цвет0=255\r\n"
                                                                     "Цвет3=-2147483628\r\n"
                                                                     "Цвет5=nonsense\r\n")));
    // Colours 0 and 3 come from the file, 5 falls back because its text is no number, and 1, 2 and
    // 4 because their keys are missing. -2147483628 plus 2^32 is 0x80000014.
    Settings expected;
    expected.animation = true;
    expected.blocks = true; // ticked here, though a run without any file starts without it
    expected.sound = true;
    expected.x = 0;
    expected.y = 0;
    expected.colors = {255, 0x008000, 0x800080, 0x80000014, 0x808000, 0x800000};
    EXPECT_EQ(readSettings(doc, DefaultColors), expected);
}

TEST(Settings, AnEmptyDocumentGivesEveryFallback)
{
    // These values differ from DefaultColors to show that the colour fallbacks are whatever the
    // caller passes in, high bit included, and not a table built into the reader.
    const std::array<uint32_t, 6> current = {7, 6, 5, 4, 3, 0x80000006};
    Settings expected;
    expected.blocks = true;
    expected.x = 0;
    expected.y = 0;
    expected.colors = current;
    EXPECT_EQ(readSettings(IniDocument(), current), expected);
}

TEST(Settings, ReadsEachKeyFromItsOwnSection)
{
    // Section names match whatever their case, "[цвета]" included, and numbers may be hexadecimal
    // with "$" or "0x": $10 is 16. Any value but zero ticks an option, so 2 counts as on.
    const IniDocument doc
        = IniDocument::parse(cp1251(QStringLiteral("[Настройка]\r\n"
                                                   "Анимация=0\r\n"
                                                   "Блоки=2\r\n"
                                                   "Звук=0\r\n"
                                                   "X=99\r\n" // in the wrong section: not the window position
                                                   "[Позиция]\r\n"
                                                   "X=-100\r\n"
                                                   "Y=$10\r\n"
                                                   "[цвета]\r\n"
                                                   "цвет1=0x0000FF\r\n")));
    const Settings settings = readSettings(doc, DefaultColors);
    EXPECT_FALSE(settings.animation);
    EXPECT_TRUE(settings.blocks);
    EXPECT_FALSE(settings.sound);
    EXPECT_EQ(settings.x, -100);
    EXPECT_EQ(settings.y, 16);
    EXPECT_EQ(settings.colors[1], 0x0000FFu);
    EXPECT_EQ(settings.colors[0], DefaultColors[0]);
}

TEST(Settings, SystemColourIsWrittenNegativeAndReadBackToTheSameBits)
{
    Settings settings;
    // The values sit around the sign bit: 0x7FFFFFFF is the largest written as positive, and from
    // 0x80000000 up 2^32 is taken off, so 0xFFFFFFFF becomes -1.
    settings.colors = {0x80000014, 0x80000006, 0xFFFFFFFF, 0x80000000, 0x7FFFFFFF, 0};
    IniDocument doc;
    writeSettings(doc, settings);
    EXPECT_EQ(doc.value(u"Цвета", u"Цвет0"), QStringLiteral("-2147483628"));
    EXPECT_EQ(doc.value(u"Цвета", u"Цвет1"), QStringLiteral("-2147483642"));
    EXPECT_EQ(doc.value(u"Цвета", u"Цвет2"), QStringLiteral("-1"));
    EXPECT_EQ(doc.value(u"Цвета", u"Цвет3"), QStringLiteral("-2147483648"));
    EXPECT_EQ(doc.value(u"Цвета", u"Цвет4"), QStringLiteral("2147483647"));
    // Going through the serialized bytes checks the text as a later start would read it, not just
    // the document in memory.
    EXPECT_EQ(readSettings(IniDocument::parse(doc.serialize()), DefaultColors).colors, settings.colors);
}

TEST(Settings, UntickedSoundStaysOffAfterASecondStart)
{
    Settings first;
    // A missing sound key reads as ticked, so the unticked state has to be written out; leaving
    // the key away would switch the sound on again.
    first.sound = false;
    IniDocument doc;
    writeSettings(doc, first);
    EXPECT_FALSE(readSettings(IniDocument::parse(doc.serialize()), DefaultColors).sound);
}

TEST(Settings, WriteThenReadGivesBackAnySettings)
{
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // The starting files hold what can mislead a writer: a section called x, blanks around a key,
    // junk or empty values, a section name in capitals and a doubled key. For the doubled x,
    // writing and reading must settle on the same line.
    const QByteArray starts[] = {
        QByteArray(),
        cp1251(QStringLiteral("[Цвета]\nЦвет2=1\n[x]\ny=1\n[Позиция]\r\nY = junk \r\n\r\n")),
        cp1251(QStringLiteral("  [ПОЗИЦИЯ]\nx=5\nx=6\n[Настройка]\nБлоки=\n")),
    };
    for (int round = 0; round < 200; ++round) {
        Settings settings;
        settings.animation = random() & 1;
        settings.blocks = random() & 1;
        settings.sound = random() & 1;
        settings.x = int32_t(random());
        settings.y = int32_t(random());
        for (uint32_t &c : settings.colors)
            c = uint32_t(random());
        for (const QByteArray &start : starts) {
            // Each start is parsed anew in every round, so no values from an earlier write are
            // left to hide a key that was not written.
            IniDocument doc = IniDocument::parse(start);
            writeSettings(doc, settings);
            const QByteArray once = doc.serialize();
            // The colour fallbacks are all zero here, so a colour left out of the file would come
            // back as 0 and not match its random value. The file's text is printed on failure.
            ASSERT_EQ(readSettings(IniDocument::parse(once), {}), settings) << once.toStdString();
            // A second write changes values in place and adds no line.
            writeSettings(doc, settings);
            ASSERT_EQ(doc.serialize(), once);
        }
    }
}

} // namespace

// The eleven settings keys: fallbacks key by key, colours as signed numbers, write-read round
// trips, and the settings loaded from and saved to their place.
#include "Settings.h"
#include "MemoryFiles.h"
#include "TestText.h"

#include <gtest/gtest.h>

#include <random>

using namespace store;
using storetest::cp1251;
using storetest::hex;
using storetest::MemoryFiles;

namespace {

constexpr std::array<uint32_t, 6> DefaultColors
    = {0x000000, 0x008000, 0x800080, 0x000080, 0x808000, 0x800000};

TEST(Settings, AFileOfColoursOnlyTicksEveryOptionAndPutsTheWindowAtZero)
{
    const IniDocument doc = IniDocument::parse(cp1251("[Цвета]\r\n"
                                                      "Цвет0=255\r\n"
                                                      "Цвет3=-2147483628\r\n"
                                                      "Цвет5=nonsense\r\n"));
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
    const IniDocument doc
        = IniDocument::parse(cp1251("[Настройка]\r\n"
                                    "Анимация=0\r\n"
                                    "Блоки=2\r\n"
                                    "Звук=0\r\n"
                                    "X=99\r\n" // in the wrong section: not the window position
                                    "[Позиция]\r\n"
                                    "X=-100\r\n"
                                    "Y=$10\r\n"
                                    "[цвета]\r\n"
                                    "цвет1=0x0000FF\r\n"));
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
    settings.colors = {0x80000014, 0x80000006, 0xFFFFFFFF, 0x80000000, 0x7FFFFFFF, 0};
    IniDocument doc;
    writeSettings(doc, settings);
    EXPECT_EQ(doc.value("Цвета", "Цвет0"), "-2147483628");
    EXPECT_EQ(doc.value("Цвета", "Цвет1"), "-2147483642");
    EXPECT_EQ(doc.value("Цвета", "Цвет2"), "-1");
    EXPECT_EQ(doc.value("Цвета", "Цвет3"), "-2147483648");
    EXPECT_EQ(doc.value("Цвета", "Цвет4"), "2147483647");
    EXPECT_EQ(readSettings(IniDocument::parse(doc.serialize()), DefaultColors).colors, settings.colors);
}

TEST(Settings, UntickedSoundStaysOffAfterASecondStart)
{
    Settings first;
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
    const std::string starts[] = {
        std::string(),
        cp1251("[Цвета]\nЦвет2=1\n[x]\ny=1\n[Позиция]\r\nY = junk \r\n\r\n"),
        cp1251("  [ПОЗИЦИЯ]\nx=5\nx=6\n[Настройка]\nБлоки=\n"),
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
        for (const std::string &start : starts) {
            IniDocument doc = IniDocument::parse(start);
            writeSettings(doc, settings);
            const std::string once = doc.serialize();
            ASSERT_EQ(readSettings(IniDocument::parse(once), {}), settings) << once;
            // A second write changes values in place and adds no line.
            writeSettings(doc, settings);
            ASSERT_EQ(doc.serialize(), once);
        }
    }
}

// The file the place reads from: the player's own, else the shipped one; nothing when neither
// is a plain file, and then the game keeps the options it was made with.
TEST(SettingsFiles, LoadReadsTheFileItsPlaceReadsFrom)
{
    const FilePlace place{"config/Grimzy.ini", "shipped/Grimzy.ini"};
    const std::string ownSettings = cp1251("[Позиция]\r\nX=1\r\n");
    const std::string shippedSettings = cp1251("[Позиция]\r\nX=2\r\n");
    const struct
    {
        const char *what;
        std::optional<FileKind> own;
        bool shipped;
        std::optional<int32_t> x;
    } cases[] = {
        {"neither", std::nullopt, false, std::nullopt},
        {"the shipped one", std::nullopt, true, 2},
        {"both", FileKind::File, true, 1},
        {"a folder of the player's", FileKind::Other, true, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        MemoryFiles files;
        if (c.own)
            files.entries[place.path] = {*c.own, ownSettings};
        if (c.shipped)
            files.put(place.fallback, shippedSettings);
        const std::optional<Settings> settings = loadSettings(files, place, DefaultColors);
        EXPECT_EQ(settings.has_value(), c.x.has_value());
        if (settings && c.x) {
            EXPECT_EQ(settings->x, *c.x);
            EXPECT_EQ(settings->colors, DefaultColors);
        }
    }
}

// The eleven keys go into the player's file, read first from the shipped one, whose other lines
// come along; the shipped file stays.
TEST(SettingsFiles, SaveWritesThePlayersFileKeepingTheOtherLines)
{
    MemoryFiles files;
    const FilePlace place{"config/Grimzy.ini", "shipped/Grimzy.ini"};
    const std::string shipped = cp1251("[Чужое]\r\nКлюч=значение\r\n");
    files.put(place.fallback, shipped);
    Settings settings;
    settings.sound = false;
    settings.colors = DefaultColors;
    saveSettings(files, place, settings);
    IniDocument expected = IniDocument::parse(shipped);
    writeSettings(expected, settings);
    EXPECT_EQ(files.bytesAt(place.path), expected.serialize());
    EXPECT_EQ(files.bytesAt(place.fallback), shipped);
    EXPECT_EQ(loadSettings(files, place, {}), settings);
}

// A file the player edited in Notepad, which saves UTF-8 with its mark: the settings are read from
// it, and the close writes it back in windows-1251 without the mark, each value on its own line
// and each section once; the player's other lines stay, in windows-1251.
TEST(SettingsFiles, AFileSavedAsUtf8WithItsMarkIsReadAndWrittenBackInWindows1251)
{
    const auto file = [](const char *sound, const char *x, const char *colour5) {
        return std::string("; Правлено в Блокноте\r\n"
                           "[Настройка]\r\n"
                           "Анимация=0\r\n"
                           "Блоки=1\r\n"
                           "Звук=")
            + sound
            + "\r\n"
              "[Позиция]\r\n"
              "X="
            + x
            + "\r\n"
              "Y=-12\r\n"
              "[Цвета]\r\n"
              "Цвет0=255\r\n"
              "Цвет1=0\r\n"
              "Цвет2=0\r\n"
              "Цвет3=0\r\n"
              "Цвет4=0\r\n"
              "Цвет5="
            + colour5
            + "\r\n"
              "[Чужое]\r\n"
              "Ключ=значение\r\n";
    };
    const FilePlace place{"game/Grimzy.ini", {}};
    MemoryFiles files;
    files.put(place.path, "\xEF\xBB\xBF" + file("0", "321", "$8000"));

    const std::optional<Settings> read = loadSettings(files, place, DefaultColors);
    ASSERT_TRUE(read.has_value());
    Settings expected;
    expected.animation = false;
    expected.blocks = true;
    expected.sound = false;
    expected.x = 321;
    expected.y = -12;
    expected.colors = {255, 0, 0, 0, 0, 0x8000};
    EXPECT_EQ(*read, expected);

    Settings closing = expected;
    closing.sound = true;
    closing.x = 400;
    saveSettings(files, place, closing);
    EXPECT_EQ(hex(files.bytesAt(place.path).value_or("")), hex(cp1251(file("1", "400", "32768"))));
    EXPECT_EQ(loadSettings(files, place, DefaultColors), closing);
}

} // namespace

// The settings file's text: value forms, name matching, the lines kept, the writer's layout and
// failed writes.
#include "IniFile.h"
#include "Settings.h"
#include "StoreTestSupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <climits>
#include <sys/stat.h>

using namespace store;
using storetest::cp1251;
using storetest::readAll;
using storetest::writeAll;

namespace {

struct IntegerCase
{
    // UTF-16 rather than plain char, because some cases hold digits from outside ASCII.
    const char16_t *text;
    std::optional<int32_t> expected;
};

// A sign goes with decimal only, and hex takes one of the prefixes $, x, X, 0x or 0X. Hex is read
// as a 32-bit pattern, so $FFFFFFFF is -1 while decimal 2147483648 is out of range. Leading zeros
// do not count towards the width: $000000000FF has eleven digits and is still 255. Blanks may lead
// but not follow.
TEST(ParseIniInteger, AcceptsExactlyTheDecimalAndHexForms)
{
    const IntegerCase cases[] = {
        {u"255", 255},
        {u"$FF", 255},
        {u"x0FF", 255},
        {u"XFF", 255},
        {u"0xFF", 255},
        {u"0XFF", 255},
        {u"$fF", 255},
        {u"$000000000FF", 255},
        {u"-5", -5},
        {u"+5", 5},
        {u"0", 0},
        {u"-0", 0},
        {u"007", 7},
        {u"2147483647", INT32_MAX},
        {u"-2147483648", INT32_MIN},
        {u"$FFFFFFFF", -1},
        {u"$80000014", int32_t(0x80000014u)},
        {u"0x0", 0},
        {u"   7", 7},
        {u"\t 7", 7},
        {u"  $10", 16},
        // Everything else is rejected, so that the caller's fallback applies.
        {u"", std::nullopt},
        {u"   ", std::nullopt},
        {u"-$5", std::nullopt},
        {u"+$5", std::nullopt},
        {u"-0x5", std::nullopt},
        {u"5a", std::nullopt},
        {u"7 ", std::nullopt},
        {u"2147483648", std::nullopt},
        {u"-2147483649", std::nullopt},
        {u"99999999999999999999", std::nullopt},
        {u"$100000000", std::nullopt},
        {u"0x", std::nullopt},
        {u"$", std::nullopt},
        {u"x", std::nullopt},
        {u"+", std::nullopt},
        {u"-", std::nullopt},
        {u"+-5", std::nullopt},
        {u"$G", std::nullopt},
        {u"$ 5", std::nullopt},
        {u"0x-5", std::nullopt},
        {u"0$5", std::nullopt},
        {u"5.0", std::nullopt},
        {u"1e3", std::nullopt},
        {u"\u0663", std::nullopt}, // ARABIC-INDIC DIGIT THREE: digits are ASCII only
        {u"\uFF15", std::nullopt}, // FULLWIDTH DIGIT FIVE
    };
    for (const IntegerCase &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(parseIniInteger(text), c.expected);
    }
}

TEST(ParseIniInteger, ReadsBackEveryWrittenNumber)
{
    // The writer's decimal form and the hex forms of the same 32-bit pattern, over the edges
    // and a spread of values between.
    std::vector<int32_t> values = {0, 1, -1, INT32_MAX, INT32_MIN, INT32_MIN + 1, 255, -255};
    // The step is 16843009, or 0x01010101, and 255 steps cover exactly 4294967295, so the loop
    // starts at INT32_MIN and its last value is INT32_MAX. The counter is 64 bits wide because the
    // step after that would overflow an int32_t.
    for (int64_t v = INT32_MIN; v <= INT32_MAX; v += 65537 * 257)
        values.push_back(int32_t(v));
    for (const int32_t v : values) {
        SCOPED_TRACE(v);
        EXPECT_EQ(parseIniInteger(QString::number(v)), v);
        // The cast gives the bit pattern of a negative number: -1 becomes ffffffff, which has to
        // read back as -1.
        const QString hex = QString::number(uint32_t(v), 16);
        EXPECT_EQ(parseIniInteger(u'$' + hex), v);
        // Upper-case digits after 0X here, lower-case ones after $ above, so both letter cases go
        // through the hex reader.
        EXPECT_EQ(parseIniInteger(QStringLiteral("0X") + hex.toUpper()), v);
    }
}

struct ReadCase
{
    const char *line; // the key's line as in the file, ASCII
    int32_t expected;
};

TEST(IniDocument, ReadIntegerTakesTheFallbackForAnyOtherText)
{
    // No readable case below has the value 42, so a result of 42 can only be the fallback.
    constexpr int32_t fallback = 42;
    const ReadCase cases[] = {
        {"K=255", 255},
        {"K=$FF", 255},
        {"K=x0FF", 255},
        {"K=0xFF", 255},
        {"K=0XFF", 255},
        {"K=-5", -5},
        {"K=+5", 5},
        {"K=-$5", fallback},
        {"K=5a", fallback},
        {"K=2147483648", fallback},
        {"K=", fallback},
        {"K=0x", fallback}, // two characters: no "$" made of it, and no digits after "0x"
        {"K=0x0", 0},
        {"K=0x$5", fallback}, // becomes "$$5"
        {"K = 7 ", 7}, // blanks around the value are not part of it
        {"K=\t0x10\t", 16},
        {"K=\"5\"", fallback}, // quotes are text like any other
        {"K=$FFFFFFFF", -1},
        {"Other=5", fallback},
        {"K", fallback}, // a line without '=' holds no key
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.line);
        // The same text can fare differently here and in parseIniInteger: "7 " is refused there,
        // but the document strips the blanks around a value first, so "K = 7 " reads as 7.
        const IniDocument doc = IniDocument::parse(QByteArray("[S]\r\n") + c.line + "\r\n");
        EXPECT_EQ(doc.readInteger(u"S", u"K", fallback), c.expected);
    }
}

struct BoolCase
{
    const char *line;
    bool fallback;
    bool expected;
};

// Each readable value is paired with the opposite fallback, so a reader that just returned the
// fallback would fail. The text abc appears with both fallbacks to show that it yields whichever
// was given.
TEST(IniDocument, ReadBoolIsTrueForAnyNonZeroInteger)
{
    const BoolCase cases[] = {
        {"K=1", false, true}, {"K=2", false, true},    {"K=-1", false, true}, {"K=$10", false, true},
        {"K=0", true, false}, {"K=$0", true, false},   {"K=abc", true, true}, {"K=abc", false, false},
        {"K=", true, true},   {"Other=0", true, true},
    };
    for (const BoolCase &c : cases) {
        SCOPED_TRACE(std::string(c.line) + (c.fallback ? " fallback 1" : " fallback 0"));
        const IniDocument doc = IniDocument::parse(QByteArray("[S]\n") + c.line + "\n");
        EXPECT_EQ(doc.readBool(u"S", u"K", c.fallback), c.expected);
    }
}

TEST(IniDocument, MatchesNamesWhateverTheirCaseAndSurroundingBlanks)
{
    // Names are stored here in a different letter case from the queries below, Cyrillic and Ё
    // included, so folding ASCII letters alone would not be enough.
    const IniDocument doc = IniDocument::parse(cp1251(QStringLiteral("[ нАСТРОЙКА ]\r\n"
                                                                     "  аНИМАЦИЯ  = 0\r\n"
                                                                     "\tзвук\t=0\r\n"
                                                                     "[ЁЛКА]\r\n"
                                                                     "x=12\r\n")));
    // The fallback is true and the stored value 0, so false proves that the key was found.
    EXPECT_FALSE(doc.readBool(u"Настройка", u"Анимация", true));
    EXPECT_FALSE(doc.readBool(u"НАСТРОЙКА", u"ЗВУК", true));
    EXPECT_EQ(doc.readInteger(u"ёлка", u"X", 0), 12);
    EXPECT_EQ(doc.value(u"Настройка", u"Анимация"), QStringLiteral("0"));
    // A missing key in a present section and a missing section give the same answer, no value.
    EXPECT_EQ(doc.value(u"Настройка", u"Блоки"), std::nullopt);
    EXPECT_EQ(doc.value(u"Позиция", u"X"), std::nullopt);
}

TEST(IniDocument, KeysCountOnlyInsideTheirOwnSection)
{
    const IniDocument doc
        = IniDocument::parse("X=1\r\n" // before any section
                             "[A]\r\n"
                             "X=2\r\n"
                             "[B\r\n" // no closing bracket: not a section header, and no key either
                             "X=3\r\n"
                             "[B]\r\n"
                             "; X=4\r\n"
                             "X=5\r\n"
                             "X=6\r\n" // a repeated key: the first one counts
                             "[A]\r\n"
                             "Y=7\r\n"); // a repeated section continues the search
    // The answer 2 shows that X=1 above the first header belongs to no section, and that the later
    // X=3 does not replace the first match.
    EXPECT_EQ(doc.readInteger(u"A", u"X", 0), 2);
    // Had "[B" opened a section the answer would be 3; had the line starting with a semicolon
    // counted as a key, it would be 4.
    EXPECT_EQ(doc.readInteger(u"B", u"X", 0), 5);
    EXPECT_EQ(doc.readInteger(u"A", u"Y", 0), 7);
}

TEST(IniDocument, ReadsAnyLineEnd)
{
    const QByteArray texts[] = {
        "[S]\r\nA=1\r\nB=2\r\n",
        "[S]\nA=1\nB=2\n",
        "[S]\r\nA=1\nB=2",
        "[S]\nA=1\r\nB=2\r\n",
    };
    for (const QByteArray &text : texts) {
        SCOPED_TRACE(text.toStdString());
        const IniDocument doc = IniDocument::parse(text);
        EXPECT_EQ(doc.readInteger(u"S", u"A", 0), 1);
        EXPECT_EQ(doc.readInteger(u"S", u"B", 0), 2);
        // Line ends are not remembered: every line is written with CRLF, and the third text, which
        // stops without one, gains it too.
        EXPECT_EQ(doc.serialize(), QByteArray("[S]\r\nA=1\r\nB=2\r\n"));
    }
}

TEST(IniDocument, KeepsEveryByteOfAWindowsTextFile)
{
    // The lone carriage return in "bare" is not a line end and has to stay inside its line. The
    // last two pieces state their lengths, 10 and 7, because a QByteArray made from a plain char
    // pointer would stop at the zero byte inside them.
    const QByteArray text = QByteArray("; comment \xE7\xE0\xEC\xE5\xF2\xEA\xE0\r\n"
                                       "global=1\r\n"
                                       "\r\n"
                                       "  [Other] trailing\r\n"
                                       "Key = \"quoted\" \r\n"
                                       "no equals sign\r\n"
                                       "\t\r\n"
                                       "bare\rcarriage\r\n")
        + QByteArray("nul\0byte\r\n", 10) + QByteArray("\xFF\x98\x80=\x00\r\n", 7);
    // Byte for byte equality is possible because each line already ends in CRLF; other line ends
    // would be rewritten on the way out.
    EXPECT_EQ(IniDocument::parse(text).serialize(), text);
}

TEST(IniDocument, SetValueReplacesTheValueOnTheKeysOwnLine)
{
    IniDocument doc = IniDocument::parse("[S]\r\n"
                                         "  KEY = 1\r\n"
                                         "Other=2\r\n");
    // The key's spelling, indent and the blank before the equals sign stay. Everything after the
    // sign is replaced, its leading blank too, so "KEY = 1" becomes "KEY =0".
    doc.setValue(u"s", u"key", u"0");
    EXPECT_EQ(doc.serialize(),
              QByteArray("[S]\r\n"
                         "  KEY =0\r\n"
                         "Other=2\r\n"));
}

TEST(IniDocument, SetValueAddsAMissingKeyAfterTheLastLineOfItsSection)
{
    IniDocument doc = IniDocument::parse("[S]\r\n"
                                         "A=1\r\n"
                                         "; note\r\n"
                                         "\r\n"
                                         "\r\n"
                                         "[T]\r\n"
                                         "B=2\r\n");
    // The new line goes after the last line that is not blank, here the note, so the empty lines
    // that set the sections apart stay in front of [T].
    doc.setValue(u"S", u"C", u"3");
    doc.setValue(u"T", u"D", u"4");
    EXPECT_EQ(doc.serialize(),
              QByteArray("[S]\r\n"
                         "A=1\r\n"
                         "; note\r\n"
                         "C=3\r\n"
                         "\r\n"
                         "\r\n"
                         "[T]\r\n"
                         "B=2\r\n"
                         "D=4\r\n"));
}

TEST(IniDocument, SetValueAddsAMissingSectionAtTheEnd)
{
    // The last line has no line end, so a section added behind it must not run on into "A=1".
    IniDocument doc = IniDocument::parse("[S]\nA=1");
    doc.setValue(u"T", u"B", u"2");
    doc.setValue(u"S2", u"C", u"3");
    // By now [T] is no longer the last section. The key has to join it in the middle of the
    // document, not open a second [T] at the end.
    doc.setValue(u"T", u"E", u"5");
    EXPECT_EQ(doc.serialize(),
              QByteArray("[S]\r\nA=1\r\n"
                         "[T]\r\nB=2\r\nE=5\r\n"
                         "[S2]\r\nC=3\r\n"));
}

TEST(IniDocument, WriteIntegerWritesPlainDecimal)
{
    IniDocument doc;
    // This number has the bit pattern $80000014. It is written signed and in decimal, a form that
    // parseIniInteger reads back to the same 32 bits.
    doc.writeInteger(u"S", u"A", -2147483628);
    doc.writeInteger(u"S", u"B", 0);
    doc.writeBool(u"S", u"C", true);
    doc.writeBool(u"S", u"D", false);
    EXPECT_EQ(doc.serialize(), QByteArray("[S]\r\nA=-2147483628\r\nB=0\r\nC=1\r\nD=0\r\n"));
}

// GoogleTest makes a new fixture for each test, so each one gets an empty folder of its own,
// deleted with the fixture. The members are protected because a TEST_F body is a method of a
// derived class.
class IniFileTest : public ::testing::Test
{
protected:
    // Only joins the names; nothing is created, so a test can also use it for a file that must be
    // missing.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(IniFileTest, FirstSaveCreatesThreeSectionsInTheOrderOfWriting)
{
    const IniFile file(path(QStringLiteral("Grimzy.ini")));
    IniDocument doc = file.load();
    EXPECT_EQ(doc.serialize(), QByteArray());
    Settings settings; // as the main window is made: animation and sound ticked, blocks not
    // The last colour does not fit a positive int32_t, so it appears in the file as -2147483628,
    // while 0x800080 is plain 8388736.
    settings.colors = {0x000000, 0x008000, 0x800080, 0x000080, 0x808000, 0x80000014};
    writeSettings(doc, settings);
    file.save(doc);

    // windows-1251 names, CRLF, no blanks: the bytes a first close leaves on disk.
    const QByteArray expected = QByteArray() + "[\xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE0]\r\n"
        + "\xC0\xED\xE8\xEC\xE0\xF6\xE8\xFF=1\r\n" + "\xC1\xEB\xEE\xEA\xE8=0\r\n" + "\xC7\xE2\xF3\xEA=1\r\n"
        + "[\xCF\xEE\xE7\xE8\xF6\xE8\xFF]\r\n" + "X=240\r\n" + "Y=110\r\n" + "[\xD6\xE2\xE5\xF2\xE0]\r\n"
        + "\xD6\xE2\xE5\xF2"
          "0=0\r\n"
        + "\xD6\xE2\xE5\xF2"
          "1=32768\r\n"
        + "\xD6\xE2\xE5\xF2"
          "2=8388736\r\n"
        + "\xD6\xE2\xE5\xF2"
          "3=128\r\n"
        + "\xD6\xE2\xE5\xF2"
          "4=8421376\r\n"
        + "\xD6\xE2\xE5\xF2"
          "5=-2147483628\r\n";
    // In the expected bytes the digit after each colour's name starts a literal of its own: a hex
    // escape takes in every hex digit that follows, so "\xF2" and "0" written together would be
    // read as one escape.
    EXPECT_EQ(readAll(file.path()), expected);
    // Reading back must restore the negative number to the unsigned colour it came from, or the
    // two settings would differ.
    EXPECT_EQ(readSettings(file.load(), {}), settings);
}

TEST_F(IniFileTest, UnknownSectionsAndKeysSurviveASave)
{
    // Sound stands before animation here, the reverse of the order in which a new file is written.
    // The save must change the values where they are and not sort them.
    const QByteArray before = cp1251(QStringLiteral("; hand-written\r\n"
                                                    "[Чужое]\r\n"
                                                    "Ключ=значение\r\n"
                                                    "\r\n"
                                                    "[Настройка]\r\n"
                                                    "Звук=1\r\n"
                                                    "Громкость=7\r\n"
                                                    "Анимация=1\r\n"
                                                    "\r\n"
                                                    "[Ещё]\r\n"
                                                    "a = b\r\n"));
    const IniFile file(path(QStringLiteral("Grimzy.ini")));
    writeAll(file.path(), before);

    IniDocument doc = file.load();
    Settings settings;
    settings.animation = false;
    settings.sound = false;
    // A position far off any usual screen is stored as given; the document does not clamp it.
    settings.x = -3000;
    settings.y = 5000;
    // Six different numbers, so that two colours written under each other's keys would show.
    settings.colors = {1, 2, 3, 4, 5, 6};
    writeSettings(doc, settings);
    file.save(doc);

    // The missing blocks key joins its section ahead of the blank line, and the two missing
    // sections go to the end, after the foreign one. The foreign lines keep their text, the blanks
    // in "a = b" included.
    EXPECT_EQ(readAll(file.path()),
              cp1251(QStringLiteral("; hand-written\r\n"
                                    "[Чужое]\r\n"
                                    "Ключ=значение\r\n"
                                    "\r\n"
                                    "[Настройка]\r\n"
                                    "Звук=0\r\n"
                                    "Громкость=7\r\n"
                                    "Анимация=0\r\n"
                                    "Блоки=0\r\n"
                                    "\r\n"
                                    "[Ещё]\r\n"
                                    "a = b\r\n"
                                    "[Позиция]\r\n"
                                    "X=-3000\r\n"
                                    "Y=5000\r\n"
                                    "[Цвета]\r\n"
                                    "Цвет0=1\r\n"
                                    "Цвет1=2\r\n"
                                    "Цвет2=3\r\n"
                                    "Цвет3=4\r\n"
                                    "Цвет4=5\r\n"
                                    "Цвет5=6\r\n")));
    EXPECT_EQ(readSettings(file.load(), {}), settings);
}

TEST_F(IniFileTest, LoadGivesAnEmptyDocumentForWhatIsNotAReadableFile)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));
    // Opening a pipe that nobody writes to would normally block, so a load that did not guard
    // against it would hang the test here rather than fail it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe"))).constData(), 0600), 0);
    for (const char *name : {"missing.ini", "folder", "pipe"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(IniFile(path(QString::fromLatin1(name))).load().serialize(), QByteArray());
    }
    // Loading must not create the file it looked for.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("missing.ini"))));
}

TEST_F(IniFileTest, LoadReadsOnlyTheWholeLinesOfTheFirstMebibyte)
{
    constexpr qsizetype limit = 1024 * 1024;
    QByteArray kept = "[S]\r\nA=1\r\n";
    // The comment line is sized so that kept ends exactly 4 bytes before the limit: 10 bytes are
    // there already, 1048560 semicolons and a CRLF follow, 1048572 in all. The 4 bytes left over
    // hold just "B=12".
    kept += QByteArray(limit - 4 - kept.size() - 2, ';') + "\r\n";
    // "B=12345" straddles the limit: dropped whole rather than read as "B=12".
    const QByteArray text = kept + "B=12345\r\n" + QByteArray(4 * limit, 'x');
    const IniFile file(path(QStringLiteral("huge.ini")));
    writeAll(file.path(), text);

    const IniDocument doc = file.load();
    EXPECT_EQ(doc.readInteger(u"S", u"A", 0), 1);
    // The result is the fallback; 12 would mean that the cut line had been taken as a whole one.
    EXPECT_EQ(doc.readInteger(u"S", u"B", 0), 0);
    EXPECT_TRUE(doc.serialize() == kept); // not EXPECT_EQ: a failure would print a mebibyte
}

// Root ignores permissions, so each case makes the write fail in a way that stops root too.
TEST_F(IniFileTest, FailedSaveThrowsNamingTheFileAndKeepsTheOldOne)
{
    // A plain file in the middle of a path cannot be entered, which defeats the first two names
    // below; the third is itself a folder, which a file cannot replace.
    writeAll(path(QStringLiteral("plain")), "not a folder");
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("taken.ini")));
    IniDocument doc;
    writeSettings(doc, Settings{});

    for (const char *name : {"plain/missing/Grimzy.ini", "plain/Grimzy.ini", "taken.ini"}) {
        SCOPED_TRACE(name);
        const IniFile file(path(QString::fromLatin1(name)));
        // The whole message is compared here, so nothing may follow the path.
        EXPECT_EQ(storetest::storeErrorOf([&] { file.save(doc); }), "Unable to write to " + file.path());
    }
    // The failed saves must leave what stood in their way as it was, neither removed nor
    // overwritten.
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("taken.ini"))).isDir());
    EXPECT_EQ(readAll(path(QStringLiteral("plain"))), QByteArray("not a folder"));
}

// Writing what was read, the game's keys only, would silently drop every other line of the file.
TEST_F(IniFileTest, SaveRefusesToReplaceAFileItCouldNotRead)
{
    ASSERT_TRUE(storetest::setMode(m_dir.path(), 0755)); // nobody must reach the game folder
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("game")));
    // Open to all, so that only the file's own mode can stop a save.
    ASSERT_TRUE(storetest::setMode(path(QStringLiteral("game")), 0777));
    const IniFile file(path(QStringLiteral("game/Grimzy.ini")));
    const QByteArray old = cp1251(QStringLiteral("[Чужое]\r\nКлюч=значение\r\n[Позиция]\r\nX=7\r\n"));
    writeAll(file.path(), old);
    // Mode 0222 allows writing but not reading. Together with the open folder, nothing in the
    // permissions stops a replacement, so the refusal has to come from the store itself.
    ASSERT_TRUE(storetest::setMode(file.path(), 0222));

    // Load, change and save all run as the ordinary user, since root could read the file and the
    // case would not arise. The outcome and the error text are all that the checks below get back.
    const storetest::UserRun run = storetest::runAsOrdinaryUser(path(QStringLiteral("game")), [&] {
        IniDocument doc = file.load();
        writeSettings(doc, Settings{});
        file.save(doc);
    });
    if (run.outcome == storetest::UserRun::CannotDropRoot) {
        GTEST_SKIP() << "cannot switch to the user nobody, and root reads anything";
    }
    ASSERT_NE(run.outcome, storetest::UserRun::CannotReachFolder)
        << "the user nobody cannot reach " << m_dir.path().toStdString()
        << "; set TMPDIR to a folder all may enter";
    EXPECT_EQ(run.outcome, storetest::UserRun::Threw);
    EXPECT_EQ(run.error, "Unable to write to " + file.path());
    // Reading has to be allowed again before the content can be compared, as an owner who is not
    // root is bound by the mode too.
    ASSERT_TRUE(storetest::setMode(file.path(), 0644));
    EXPECT_EQ(readAll(file.path()), old);
    // No half-made or temporary file may stay behind in the folder.
    EXPECT_EQ(QDir(path(QStringLiteral("game"))).entryList(QDir::Files),
              QStringList{QStringLiteral("Grimzy.ini")});
}

TEST_F(IniFileTest, SaveThatRunsOutOfRoomKeepsTheOldFileWhole)
{
    const QString dirName = QStringLiteral("Папка с играми"); // a non-ASCII path in the message
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(dirName));
    const IniFile file(path(dirName + QStringLiteral("/Grimzy.ini")));
    const QByteArray old = cp1251(QStringLiteral("[Позиция]\r\nX=1\r\nY=2\r\n"));
    writeAll(file.path(), old);
    // Loaded and filled in before the limit applies, so that only the save can run into it.
    IniDocument doc = file.load();
    writeSettings(doc, Settings{});

    std::optional<QString> error;
    {
        // Eight bytes are fewer than the first header line takes, so the write must break off
        // partway. The block ends the object's life straight after the save, and the error is
        // declared outside so that it outlives it.
        const storetest::FileSizeLimit limit(8);
        error = storetest::storeErrorOf([&] { file.save(doc); });
    }
    EXPECT_EQ(error, "Unable to write to " + file.path());
    // An old file that was truncated or written in place would differ here.
    EXPECT_EQ(readAll(file.path()), old);
    EXPECT_EQ(QDir(path(dirName)).entryList(QDir::Files), QStringList{QStringLiteral("Grimzy.ini")});
}

TEST_F(IniFileTest, SaveOnAFullDiskKeepsTheOldFileWhole)
{
    storetest::TinyTmpfs disk;
    if (!disk.isMounted())
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root); the file-size limit case covers this";
    const IniFile file(disk.filePath(QStringLiteral("Grimzy.ini")));
    const QByteArray old = "[S]\r\nA=1\r\n";
    // The old file has to be written before the disk is filled, as there is no room for it
    // afterwards.
    writeAll(file.path(), old);
    disk.fill();
    IniDocument doc = file.load();
    writeSettings(doc, Settings{});

    EXPECT_EQ(storetest::storeErrorOf([&] { file.save(doc); }), "Unable to write to " + file.path());
    EXPECT_EQ(readAll(file.path()), old);
}

} // namespace

// The settings file's text: value forms, name matching, the lines kept and the writer's layout;
// and the file's load, save and update over the platform's files, in memory.
#include "Cp1251.h"
#include "IniFile.h"
#include "MemoryFiles.h"
#include "Settings.h"
#include "TestText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>

using namespace store;
using storetest::cp1251;
using storetest::hex;
using storetest::MemoryFiles;

namespace {

// One row for parseIniInteger(): std::nullopt means that the text is rejected, which differs from
// a text that reads as 0.
struct IntegerCase
{
    const char *text;
    std::optional<int32_t> expected;
};

// The range depends on the form. A decimal must fit a signed 32-bit integer, so 2147483648 is
// rejected; hex gives a 32-bit pattern, so $FFFFFFFF is -1 and only a 33rd bit, as in $100000000,
// is too much. The value counts and not the digits: $000000000FF is still 255. Blanks are skipped
// in front but not behind, and a sign goes with decimals only.
TEST(ParseIniInteger, AcceptsExactlyTheDecimalAndHexForms)
{
    const IntegerCase cases[] = {
        {"255", 255},
        {"$FF", 255},
        {"x0FF", 255},
        {"XFF", 255},
        {"0xFF", 255},
        {"0XFF", 255},
        {"$fF", 255},
        {"$000000000FF", 255},
        {"-5", -5},
        {"+5", 5},
        {"0", 0},
        {"-0", 0},
        {"007", 7},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"$FFFFFFFF", -1},
        {"$80000014", int32_t(0x80000014u)},
        {"0x0", 0},
        {"   7", 7},
        {"\t 7", 7},
        {"  $10", 16},
        // Everything else is rejected, so that the caller's fallback applies.
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-$5", std::nullopt},
        {"+$5", std::nullopt},
        {"-0x5", std::nullopt},
        {"5a", std::nullopt},
        {"7 ", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"$100000000", std::nullopt},
        {"0x", std::nullopt},
        {"$", std::nullopt},
        {"x", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-5", std::nullopt},
        {"$G", std::nullopt},
        {"$ 5", std::nullopt},
        {"0x-5", std::nullopt},
        {"0$5", std::nullopt},
        {"5.0", std::nullopt},
        {"1e3", std::nullopt},
        {"\u0663", std::nullopt}, // ARABIC-INDIC DIGIT THREE: digits are ASCII only
        {"\uFF15", std::nullopt}, // FULLWIDTH DIGIT FIVE
    };
    // The trace names the row, since EXPECT_EQ lets the loop go on after a failure and the macro's
    // own output shows only the expression c.text.
    for (const IntegerCase &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseIniInteger(c.text), c.expected);
    }
}

TEST(ParseIniInteger, ReadsBackEveryWrittenNumber)
{
    // The writer's decimal form and the hex forms of the same 32-bit pattern, over the edges
    // and a spread of values between.
    std::vector<int32_t> values = {0, 1, -1, INT32_MAX, INT32_MIN, INT32_MIN + 1, 255, -255};
    // The step is 16843009, and 255 steps span the whole range, so the loop gives 256 values and
    // ends exactly on INT32_MAX. The counter has 64 bits because the next addition goes past
    // INT32_MAX; in 32 bits it would overflow and the condition could never turn false.
    for (int64_t v = INT32_MIN; v <= INT32_MAX; v += 65537 * 257)
        values.push_back(int32_t(v));
    for (const int32_t v : values) {
        SCOPED_TRACE(v);
        EXPECT_EQ(parseIniInteger(std::to_string(v)), v);
        char lower[16];
        char upper[16];
        // "%x" takes an unsigned value, and the cast keeps the two's complement pattern: -1 is
        // printed as ffffffff and must read back as -1. Eight digits and the terminator fit the 16
        // characters.
        std::snprintf(lower, sizeof lower, "%x", uint32_t(v));
        std::snprintf(upper, sizeof upper, "%X", uint32_t(v));
        // Small digits go with "$" and capital ones with "0X", so both digit cases and two of the
        // prefixes are covered for each value.
        EXPECT_EQ(parseIniInteger(std::string("$") + lower), v);
        EXPECT_EQ(parseIniInteger(std::string("0X") + upper), v);
    }
}

// One line placed in section [S], and what reading the integer K from there must give.
struct ReadCase
{
    const char *line; // the key's line as in the file, ASCII
    int32_t expected;
};

// The document strips blanks around a value before the number is parsed: "K = 7 " gives 7 here,
// although parseIniInteger() itself rejects "7 ". A key that is missing and a value that is no
// number end the same way, in the caller's fallback.
TEST(IniDocument, ReadIntegerTakesTheFallbackForAnyOtherText)
{
    // No row holds 42 as its value, so a result of 42 can only be the fallback.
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
        // The header has to come first, because a key outside a section is not found.
        const IniDocument doc = IniDocument::parse(std::string("[S]\r\n") + c.line + "\r\n");
        EXPECT_EQ(doc.readInteger("S", "K", fallback), c.expected);
    }
}

// The fallback is part of the row, as an unreadable value must give back whichever of the two was
// passed.
struct BoolCase
{
    const char *line;
    bool fallback;
    bool expected;
};

// Rows with a readable number pass the opposite fallback, so that a reader which always returned
// the fallback would fail. "K=" and "Other=0" pass true for a similar reason: taking the empty
// value as 0, or the other key's 0, would give false.
TEST(IniDocument, ReadBoolIsTrueForAnyNonZeroInteger)
{
    const BoolCase cases[] = {
        {"K=1", false, true}, {"K=2", false, true},    {"K=-1", false, true}, {"K=$10", false, true},
        {"K=0", true, false}, {"K=$0", true, false},   {"K=abc", true, true}, {"K=abc", false, false},
        {"K=", true, true},   {"Other=0", true, true},
    };
    for (const BoolCase &c : cases) {
        // "K=abc" stands in the table twice, so the line alone would not tell which row failed.
        SCOPED_TRACE(std::string(c.line) + (c.fallback ? " fallback 1" : " fallback 0"));
        const IniDocument doc = IniDocument::parse(std::string("[S]\n") + c.line + "\n");
        EXPECT_EQ(doc.readBool("S", "K", c.fallback), c.expected);
    }
}

// The file's bytes are windows-1251 while the names asked for are UTF-8 literals, so a match needs
// both the conversion and the folding of Cyrillic case. Ё has its own row because its bytes, A8
// and B8, lie apart from the run of the other Russian letters; folding by a fixed distance over
// that run alone would miss it.
TEST(IniDocument, MatchesNamesWhateverTheirCaseAndSurroundingBlanks)
{
    const IniDocument doc = IniDocument::parse(cp1251("[ нАСТРОЙКА ]\r\n"
                                                      "  аНИМАЦИЯ  = 0\r\n"
                                                      "\tзвук\t=0\r\n"
                                                      "[ЁЛКА]\r\n"
                                                      "x=12\r\n"));
    // The stored values are 0 and the fallback is true, so false proves that the key was found.
    EXPECT_FALSE(doc.readBool("Настройка", "Анимация", true));
    EXPECT_FALSE(doc.readBool("НАСТРОЙКА", "ЗВУК", true));
    EXPECT_EQ(doc.readInteger("ёлка", "X", 0), 12);
    // value() gives the text without its surrounding blanks; a missing key and a missing section
    // both give std::nullopt.
    EXPECT_EQ(doc.value("Настройка", "Анимация"), "0");
    EXPECT_EQ(doc.value("Настройка", "Блоки"), std::nullopt);
    EXPECT_EQ(doc.value("Позиция", "X"), std::nullopt);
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
    // The unclosed "[B" does not end section A, so X=3 still falls into A and loses to the earlier
    // X=2. Had it opened B, the next line would read 3 instead of 5.
    EXPECT_EQ(doc.readInteger("A", "X", 0), 2);
    EXPECT_EQ(doc.readInteger("B", "X", 0), 5);
    EXPECT_EQ(doc.readInteger("A", "Y", 0), 7);
}

// Line ends may be mixed within one text, and the last line may have none. serialize() puts CR LF
// after each line, so the four texts come out the same.
TEST(IniDocument, ReadsAnyLineEnd)
{
    const std::string texts[] = {
        "[S]\r\nA=1\r\nB=2\r\n",
        "[S]\nA=1\nB=2\n",
        "[S]\r\nA=1\nB=2",
        "[S]\nA=1\r\nB=2\r\n",
    };
    for (const std::string &text : texts) {
        SCOPED_TRACE(text);
        const IniDocument doc = IniDocument::parse(text);
        EXPECT_EQ(doc.readInteger("S", "A", 0), 1);
        EXPECT_EQ(doc.readInteger("S", "B", 0), 2);
        EXPECT_EQ(doc.serialize(), "[S]\r\nA=1\r\nB=2\r\n");
    }
}

TEST(IniDocument, KeepsEveryByteOfAWindowsTextFile)
{
    // The text uses CR LF throughout and ends with it, since other line ends would be rewritten. A
    // lone CR is part of its line. The two pieces holding a zero byte are built with explicit
    // lengths, 10 and 7, because a string made from a plain literal would stop at the zero.
    const std::string text = std::string("; comment \xE7\xE0\xEC\xE5\xF2\xEA\xE0\r\n"
                                         "global=1\r\n"
                                         "\r\n"
                                         "  [Other] trailing\r\n"
                                         "Key = \"quoted\" \r\n"
                                         "no equals sign\r\n"
                                         "\t\r\n"
                                         "bare\rcarriage\r\n")
        + std::string("nul\0byte\r\n", 10) + std::string("\xFF\x98\x80=\x00\r\n", 7);
    EXPECT_EQ(IniDocument::parse(text).serialize(), text);
}

// Notepad saves as UTF-8 with the mark EF BB BF: such a file reads as UTF-8 and is held, and so
// written back, in windows-1251 without the mark. Bytes that are no UTF-8 stay as they are.
TEST(IniDocument, AFileSavedAsUtf8WithItsMarkIsReadAsUtf8)
{
    const std::string mark = "\xEF\xBB\xBF";
    // Conversion goes character by character: a valid UTF-8 sequence becomes its windows-1251 byte
    // or '?', and a byte that belongs to no valid sequence is kept. That is how lines in both
    // encodings can share a file. The text saved as UTF-8 twice needs two rounds: the first gives
    // back the mark with UTF-8 text after it, the second gives windows-1251.
    const struct
    {
        const char *what;
        std::string bytes;
        std::string lines; // the document, windows-1251
    } cases[] = {
        {"Cyrillic names and a comment", mark + "; Мои настройки\r\n[Настройка]\r\nЗвук=0\r\n",
         cp1251("; Мои настройки\r\n[Настройка]\r\nЗвук=0\r\n")},
        {"line feeds only, no last line end", mark + "[Позиция]\nX=5", cp1251("[Позиция]\r\nX=5\r\n")},
        {"Ё, ё and the euro sign have their bytes", mark + "; Ёё€\r\n", "; \xA8\xB8\x88\r\n"},
        {"what the code page lacks is '?', one per character", mark + "; café ✓ 😀\r\n", "; caf? ? ?\r\n"},
        {"a line typed in windows-1251 keeps its bytes", mark + cp1251("; Привет\r\n[Цвета]\r\n"),
         cp1251("; Привет\r\n[Цвета]\r\n")},
        {"a sequence cut off at the end", mark + "K=1\r\n; \xD0", "K=1\r\n; \xD0\r\n"},
        {"an overlong form and a stray continuation byte", mark + "; \xC0\xAF \x80\r\n", "; \xC0\xAF \x80\r\n"},
        {"the mark twice", mark + mark + "[S]\r\nK=1\r\n", "[S]\r\nK=1\r\n"},
        // The mark read as windows-1251 text, «п»ї», and everything saved as UTF-8 again.
        {"a mark read as text and saved as UTF-8 again", mark + fromCp1251(mark + "[Цвета]\r\nЦвет0=7\r\n"),
         cp1251("[Цвета]\r\nЦвет0=7\r\n")},
        {"the mark alone", mark, ""},
        {"the mark's bytes inside a line are text", "; " + mark + "\r\n", "; " + mark + "\r\n"},
        {"a mark cut short is windows-1251 text", "\xEF\xBB[S]\r\n", "\xEF\xBB[S]\r\n"},
    };
    // The serialized text has no mark in front, so the second parse takes it as windows-1251 and
    // must not decode it again.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const IniDocument doc = IniDocument::parse(c.bytes);
        EXPECT_EQ(hex(doc.serialize()), hex(c.lines));
        // Written back and read again, nothing changes any more.
        EXPECT_EQ(hex(IniDocument::parse(doc.serialize()).serialize()), hex(c.lines));
    }
    // Lookup works on the decoded names: they differ in case from those asked for and still match,
    // and $10 reads as 16.
    const IniDocument doc = IniDocument::parse(mark + "[цвета]\r\nЦВЕТ3 = $10\r\n[Настройка]\r\nАнимация=0\r\n");
    EXPECT_EQ(doc.readInteger("Цвета", "Цвет3", 0), 16);
    EXPECT_FALSE(doc.readBool("Настройка", "Анимация", true));
}

// The part of the line up to and including '=' stays as typed, with its indent and capitals, and
// what follows is replaced whole. So "  KEY = 1" becomes "  KEY =0", without the blank after the
// sign.
TEST(IniDocument, SetValueReplacesTheValueOnTheKeysOwnLine)
{
    IniDocument doc = IniDocument::parse("[S]\r\n"
                                         "  KEY = 1\r\n"
                                         "Other=2\r\n");
    doc.setValue("s", "key", "0");
    EXPECT_EQ(doc.serialize(),
              std::string("[S]\r\n"
                          "  KEY =0\r\n"
                          "Other=2\r\n"));
}

// The blank lines that end a section stay behind the new key as the gap before the next header. A
// comment counts as a line of the section, so C=3 goes below "; note" and not directly below A=1.
TEST(IniDocument, SetValueAddsAMissingKeyAfterTheLastLineOfItsSection)
{
    IniDocument doc = IniDocument::parse("[S]\r\n"
                                         "A=1\r\n"
                                         "; note\r\n"
                                         "\r\n"
                                         "\r\n"
                                         "[T]\r\n"
                                         "B=2\r\n");
    doc.setValue("S", "C", "3");
    doc.setValue("T", "D", "4");
    EXPECT_EQ(doc.serialize(),
              std::string("[S]\r\n"
                          "A=1\r\n"
                          "; note\r\n"
                          "C=3\r\n"
                          "\r\n"
                          "\r\n"
                          "[T]\r\n"
                          "B=2\r\n"
                          "D=4\r\n"));
}

// The last line here has no line end, and the new header must still start a line of its own. The
// third call finds the [T] made by the first, so E=5 goes under B=2 and not to the end of the
// text, after [S2].
TEST(IniDocument, SetValueAddsAMissingSectionAtTheEnd)
{
    IniDocument doc = IniDocument::parse("[S]\nA=1");
    doc.setValue("T", "B", "2");
    doc.setValue("S2", "C", "3");
    doc.setValue("T", "E", "5");
    EXPECT_EQ(doc.serialize(),
              std::string("[S]\r\nA=1\r\n"
                          "[T]\r\nB=2\r\nE=5\r\n"
                          "[S2]\r\nC=3\r\n"));
}

// -2147483628 is the pattern $80000014, which the parser also accepts in hex; the writer uses the
// signed decimal. Booleans are written as 1 and 0, and the first write to an empty document also
// creates the section.
TEST(IniDocument, WriteIntegerWritesPlainDecimal)
{
    IniDocument doc;
    doc.writeInteger("S", "A", -2147483628);
    doc.writeInteger("S", "B", 0);
    doc.writeBool("S", "C", true);
    doc.writeBool("S", "D", false);
    EXPECT_EQ(doc.serialize(), std::string("[S]\r\nA=-2147483628\r\nB=0\r\nC=1\r\nD=0\r\n"));
}

// ---- The file, over files in memory ----

const store::FilePath IniPath = "game/Grimzy.ini";

// The "memory:" prefix comes from MemoryFiles::shownPath(), so a match shows that the message uses
// the platform's form of the path. No reason follows the path: a kept lock, a full disk and an
// unreadable source all give this same text.
std::string unableToWrite(const store::FilePath &path)
{
    return "Unable to write to memory:" + path.generic();
}

// The text of the StoreError that `action` throws, or "no error".
template<typename Action> std::string storeErrorOf(Action action)
{
    // Only StoreError is caught; an exception of another type leaves the helper and fails the
    // test.
    try {
        action();
    } catch (const StoreError &e) {
        return e.what();
    }
    return "no error";
}


// Three states must stay apart: nothing there, something that is no plain file, and a file whose
// read fails. They all give an empty document, but the failed read is marked on it, and save()
// refuses such a document.
TEST(IniFileLogic, LoadReadsOnlyAPlainFileAndOnlyItsWholeLinesOfTheFirstMebibyte)
{
    MemoryFiles files;
    EXPECT_EQ(IniFile(files, IniPath).load().serialize(), "");
    EXPECT_FALSE(IniFile(files, IniPath).load().isFromUnreadableFile());

    files.entries[IniPath] = {FileKind::Other, {}};
    EXPECT_EQ(IniFile(files, IniPath).load().serialize(), "");
    // The log has not been cleared since the start, so this also shows that the two loads of the
    // missing file tried no read.
    EXPECT_TRUE(files.actions().empty()) << "a folder or a pipe is not even opened";

    // The last field is `readable`: kind() still answers File, but read() gives nothing.
    files.entries[IniPath] = {FileKind::File, "[S]\r\nA=1\r\n", false};
    const IniDocument unread = IniFile(files, IniPath).load();
    EXPECT_TRUE(unread.isFromUnreadableFile());
    EXPECT_EQ(unread.serialize(), "");

    std::string kept = "[S]\r\nA=1\r\n";
    // The filler is one comment line, sized so that `kept` is exactly MaxIniBytes - 4 bytes long,
    // its CR LF included. The four bytes left before the limit are then "B=12".
    kept += std::string(MaxIniBytes - 4 - kept.size() - 2, ';') + "\r\n";
    // "B=12345" straddles the limit: dropped whole rather than read as "B=12".
    files.put(IniPath, kept + "B=12345\r\n" + std::string(MaxIniBytes, 'x'));
    const IniDocument doc = IniFile(files, IniPath).load();
    EXPECT_EQ(doc.readInteger("S", "A", 0), 1);
    // 0 is the fallback; 12 would mean that the cut line had been taken as a whole one.
    EXPECT_EQ(doc.readInteger("S", "B", 0), 0);
    EXPECT_TRUE(doc.serialize() == kept); // not EXPECT_EQ: a failure would print a mebibyte
}

TEST(IniFileLogic, SaveReplacesTheFileUnderTheLockOrThrowsNamingIt)
{
    IniDocument doc;
    writeSettings(doc, Settings{});
    const std::string old = "[S]\r\nA=1\r\n";
    // "unlock" is logged by the destructor of the held lock, so it must appear on the failing
    // paths too once the lock was given. When the lock is refused there is nothing to release.
    const struct
    {
        const char *what;
        bool lockedOut;
        std::optional<std::string> replaceFails;
        bool unreadable;
        std::vector<std::string> actions;
    } cases[] = {
        {"written",
         false,
         std::nullopt,
         false,
         {"lock game/Grimzy.ini", "replace game/Grimzy.ini", "unlock game/Grimzy.ini"}},
        {"another copy keeps the lock", true, std::nullopt, false, {"locked out game/Grimzy.ini"}},
        {"the disk is full",
         false,
         "No space left on device",
         false,
         {"lock game/Grimzy.ini", "replace game/Grimzy.ini", "unlock game/Grimzy.ini"}},
        {"loaded from a file that could not be read",
         false,
         std::nullopt,
         true,
         {"lock game/Grimzy.ini", "unlock game/Grimzy.ini"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        MemoryFiles files;
        files.entries[IniPath] = {FileKind::File, old, !c.unreadable};
        const IniFile file(files, IniPath);
        // The mark of a failed read is set by load(), so this row needs a document that really
        // came from the unreadable file; the others save the one filled above.
        const IniDocument loaded = c.unreadable ? file.load() : doc;
        // Loading has logged its own calls, and the expected actions begin with the save.
        files.log.clear();
        files.lockedByAnotherCopy = c.lockedOut;
        files.replaceFails = c.replaceFails;
        const bool writes = !c.lockedOut && !c.replaceFails && !c.unreadable;
        EXPECT_EQ(storeErrorOf([&] { file.save(loaded); }), writes ? "no error" : unableToWrite(IniPath));
        EXPECT_EQ(files.actions(), c.actions);
        // After a refused or failed save the old bytes must still be there. In the unreadable case
        // this keeps an empty document from wiping out contents that nobody has seen.
        EXPECT_EQ(files.bytesAt(IniPath), writes ? doc.serialize() : old);
    }
}

// Read, changed and written under one lock, so that no other copy's write falls in between; read
// from the fallback while the file itself does not exist, and written to the file.
TEST(IniFileLogic, UpdateReadsAndWritesUnderOneLock)
{
    const store::FilePath shipped = "shipped/Grimzy.ini";
    // A section the program does not know: it must come through the update byte for byte, with the
    // new section added after it.
    const std::string theirs = cp1251("[Чужое]\r\nКлюч=значение\r\n");
    const auto change = [](IniDocument &document) { document.writeInteger("Позиция", "X", 5); };
    const std::string changed = theirs + cp1251("[Позиция]\r\nX=5\r\n");
    // An unreadable fallback does not stop the update: it starts from an empty document and writes
    // just the change. An unreadable file of the player's own does stop it, as the next test
    // shows.
    const struct
    {
        const char *what;
        std::optional<std::string> own;
        std::optional<std::string> fallback;
        bool fallbackReadable;
        std::string written;
    } cases[] = {
        {"the file itself", theirs, std::string("[Other]\r\n"), true, changed},
        {"the shipped file while there is none of the player's", std::nullopt, theirs, true, changed},
        {"a shipped file that cannot be read", std::nullopt, theirs, false, cp1251("[Позиция]\r\nX=5\r\n")},
        {"neither", std::nullopt, std::nullopt, true, cp1251("[Позиция]\r\nX=5\r\n")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        MemoryFiles files;
        if (c.own)
            files.put(IniPath, *c.own);
        if (c.fallback)
            files.entries[shipped] = {FileKind::File, *c.fallback, c.fallbackReadable};
        IniFile(files, IniPath).update(change, shipped);
        EXPECT_EQ(files.bytesAt(IniPath), c.written);
        // The shipped file is only a source. Where there was none, both sides are std::nullopt, so
        // this also shows that none was created.
        EXPECT_EQ(files.bytesAt(shipped), c.fallback);
        const std::string readFrom = c.own ? "game/Grimzy.ini" : "shipped/Grimzy.ini";
        // The read has to stand between lock and replace. It is logged even when it fails, so the
        // row with the unreadable shipped file expects it as well.
        std::vector<std::string> expected = {"lock game/Grimzy.ini", "read " + readFrom,
                                             "replace game/Grimzy.ini", "unlock game/Grimzy.ini"};
        if (!c.own && !c.fallback)
            expected.erase(expected.begin() + 1); // nothing there to read
        EXPECT_EQ(files.actions(), expected);
    }
}

TEST(IniFileLogic, UpdateOfAFileThatCannotBeReadOrIsLockedWritesNothing)
{
    for (const bool lockedOut : {false, true}) {
        SCOPED_TRACE(lockedOut ? "locked out" : "unreadable");
        MemoryFiles files;
        // The flag is also the `readable` field, so each round has exactly one obstacle: a
        // readable file behind a kept lock, or an unreadable one with the lock free.
        files.entries[IniPath] = {FileKind::File, "[S]\r\nA=1\r\n", lockedOut};
        files.lockedByAnotherCopy = lockedOut;
        bool changed = false;
        EXPECT_EQ(
            storeErrorOf([&] { IniFile(files, IniPath).update([&](IniDocument &) { changed = true; }); }),
            unableToWrite(IniPath));
        // With an unreadable file the change is still applied to the document in memory, and only
        // the write is refused. Without the lock the callback is not reached at all, so a callback
        // with side effects cannot take being called as proof of a write.
        EXPECT_EQ(changed, !lockedOut);
        EXPECT_EQ(files.bytesAt(IniPath), "[S]\r\nA=1\r\n");
        EXPECT_EQ(std::count(files.log.begin(), files.log.end(), "replace game/Grimzy.ini"), 0);
    }
}

} // namespace

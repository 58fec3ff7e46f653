// The store's paths: a name put in a folder with the platform's separator, and the path read back
// as UTF-8, on Linux and on Windows alike.
#include "FilePath.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using store::FilePath;

TEST(FilePathTest, ANameGoesIntoTheFolderWithOneSeparator)
{
    const struct
    {
        FilePath folder;
        const char *name;
        std::string expected; // generic(): '/' between the names
    } cases[] = {
        {"/opt/games", "Grimzy.ini", "/opt/games/Grimzy.ini"},
        {"/opt/games/", "Grimzy.ini", "/opt/games/Grimzy.ini"},
        {"", "Record.dat", "Record.dat"},
        {"game", "Grimzy", "game/Grimzy"},
    };
    for (const auto &c : cases) {
        const FilePath joined = c.folder / c.name;
        EXPECT_EQ(joined.generic(), c.expected) << c.folder.generic() << " + " << c.name;
        EXPECT_EQ(joined, FilePath(c.expected.c_str()));
    }
}

TEST(FilePathTest, ANameWithLettersOfAnyScriptComesBackAsItWas)
{
    // Cyrillic, and a letter beyond the 16-bit plane (a surrogate pair on Windows).
    const std::string name = "/home/\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0/\xF0\x9D\x90\x80/Record.dat";
    const FilePath path = name.c_str();
    EXPECT_EQ(path.generic(), name);
#ifdef _WIN32
    EXPECT_EQ(path.native(), L"\\home\\\x0418\x0433\x0440\x0430\\\xD835\xDC00\\Record.dat");
    // A name Windows holds that is no UTF-16 (an unpaired surrogate) reads as U+FFFD.
    EXPECT_EQ(FilePath(std::wstring(L"a\xD800.ini")).generic(), "a\xEF\xBF\xBD.ini");
#else
    EXPECT_EQ(path.native(), name); // the bytes, as the file system holds them
#endif
}

TEST(FilePathTest, PathsOrderAndCompareByTheirText)
{
    std::map<FilePath, int> files;
    files[FilePath("game/Grimzy.ini")] = 1;
    files[FilePath("game") / "Grimzy.ini"] = 2; // the same file
    files[FilePath("game/Record.dat")] = 3;
    EXPECT_EQ(files.size(), 2u);
    EXPECT_EQ(files.at(FilePath("game/Grimzy.ini")), 2);
    EXPECT_TRUE(FilePath().empty());
    EXPECT_NE(FilePath("game/Grimzy.ini"), FilePath("game/grimzy.ini"));
}

} // namespace

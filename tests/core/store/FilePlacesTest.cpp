// Where the two files are read and written: the choice as a table, and which file is read.
#include "FilePlaces.h"
#include "MemoryFiles.h"

#include <gtest/gtest.h>

#include <optional>

using namespace store;
using storetest::MemoryFiles;

namespace store {
void PrintTo(const FilePlace &place, std::ostream *out)
{
    *out << "{" << place.path.generic() << ", fallback " << place.fallback.generic() << "}";
}
} // namespace store

namespace {

const store::FilePath Exe = "/opt/games";
const store::FilePath Config = "/home/p/.config/grimzy";
const store::FilePath Data = "/home/p/.local/share/grimzy";

TEST(FilePlacesTest, BesideTheExecutableOnlyWhenPortableAndWritable)
{
    const FilePlaces beside{{Exe / "Grimzy.ini", ""}, {Exe / "Record.dat", ""}};
    const FilePlaces player{{Config / "Grimzy.ini", Exe / "Grimzy.ini"},
                            {Data / "Record.dat", Exe / "Record.dat"}};
    const struct
    {
        const char *name;
        Layout layout;
        bool writable;
        FilePlaces expected;
    } cases[] = {
        {"portable, writable folder", Layout::Portable, true, beside},
        {"portable, locked folder", Layout::Portable, false, player},
        // Root may write to /usr/games, and still the installed game keeps out of it.
        {"installed, writable folder", Layout::System, true, player},
        {"installed, locked folder", Layout::System, false, player},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const FilePlaces got = choosePlaces({Exe, c.layout, c.writable, Config, Data});
        EXPECT_EQ(got.settings, c.expected.settings);
        EXPECT_EQ(got.records, c.expected.records);
    }
}

// The player's file while anything stands there, else the shipped one while it exists, else the
// player's: a folder in the player's place is theirs, and reads as no file.
TEST(FilePlacesTest, ReadPathIsThePlayersThenTheShippedOne)
{
    const store::FilePath own = "own.ini";
    const store::FilePath shipped = "shipped.ini";
    const struct
    {
        const char *name;
        std::optional<FileKind> own;
        bool shippedExists;
        store::FilePath fallback;
        store::FilePath expected;
    } cases[] = {
        {"neither", std::nullopt, false, shipped, own},
        {"only the shipped one", std::nullopt, true, shipped, shipped},
        {"both", FileKind::File, true, shipped, own},
        {"a folder of the player's", FileKind::Other, true, shipped, own},
        {"no fallback at all", std::nullopt, true, {}, own},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFiles files;
        if (c.own)
            files.entries[own] = {*c.own, {}};
        if (c.shippedExists)
            files.put(shipped, "[b]\r\n");
        EXPECT_EQ((FilePlace{own, c.fallback}.readPath(files)), c.expected);
    }
}

} // namespace

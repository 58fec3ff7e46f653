// The settings file on the Linux game's disk: the bytes a first save leaves, the lines kept, what
// is not a readable file, and failed writes that keep the old file whole.
#include "IniFile.h"
#include "FilesTestSupport.h"
#include "Settings.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace store;
using filestest::bytesOf;
using filestest::cp1251;
using filestest::DiskIni;
using filestest::readAll;
using filestest::writeAll;

namespace {

// These tests check how the settings file reads and saves through real files on disk. Each test
// gets a fresh temporary folder from the fixture, puts bytes or obstacles there, then drives a
// DiskIni: load a document, let writeSettings change it, save it. Results are compared as raw
// bytes through readAll, which opens the file with Qt and bypasses the store, and sometimes also
// by loading again. The failure cases expect an error that names the file, and then check that
// what stood there before is still intact.
class IniFileTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

// The expected bytes are spelled out as escapes rather than encoded at run time, so neither the
// store's own encoding nor the system codec can hide a mistake here.
TEST_F(IniFileTest, FirstSaveCreatesThreeSectionsInTheOrderOfWriting)
{
    const DiskIni file(path(QStringLiteral("Grimzy.ini")));
    IniDocument doc = file.load();
    // A file that is not there loads as an empty document, so every line expected below comes from
    // writeSettings alone.
    EXPECT_EQ(doc.serialize(), "");
    Settings settings; // as the main window is made: animation and sound ticked, blocks not
    // The last colour has its top bit set to pin down the sign: 0x80000014 is 2147483668 unsigned,
    // but must be written as a signed 32-bit number, 2147483668 - 4294967296 = -2147483628.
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
    EXPECT_EQ(readAll(file.path()), expected);
    // Reading back must undo the signed form too: -2147483628 has to become 0x80000014 again for
    // the two settings to compare equal.
    EXPECT_EQ(readSettings(file.load(), {}), settings);
}

TEST_F(IniFileTest, UnknownSectionsAndKeysSurviveASave)
{
    // The known section sits between two unknown ones, holds an unknown key among its own, lists
    // its keys in another order than a first save does, and lacks one of them.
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
    const DiskIni file(path(QStringLiteral("Grimzy.ini")));
    writeAll(file.path(), before);

    IniDocument doc = file.load();
    Settings settings;
    // Both values differ from the 1 in the file, so a save that left the old lines alone would
    // show.
    settings.animation = false;
    settings.sound = false;
    settings.x = -3000;
    settings.y = 5000;
    settings.colors = {1, 2, 3, 4, 5, 6};
    writeSettings(doc, settings);
    file.save(doc);

    // Known keys change where they stand. The missing one goes after the last key of its section,
    // before the blank line, and missing sections go to the end of the file. The spaces in "a = b"
    // stay.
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
    // Opening a pipe for reading normally blocks until a writer comes, and none ever does here, so
    // a load that simply opened it would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe"))).constData(), 0600), 0);
    for (const char *name : {"missing.ini", "folder", "pipe"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(DiskIni(path(QString::fromLatin1(name))).load().serialize(), "");
    }
    // Loading must not create the file it looked for.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("missing.ini"))));
}

TEST_F(IniFileTest, LoadReadsOnlyTheWholeLinesOfTheFirstMebibyte)
{
    constexpr qsizetype limit = 1024 * 1024;
    QByteArray kept = "[S]\r\nA=1\r\n";
    // The first two lines take 10 bytes, so the filler is 1048576 - 4 - 10 - 2 = 1048560
    // semicolons and `kept` ends 4 bytes before the limit. Exactly "B=12" of the next line then
    // falls inside it.
    kept += QByteArray(limit - 4 - kept.size() - 2, ';') + "\r\n";
    // "B=12345" straddles the limit: dropped whole rather than read as "B=12".
    const QByteArray text = kept + "B=12345\r\n" + QByteArray(4 * limit, 'x');
    const DiskIni file(path(QStringLiteral("huge.ini")));
    writeAll(file.path(), text);

    const IniDocument doc = file.load();
    EXPECT_EQ(doc.readInteger("S", "A", 0), 1);
    // 0 is the fallback, so the key was not found; a line cut at the limit would give 12.
    EXPECT_EQ(doc.readInteger("S", "B", 0), 0);
    EXPECT_TRUE(bytesOf(doc.serialize()) == kept); // not EXPECT_EQ: a failure would print a mebibyte
}

// Root ignores permissions, so each case makes the write fail in a way that stops root too.
TEST_F(IniFileTest, FailedSaveThrowsNamingTheFileAndKeepsTheOldOne)
{
    // A plain file where the path needs a folder stops even root, since nothing can be created
    // beneath it.
    writeAll(path(QStringLiteral("plain")), "not a folder");
    // Here the target name itself is taken by a folder, which a file cannot replace.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("taken.ini")));
    IniDocument doc;
    writeSettings(doc, Settings{});

    for (const char *name : {"plain/missing/Grimzy.ini", "plain/Grimzy.ini", "taken.ini"}) {
        SCOPED_TRACE(name);
        const DiskIni file(path(QString::fromLatin1(name)));
        EXPECT_EQ(filestest::storeErrorOf([&] { file.save(doc); }), "Unable to write to " + file.path());
    }
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("taken.ini"))).isDir());
    EXPECT_EQ(readAll(path(QStringLiteral("plain"))), QByteArray("not a folder"));
}

// Writing what was read, the game's keys only, would silently drop every other line of the file.
TEST_F(IniFileTest, SaveRefusesToReplaceAFileItCouldNotRead)
{
    ASSERT_TRUE(filestest::setMode(m_dir.path(), 0755)); // nobody must reach the game folder
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("game")));
    // Open to all, so that only the file's own mode can stop a save.
    ASSERT_TRUE(filestest::setMode(path(QStringLiteral("game")), 0777));
    const DiskIni file(path(QStringLiteral("game/Grimzy.ini")));
    const QByteArray old = cp1251(QStringLiteral("[Чужое]\r\nКлюч=значение\r\n[Позиция]\r\nX=7\r\n"));
    writeAll(file.path(), old);
    // Write permission without read permission: a save that only asked whether it may write would
    // go ahead.
    ASSERT_TRUE(filestest::setMode(file.path(), 0222));

    // The action runs in a forked child, so only the outcome and the error text come back; the
    // checks have to wait for the parent.
    const filestest::UserRun run = filestest::runAsOrdinaryUser(path(QStringLiteral("game")), [&] {
        IniDocument doc = file.load();
        writeSettings(doc, Settings{});
        file.save(doc);
    });
    if (run.outcome == filestest::UserRun::CannotDropRoot) {
        GTEST_SKIP() << "cannot switch to the user nobody, and root reads anything";
    }
    ASSERT_NE(run.outcome, filestest::UserRun::CannotReachFolder)
        << "the user nobody cannot reach " << m_dir.path().toStdString()
        << "; set TMPDIR to a folder all may enter";
    EXPECT_EQ(run.outcome, filestest::UserRun::Threw);
    EXPECT_EQ(run.error, "Unable to write to " + file.path());
    // Without read permission readAll would return nothing when the tests run as an ordinary user,
    // and the comparison would fail for the wrong reason.
    ASSERT_TRUE(filestest::setMode(file.path(), 0644));
    EXPECT_EQ(readAll(file.path()), old);
    EXPECT_EQ(QDir(path(QStringLiteral("game"))).entryList(QDir::Files),
              QStringList{QStringLiteral("Grimzy.ini")});
}

TEST_F(IniFileTest, SaveThatRunsOutOfRoomKeepsTheOldFileWhole)
{
    const QString dirName = QStringLiteral("Папка с играми"); // a non-ASCII path in the message
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(dirName));
    const DiskIni file(path(dirName + QStringLiteral("/Grimzy.ini")));
    const QByteArray old = cp1251(QStringLiteral("[Позиция]\r\nX=1\r\nY=2\r\n"));
    writeAll(file.path(), old);
    IniDocument doc = file.load();
    writeSettings(doc, Settings{});

    std::optional<QString> error;
    {
        // The new text is far longer than 8 bytes; even the section header "[Позиция]" takes 9 in
        // windows-1251. The write therefore fails partway, root or not.
        const filestest::FileSizeLimit limit(8);
        error = filestest::storeErrorOf([&] { file.save(doc); });
    }
    EXPECT_EQ(error, "Unable to write to " + file.path());
    EXPECT_EQ(readAll(file.path()), old);
    // A partly written new file left beside the old one would show up as a second name.
    EXPECT_EQ(QDir(path(dirName)).entryList(QDir::Files), QStringList{QStringLiteral("Grimzy.ini")});
}

TEST_F(IniFileTest, SaveOnAFullDiskKeepsTheOldFileWhole)
{
    filestest::TinyTmpfs disk;
    if (!disk.isMounted())
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root); the file-size limit case covers this";
    const DiskIni file(disk.filePath(QStringLiteral("Grimzy.ini")));
    const QByteArray old = "[S]\r\nA=1\r\n";
    writeAll(file.path(), old);
    // The old file has to be written first, as no block is left for it afterwards. Loading it
    // still works, since that only reads.
    disk.fill();
    IniDocument doc = file.load();
    writeSettings(doc, Settings{});

    EXPECT_EQ(filestest::storeErrorOf([&] { file.save(doc); }), "Unable to write to " + file.path());
    EXPECT_EQ(readAll(file.path()), old);
}

} // namespace

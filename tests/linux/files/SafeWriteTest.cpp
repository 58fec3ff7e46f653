// The steps of a safe save that the other store tests do not reach: the rename that puts the new
// file in place failing, and a folder the player may not add files to, where the settings file
// and the leader table are written in place when they themselves are writable.
#include "SafeWrite.h"
#include "FilesTestSupport.h"
#include "IniFile.h"
#include "Records.h"
#include "Settings.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

using namespace store;
using files::replaceFile;
using filestest::cp1251;
using filestest::DiskIni;
using filestest::readAll;
using filestest::saveRecordsFile;
using filestest::UserRun;
using filestest::writeAll;

namespace {

class SafeWriteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(filestest::setMode(m_dir.path(), 0755)); // nobody must reach the game folder
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("game")));
        ASSERT_TRUE(filestest::setMode(folder(), 0755));
    }
    void TearDown() override { filestest::setMode(folder(), 0755); } // else it cannot be removed

    QString folder() const { return m_dir.filePath(QStringLiteral("game")); }
    QTemporaryDir m_dir;
};

struct LockedCase
{
    const char *name;
    mode_t mode;
    QByteArray old;
    std::function<void(const QString &)> save;
    QByteArray expected; // the file's bytes afterwards
    bool fails;
};

void saveDefaultSettings(const QString &path)
{
    const DiskIni file(path);
    IniDocument doc = file.load();
    writeSettings(doc, Settings{});
    file.save(doc);
}

void saveDefaultRecords(const QString &path)
{
    RecordTable table{};
    resetRecords(table);
    saveRecordsFile(path, table);
}

TEST_F(SafeWriteTest, WritableFileInAFolderThatTakesNoNewFilesIsWrittenInPlace)
{
    // Longer than what replaces it, so that a tail left behind would show.
    const QByteArray oldSettings
        = cp1251(QStringLiteral("[Настройка]\r\nАнимация=0000000000\r\n"
                                "Блоки=0000000000\r\nЗвук=0000000000\r\n"
                                "[Позиция]\r\nX=-2147483648\r\nY=-2147483648\r\n"
                                "[Цвета]\r\nЦвет0=-2147483648\r\nЦвет1=-2147483648\r\n"
                                "Цвет2=-2147483648\r\nЦвет3=-2147483648\r\n"
                                "Цвет4=-2147483648\r\nЦвет5=-2147483648\r\n"
                                "[Чужое]\r\nКлюч=значение\r\n"));
    const QByteArray newSettings = cp1251(QStringLiteral("[Настройка]\r\nАнимация=1\r\nБлоки=0\r\nЗвук=1\r\n"
                                                         "[Позиция]\r\nX=240\r\nY=110\r\n"
                                                         "[Цвета]\r\nЦвет0=0\r\nЦвет1=0\r\nЦвет2=0\r\n"
                                                         "Цвет3=0\r\nЦвет4=0\r\nЦвет5=0\r\n"
                                                         "[Чужое]\r\nКлюч=значение\r\n"));
    const QByteArray twelveRecords = QByteArray("0123456789abcdefghijklmnopqr").repeated(12);
    const QByteArray defaultRecords
        = (QByteArray("\x05\xEF\xF3\xF1\xF2\xEE") + QByteArray(22, '\0')).repeated(RecordCount);
    const LockedCase cases[] = {
        {"Grimzy.ini", 0666, oldSettings, saveDefaultSettings, newSettings, false},
        {"Record.dat", 0666, twelveRecords, saveDefaultRecords, defaultRecords, false},
        {"ReadOnly.ini", 0444, oldSettings, saveDefaultSettings, oldSettings, true},
    };
    ASSERT_LT(newSettings.size(), oldSettings.size());
    ASSERT_LT(defaultRecords.size(), twelveRecords.size());
    for (const LockedCase &c : cases) {
        const QString file = QDir(folder()).filePath(QString::fromLatin1(c.name));
        writeAll(file, c.old);
        ASSERT_TRUE(filestest::setMode(file, c.mode));
    }
    ASSERT_TRUE(filestest::setMode(folder(), 0555));

    for (const LockedCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = QDir(folder()).filePath(QString::fromLatin1(c.name));
        const UserRun run = filestest::runAsOrdinaryUser(folder(), [&] { c.save(file); });
        if (run.outcome == UserRun::CannotDropRoot) {
            GTEST_SKIP() << "cannot switch to the user nobody, and root writes anything";
        }
        ASSERT_NE(run.outcome, UserRun::CannotReachFolder)
            << "the user nobody cannot reach " << folder().toStdString()
            << "; set TMPDIR to a folder all may enter";
        EXPECT_EQ(run.outcome, c.fails ? UserRun::Threw : UserRun::Done) << run.error.toStdString();
        if (c.fails) {
            EXPECT_EQ(run.error, "Unable to write to " + file);
        }
        EXPECT_EQ(readAll(file), c.expected);
    }
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("Grimzy.ini"), QStringLiteral("ReadOnly.ini"),
                           QStringLiteral("Record.dat")}));
}

// Every other step succeeds: the new file is made, written and synced, and only putting it in the
// old one's place fails. The reason must come back and the old file stay as it was.
TEST_F(SafeWriteTest, FailedRenameKeepsTheOldFileAndSaysWhy)
{
    const QByteArray old = cp1251(QStringLiteral("[Чужое]\r\nКлюч=значение\r\n[Позиция]\r\nX=7\r\n"));
    const struct
    {
        const char *name;
        std::function<QString(const QString &)> save; // the reason or the error's text
        const char *expected; // <path> stands for the file's path
    } cases[] = {
        {"Any.file", [](const QString &path) { return replaceFile(path, "new"); }, "Device or resource busy"},
        {"Grimzy.ini",
         [](const QString &path) {
             return filestest::storeErrorOf([&] { saveDefaultSettings(path); }).value_or("no error");
         },
         "Unable to write to <path>"},
        {"Record.dat",
         [](const QString &path) {
             return filestest::storeErrorOf([&] { saveDefaultRecords(path); }).value_or("no error");
         },
         "Unable to write to <path>: Device or resource busy"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = QDir(folder()).filePath(QString::fromLatin1(c.name));
        writeAll(file, old);
        QString result;
        if (!filestest::runWithRenamesFailing(EBUSY, [&] { result = c.save(file); })) {
            GTEST_SKIP() << "cannot make renames fail here: no system call filter";
        }
        EXPECT_EQ(result, QString::fromLatin1(c.expected).replace(QStringLiteral("<path>"), file));
        EXPECT_EQ(readAll(file), old);
    }
    EXPECT_EQ(
        QDir(folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
        (QStringList{QStringLiteral("Any.file"), QStringLiteral("Grimzy.ini"), QStringLiteral("Record.dat")}))
        << "a temporary file was left behind";
}

} // namespace

// The Windows game's two files, from outside: their bytes after a close and after a leader-table
// entry, against what the portable core writes natively (the Linux game's own writers), files the
// Linux side wrote read back by the Windows game, a failed write, two copies on one table, and
// nothing left beside the files.
#include "WineGame.h"

#include "Cp1251.h"
#include "IniFile.h"
#include "Records.h"
#include "Settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>


using namespace wine;

namespace {

std::string bytesOf(const QByteArray &bytes)
{
    return std::string(bytes.constData(), size_t(bytes.size()));
}

QByteArray toBytes(const std::string &bytes)
{
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

std::array<uint32_t, 6> defaultColours()
{
    display::ColorScheme scheme;
    scheme.DefaultColors();
    return scheme.Colors;
}

// What the Linux game writes at its first close with these settings.
std::string firstSave(const store::Settings &settings)
{
    store::IniDocument document;
    store::writeSettings(document, settings);
    return document.serialize();
}

store::Settings madeSettings()
{
    store::Settings settings;
    settings.colors = defaultColours();
    return settings; // as the window is made: 240, 110, animation and sound ticked
}

// What the tests that play whole games start with: the settings as made, but without smooth
// animation, so that each settling is shown at once and a game takes seconds, not a minute. The
// files do not depend on it; wine_play's whole games play with animation.
store::Settings quickSettings()
{
    store::Settings settings = madeSettings();
    settings.animation = false;
    return settings;
}

class WineFilesTest : public ::testing::Test
{
protected:
    // The settings file the game starts with, where the test has none of its own.
    void writeQuickSettings(WineGame &game)
    {
        ASSERT_TRUE(game.writeFile(QStringLiteral("Grimzy.ini"), toBytes(firstSave(quickSettings()))));
    }
    void startGame(WineGame &game)
    {
        QString why;
        ASSERT_TRUE(game.start(&why, seeded())) << why.toStdString();
        game.desktop().movePointer({5, 5});
        ASSERT_TRUE(game.desktop().focus(game.window()));
    }
    // Plays the seed's first game to its end by keys and types `name` into the leader window.
    void finishIntoTheTable(WineGame &game, const QString &name, int *score)
    {
        QString why;
        const std::optional<int> points = game.playToTheEndByKeys(dealtBoard(Seed), &why);
        ASSERT_TRUE(points) << why.toStdString();
        *score = *points;
        const std::optional<WindowId> leaders = game.waitForWindow(QStringLiteral("Таблица лидеров"));
        ASSERT_TRUE(leaders) << "no leader window";
        // The name box has the keyboard at once. Latin letters only: the letters xdotool puts on
        // spare keys for the moment never reach Wine, which reads the keyboard's map once.
        ASSERT_TRUE(game.desktop().type(name));
        ASSERT_TRUE(game.keys({QStringLiteral("Return")}));
        ASSERT_TRUE(e2e::waitUntil([&] { return !isMapped(game.desktop().environment(), *leaders); }, 20s));
    }
    // The file once it is `size` bytes long: the game writes it after the window has gone.
    QByteArray waitForFile(const WineGame &game, const QString &name, qsizetype size)
    {
        QByteArray bytes;
        e2e::waitUntil([&] { return (bytes = game.readFile(name)).size() == size; }, 20s);
        return bytes;
    }
};

} // namespace

TEST_F(WineFilesTest, EscWritesTheSettingsFileTheLinuxGameWritesAndReads)
{
    WineGame game;
    ASSERT_NO_FATAL_FAILURE(startGame(game));
    ASSERT_TRUE(game.keys({QStringLiteral("Escape")}));
    ASSERT_TRUE(game.waitForExit()) << "Esc did not close the game";
    const QByteArray written = game.readFile(QStringLiteral("Grimzy.ini"));
    EXPECT_EQ(bytesOf(written), firstSave(madeSettings()));
    // Read back by the Linux game's reader: the same settings.
    const store::Settings read = store::readSettings(store::IniDocument::parse(bytesOf(written)), defaultColours());
    EXPECT_EQ(read, madeSettings());
}

TEST_F(WineFilesTest, AWholeGameByKeysEntersTheTableAsTheLinuxGameWritesIt)
{
    WineGame game;
    ASSERT_NO_FATAL_FAILURE(writeQuickSettings(game));
    ASSERT_NO_FATAL_FAILURE(startGame(game));
    int score = 0;
    ASSERT_NO_FATAL_FAILURE(finishIntoTheTable(game, QStringLiteral("Ivan Petrov"), &score));
    store::RecordTable expected{};
    store::resetRecords(expected);
    store::insertScore(expected, 1, score);
    expected[0].setName("Ivan Petrov");
    const QByteArray written = waitForFile(game, QStringLiteral("Record.dat"), 280);
    EXPECT_EQ(bytesOf(written), store::serializeRecords(expected));
    store::RecordTable read{};
    store::parseRecords(bytesOf(written), read);
    EXPECT_EQ(read[0].name(), "Ivan Petrov");
    EXPECT_EQ(read[0].Points, score);
    // Nothing beside the two files: no lock file, no temporary file.
    ASSERT_TRUE(game.keys({QStringLiteral("Escape")}));
    ASSERT_TRUE(game.waitForExit());
    QStringList names = QDir(game.folder()).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("ClickSnd.wav"), QStringLiteral("Grimzy.ini"),
                                  QStringLiteral("Record.dat"), QStringLiteral("grimzy.exe")}));
}

TEST_F(WineFilesTest, FilesTheLinuxSideWroteAreReadAndKeptByteForByte)
{
    WineGame game;
    // A hand-edited settings file: other colours, a place, an unknown section that must survive.
    store::IniDocument settings = store::IniDocument::parse("; written by hand\r\n[Прочее]\r\nКлюч=значение\r\n");
    store::Settings chosen = quickSettings();
    chosen.x = 300;
    chosen.y = 200;
    chosen.colors[1] = display::rgbColor(200, 128, 0);
    chosen.colors[0] = display::rgbColor(16, 32, 48);
    store::writeSettings(settings, chosen);
    ASSERT_TRUE(game.writeFile(QStringLiteral("Grimzy.ini"), toBytes(settings.serialize())));
    // A table of ten whose last entry a finished game beats, with name tails and filler bytes set.
    store::RecordTable table{};
    store::resetRecords(table);
    for (int i = 0; i < store::RecordCount; ++i) {
        table[size_t(i)].setName("Игрок " + std::to_string(i + 1));
        table[size_t(i)].Name[20] = uint8_t(0xA0 + i);
        table[size_t(i)].filler = {uint8_t(i), 0x55, 0xAA};
        table[size_t(i)].Points = i < 9 ? 1000000 - i : 1;
    }
    const std::string linuxTable = store::serializeRecords(table);
    ASSERT_TRUE(game.writeFile(QStringLiteral("Record.dat"), toBytes(linuxTable)));

    ASSERT_NO_FATAL_FAILURE(startGame(game));
    display::ColorScheme scheme;
    scheme.Colors = chosen.colors;
    QString why;
    EXPECT_TRUE(game.waitForBoard(corePicture(dealtBoard(Seed), wineSystemColors(), scheme), &why)) << why.toStdString();
    int score = 0;
    ASSERT_NO_FATAL_FAILURE(finishIntoTheTable(game, QStringLiteral("  Novyi  "), &score));
    store::insertScore(table, 10, score);
    table[9].setName("Novyi"); // blanks typed around a name are dropped
    // The same length before and after: written once it differs. The file is never missing
    // meanwhile: it is replaced by one rename.
    QByteArray written;
    ASSERT_TRUE(e2e::waitUntil(
        [&] { return bytesOf(written = game.readFile(QStringLiteral("Record.dat"))) != linuxTable; }, 20s));
    ASSERT_EQ(written.size(), 280);
    EXPECT_EQ(bytesOf(written).substr(0, 9 * 28), store::serializeRecords(table).substr(0, 9 * 28))
        << "the nine entries the Linux side wrote did not stay byte for byte";
    store::RecordTable read{};
    store::parseRecords(bytesOf(written), read);
    EXPECT_EQ(read[9].name(), "Novyi");
    EXPECT_EQ(read[9].Points, score);

    ASSERT_TRUE(game.keys({QStringLiteral("Escape")}));
    ASSERT_TRUE(game.waitForExit());
    store::IniDocument expected = settings;
    store::writeSettings(expected, chosen); // the same place and colours back, other lines kept
    EXPECT_EQ(bytesOf(game.readFile(QStringLiteral("Grimzy.ini"))), expected.serialize());
}

TEST_F(WineFilesTest, AFailedWriteShowsTheErrorBoxAndTheWindowStays)
{
    WineGame game;
    ASSERT_TRUE(game.writeFile(QStringLiteral("Grimzy.ini"), "[Extra]\r\nKey=1\r\n"));
    // Wine takes a file that no one may write for one with the read-only attribute, which every
    // write of Windows' refuses, also for the administrator.
    ASSERT_TRUE(QFile::setPermissions(game.file(QStringLiteral("Grimzy.ini")), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_NO_FATAL_FAILURE(startGame(game));
    ASSERT_TRUE(game.keys({QStringLiteral("Escape")}));
    const std::optional<WindowId> box = game.waitForWindow(QStringLiteral("Гримзы"));
    ASSERT_TRUE(box) << "no error box";
    // The failed save's temporary file is gone by the time its box shows.
    const QStringList whileShown = QDir(game.folder()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_FALSE(whileShown.join(' ').contains(QStringLiteral(".tmp"))) << whileShown.join(' ').toStdString();
    ASSERT_TRUE(game.keys({QStringLiteral("Return")}));
    ASSERT_TRUE(e2e::waitUntil([&] { return !isMapped(game.desktop().environment(), *box); }, 20s));
    EXPECT_TRUE(game.running());
    EXPECT_TRUE(isMapped(game.desktop().environment(), game.window()));
    EXPECT_EQ(game.readFile(QStringLiteral("Grimzy.ini")), QByteArray("[Extra]\r\nKey=1\r\n"));
    // Writable again: the next close writes the whole file and ends the game.
    ASSERT_TRUE(QFile::setPermissions(game.file(QStringLiteral("Grimzy.ini")), QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(game.desktop().focus(game.window()));
    ASSERT_TRUE(game.keys({QStringLiteral("Escape")}));
    ASSERT_TRUE(game.waitForExit());
    // What a file without the keys gives: every option ticked, the window at 0, 0.
    store::IniDocument expected = store::IniDocument::parse("[Extra]\r\nKey=1\r\n");
    store::writeSettings(expected, store::readSettings(expected, defaultColours()));
    EXPECT_EQ(bytesOf(game.readFile(QStringLiteral("Grimzy.ini"))), expected.serialize());
    QStringList names = QDir(game.folder()).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    EXPECT_FALSE(names.join(' ').contains(QStringLiteral(".tmp"))) << names.join(' ').toStdString();
}

TEST_F(WineFilesTest, TwoCopiesFinishingIntoOneTableLoseNothing)
{
    WineGame first;
    ASSERT_NO_FATAL_FAILURE(writeQuickSettings(first));
    ASSERT_NO_FATAL_FAILURE(startGame(first));
    // The second copy in the first one's folder, with its table read before the first one writes,
    // its window beside the first one's: a settings file the first one has not read places it.
    store::Settings beside = quickSettings();
    beside.x = 900;
    ASSERT_TRUE(first.writeFile(QStringLiteral("Grimzy.ini"), toBytes(firstSave(beside))));
    WineGame second(first.folder());
    ASSERT_NO_FATAL_FAILURE(startGame(second));
    // Left behind by a copy that died during a save: taken over and cleared by the next one.
    ASSERT_TRUE(first.writeFile(QStringLiteral("Record.dat.lock"), {}));
    ASSERT_TRUE(first.writeFile(QStringLiteral("Record.dat.0badc0de.tmp"), "half a table"));
    ASSERT_TRUE(first.activate());
    int score = 0;
    ASSERT_NO_FATAL_FAILURE(finishIntoTheTable(first, QStringLiteral("First"), &score));
    ASSERT_EQ(waitForFile(first, QStringLiteral("Record.dat"), 280).size(), 280);
    ASSERT_TRUE(second.activate());
    int again = 0;
    ASSERT_NO_FATAL_FAILURE(finishIntoTheTable(second, QStringLiteral("Second"), &again));
    EXPECT_EQ(again, score);
    store::RecordTable expected{};
    store::resetRecords(expected);
    store::insertScore(expected, 1, score);
    expected[0].setName("First");
    store::insertScore(expected, 2, score); // an equal score goes below
    expected[1].setName("Second");
    EXPECT_TRUE(e2e::waitUntil(
        [&] { return bytesOf(first.readFile(QStringLiteral("Record.dat"))) == store::serializeRecords(expected); },
        20s));
    for (WineGame *game : {&first, &second}) {
        ASSERT_TRUE(game->activate());
        ASSERT_TRUE(game->keys({QStringLiteral("Escape")}));
        ASSERT_TRUE(game->waitForExit());
    }
    QStringList names = QDir(first.folder()).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("ClickSnd.wav"), QStringLiteral("Grimzy.ini"),
                                  QStringLiteral("Record.dat"), QStringLiteral("grimzy.exe")}));
}

namespace {

// The folder is made immutable (chattr +i) for as long as this lives: nobody, root included, makes
// a file in it, as in a folder a player may not write to. A mode without write bits would not do:
// the tests run as root, and Wine asks the system.
class ImmutableFolder
{
public:
    explicit ImmutableFolder(QString folder) : m_folder(std::move(folder))
    {
        m_made = e2e::runTool(QStringLiteral("chattr"), {QStringLiteral("+i"), m_folder},
                              QProcessEnvironment::systemEnvironment())
                     .ok();
    }
    ~ImmutableFolder()
    {
        if (m_made)
            e2e::runTool(QStringLiteral("chattr"), {QStringLiteral("-i"), m_folder}, QProcessEnvironment::systemEnvironment());
    }
    bool made() const { return m_made; }

private:
    QString m_folder;
    bool m_made = false;
};

// %APPDATA%\Grimzy in the session's prefix, for whichever user Wine made the prefix for.
QString playerFolder()
{
    const QString users = paths().sessionFile.chopped(4) + QStringLiteral("/drive_c/users");
    for (const QString &user : QDir(users).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (user != QStringLiteral("Public"))
            return users + QLatin1Char('/') + user + QStringLiteral("/AppData/Roaming/Grimzy");
    }
    return {};
}

} // namespace

TEST_F(WineFilesTest, AFolderTheGameMayNotWriteToKeepsTheFilesInAppData)
{
    WineGame game;
    // The settings shipped beside the game are read while the player has none of their own.
    store::Settings shipped = quickSettings();
    shipped.sound = false;
    shipped.x = 50;
    shipped.y = 60;
    ASSERT_TRUE(game.writeFile(QStringLiteral("Grimzy.ini"), toBytes(firstSave(shipped))));
    const QString appData = playerFolder();
    ASSERT_FALSE(appData.isEmpty());
    QDir(appData).removeRecursively();
    ASSERT_TRUE(QFile::copy(paths().exe, game.file(QStringLiteral("grimzy.exe"))));
    ASSERT_TRUE(QFile::copy(paths().clickSound, game.file(QStringLiteral("ClickSnd.wav"))));
    const ImmutableFolder locked(game.folder());
    if (!locked.made())
        GTEST_SKIP() << "chattr +i is not allowed here";
    QString why;
    ASSERT_TRUE(game.start(&why, seeded(), false, true)) << why.toStdString();
    game.desktop().movePointer({5, 5});
    ASSERT_TRUE(game.desktop().focus(game.window()));
    int score = 0;
    ASSERT_NO_FATAL_FAILURE(finishIntoTheTable(game, QStringLiteral("Away"), &score));
    ASSERT_TRUE(game.keys({QStringLiteral("Escape")}));
    ASSERT_TRUE(game.waitForExit());
    store::RecordTable expected{};
    store::resetRecords(expected);
    store::insertScore(expected, 1, score);
    expected[0].setName("Away");
    QFile records(appData + QStringLiteral("/Record.dat"));
    ASSERT_TRUE(records.open(QIODevice::ReadOnly)) << records.fileName().toStdString();
    EXPECT_EQ(bytesOf(records.readAll()), store::serializeRecords(expected));
    QFile settings(appData + QStringLiteral("/Grimzy.ini"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_EQ(bytesOf(settings.readAll()), firstSave(shipped)) << "the shipped settings were not the ones read";
    QStringList names = QDir(game.folder()).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("ClickSnd.wav"), QStringLiteral("Grimzy.ini"),
                                  QStringLiteral("grimzy.exe")}));
    QDir(appData).removeRecursively();
}

TEST_F(WineFilesTest, APositionOffEveryMonitorIsBroughtBackOntoOne)
{
    WineGame game;
    store::Settings away = madeSettings();
    away.x = 9000;
    away.y = -4000;
    ASSERT_TRUE(game.writeFile(QStringLiteral("Grimzy.ini"), toBytes(firstSave(away))));
    ASSERT_NO_FATAL_FAILURE(startGame(game));
    const QRect board = game.boardRect();
    const QRect screen(QPoint(0, 0), QSize(2560, 1600)); // the session's Xvfb
    EXPECT_TRUE(screen.contains(board)) << board.x() << ',' << board.y();
    ASSERT_TRUE(game.keys({QStringLiteral("Escape")}));
    ASSERT_TRUE(game.waitForExit());
    const store::Settings saved = store::readSettings(
        store::IniDocument::parse(bytesOf(game.readFile(QStringLiteral("Grimzy.ini")))), defaultColours());
    EXPECT_GE(saved.x, 0);
    EXPECT_LE(saved.x, 2560 - 600);
    EXPECT_GE(saved.y, 0);
}

TEST_F(WineFilesTest, AScoreOutsideTheTableSaysTheGameIsOverAndWritesNothing)
{
    WineGame game;
    store::RecordTable table{};
    store::resetRecords(table);
    for (store::TRecord &entry : table)
        entry.Points = 1000000;
    const std::string full = store::serializeRecords(table);
    ASSERT_TRUE(game.writeFile(QStringLiteral("Record.dat"), toBytes(full)));
    ASSERT_NO_FATAL_FAILURE(writeQuickSettings(game));
    ASSERT_NO_FATAL_FAILURE(startGame(game));
    QString why;
    ASSERT_TRUE(game.playToTheEndByKeys(dealtBoard(Seed), &why)) << why.toStdString();
    // «Игра окончена...» in the game's message box, captioned with its title.
    const std::optional<WindowId> box = game.waitForWindow(QStringLiteral("Гримзы"));
    ASSERT_TRUE(box) << "no game-over message";
    EXPECT_FALSE(game.waitForWindow(QStringLiteral("Таблица лидеров"), 1s));
    ASSERT_TRUE(game.keys({QStringLiteral("Return")}));
    ASSERT_TRUE(e2e::waitUntil([&] { return !isMapped(game.desktop().environment(), *box); }, 20s));
    EXPECT_EQ(bytesOf(game.readFile(QStringLiteral("Record.dat"))), full);
    EXPECT_TRUE(game.running());
}

TEST_F(WineFilesTest, TheLeaderWindowFromTheMenuShowsTheTableAndClosesOnAClickOrEsc)
{
    WineGame game;
    store::RecordTable table{};
    store::resetRecords(table);
    table[0].setName("Lena");
    table[0].Points = 4096;
    ASSERT_TRUE(game.writeFile(QStringLiteral("Record.dat"), toBytes(store::serializeRecords(table))));
    ASSERT_NO_FATAL_FAILURE(startGame(game));
    for (const bool byClick : {true, false}) {
        SCOPED_TRACE(byClick ? "click" : "Esc");
        // «Игра», its second item «Таблица лидеров...».
        ASSERT_TRUE(game.keys({QStringLiteral("F10"), QStringLiteral("Return"), QStringLiteral("Down"),
                               QStringLiteral("Return")}));
        const std::optional<WindowId> leaders = game.waitForWindow(QStringLiteral("Таблица лидеров"));
        ASSERT_TRUE(leaders);
        // Wine frames this window itself: the client area is the 202 × 260 at the bottom.
        const QRect frame = game.desktop().geometry(*leaders);
        const int border = (frame.width() - 202) / 2;
        const QPoint client(border, frame.height() - 260 - border);
        ASSERT_GE(border, 0);
        const QImage shot = grabWindow(game.desktop().environment(), *leaders);
        ASSERT_FALSE(shot.isNull());
        // Yellow text on black in the first row, where the number, the name and the points stand;
        // nothing in the name box's place, which is hidden when the table is only shown.
        int yellow = 0;
        for (int x = 0; x < 200; ++x)
            for (int y = 8; y < 24; ++y)
                yellow += (shot.pixel(client + QPoint(x, y)) & 0xFFFFFF) == 0xFFFF00u;
        EXPECT_GT(yellow, 20);
        EXPECT_EQ(shot.pixel(client + QPoint(1, 1)) & 0xFFFFFF, 0u);
        if (byClick)
            ASSERT_TRUE(game.desktop().click(frame.topLeft() + client + QPoint(190, 250)));
        else
            ASSERT_TRUE(game.keys({QStringLiteral("Escape")}));
        ASSERT_TRUE(e2e::waitUntil([&] { return !isMapped(game.desktop().environment(), *leaders); }, 20s));
        ASSERT_TRUE(game.activate());
    }
    EXPECT_TRUE(game.running());
}

namespace {

// Another copy of the game in the middle of a save: lock_holder.exe (built beside grimzy.exe)
// holds the game's lock on `path` under Wine until this goes.
class OtherCopyHolding
{
public:
    explicit OtherCopyHolding(const QString &path) : m_marker(path + QStringLiteral(".held"))
    {
        const QString holder = QFileInfo(paths().exe).dir().filePath(QStringLiteral("lock_holder.exe"));
        m_held = m_process.start(paths().wineRun, {holder, QStringLiteral("Z:") + path}, sessionEnvironment())
            && e2e::waitUntil([&] { return QFile::exists(m_marker); }, 30s);
    }
    ~OtherCopyHolding() { release(); }
    bool held() const { return m_held; }
    void release()
    {
        m_process.stop();
        QFile::remove(m_marker);
        m_held = false;
    }

private:
    QString m_marker;
    e2e::Child m_process;
    bool m_held = false;
};

std::string defaultTable()
{
    store::RecordTable table{};
    store::resetRecords(table);
    return store::serializeRecords(table);
}

} // namespace

TEST_F(WineFilesTest, ATableAnotherCopyHoldsLockedIsLeftAsItIsAndTheLockErrorShows)
{
    WineGame game;
    const std::string table = defaultTable();
    ASSERT_TRUE(game.writeFile(QStringLiteral("Record.dat"), toBytes(table)));
    ASSERT_NO_FATAL_FAILURE(writeQuickSettings(game));
    ASSERT_NO_FATAL_FAILURE(startGame(game));
    OtherCopyHolding other(game.file(QStringLiteral("Record.dat.lock")));
    ASSERT_TRUE(other.held()) << "lock_holder.exe did not take the lock";
    int score = 0;
    ASSERT_NO_FATAL_FAILURE(finishIntoTheTable(game, QStringLiteral("Waiting"), &score));
    // The game waits for the lock, gives up and says so; the table is not touched meanwhile.
    const std::optional<WindowId> box = game.waitForWindow(QStringLiteral("Гримзы"), 30s);
    ASSERT_TRUE(box) << "no lock error";
    EXPECT_EQ(bytesOf(game.readFile(QStringLiteral("Record.dat"))), table);
    const QStringList names = QDir(game.folder()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_FALSE(names.join(' ').contains(QStringLiteral(".tmp"))) << names.join(' ').toStdString();
    ASSERT_TRUE(game.keys({QStringLiteral("Return")}));
    ASSERT_TRUE(e2e::waitUntil([&] { return !isMapped(game.desktop().environment(), *box); }, 20s));
    EXPECT_TRUE(game.running());
    EXPECT_EQ(bytesOf(game.readFile(QStringLiteral("Record.dat"))), table);
    other.release();
    ASSERT_TRUE(game.activate());
    ASSERT_TRUE(game.keys({QStringLiteral("Escape")}));
    ASSERT_TRUE(game.waitForExit());
}

TEST_F(WineFilesTest, AWritableFileInAFolderThatTakesNoNewFileIsWrittenInPlace)
{
    WineGame game;
    // Installed (an uninstaller beside it): the files live in %APPDATA%\Grimzy, which takes no
    // new file (no lock file, no temporary file) but whose two files may be written.
    ASSERT_TRUE(game.writeFile(QStringLiteral("uninstall.exe"), {}));
    const QString appData = playerFolder();
    ASSERT_FALSE(appData.isEmpty());
    QDir(appData).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(appData));
    const std::string settings = firstSave(quickSettings());
    {
        QFile ini(appData + QStringLiteral("/Grimzy.ini"));
        QFile records(appData + QStringLiteral("/Record.dat"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly) && ini.write(toBytes(settings)) == qint64(settings.size()));
        ASSERT_TRUE(records.open(QIODevice::WriteOnly) && records.write(toBytes(defaultTable())) == 280);
    }
    int score = 0;
    {
        const ImmutableFolder locked(appData);
        if (!locked.made())
            GTEST_SKIP() << "chattr +i is not allowed here";
        ASSERT_NO_FATAL_FAILURE(startGame(game));
        ASSERT_NO_FATAL_FAILURE(finishIntoTheTable(game, QStringLiteral("Inplace"), &score));
        store::RecordTable expected{};
        store::resetRecords(expected);
        store::insertScore(expected, 1, score);
        expected[0].setName("Inplace");
        const auto tableNow = [&] {
            QFile records(appData + QStringLiteral("/Record.dat"));
            return records.open(QIODevice::ReadOnly) ? bytesOf(records.readAll()) : std::string();
        };
        EXPECT_TRUE(e2e::waitUntil([&] { return tableNow() == store::serializeRecords(expected); }, 20s))
            << "the table was not written in place";
        // Esc saves the settings in place too, with no error box: the game ends.
        ASSERT_TRUE(game.keys({QStringLiteral("Escape")}));
        ASSERT_TRUE(game.waitForExit()) << "the settings were not saved: " << game.report().toStdString();
    }
    QStringList names = QDir(appData).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Grimzy.ini"), QStringLiteral("Record.dat")}));
    QFile ini(appData + QStringLiteral("/Grimzy.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(bytesOf(ini.readAll()), settings);
    QDir(appData).removeRecursively();
}

TEST_F(WineFilesTest, AReadOnlyTableIsNotReadAndItsFailedWriteLeavesItAsItIs)
{
    WineGame game;
    // A full table no game's score enters: read, it would end the game with the game-over message.
    store::RecordTable table{};
    store::resetRecords(table);
    for (store::TRecord &entry : table)
        entry.Points = 1000000;
    const std::string full = store::serializeRecords(table);
    ASSERT_TRUE(game.writeFile(QStringLiteral("Record.dat"), toBytes(full)));
    // Read-only to Windows (see AFailedWriteShowsTheErrorBoxAndTheWindowStays).
    ASSERT_TRUE(QFile::setPermissions(game.file(QStringLiteral("Record.dat")),
                                      QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_NO_FATAL_FAILURE(writeQuickSettings(game));
    ASSERT_NO_FATAL_FAILURE(startGame(game));
    int score = 0;
    // Not read: the table is the default one, which the score enters.
    ASSERT_NO_FATAL_FAILURE(finishIntoTheTable(game, QStringLiteral("Reader"), &score));
    const std::optional<WindowId> box = game.waitForWindow(QStringLiteral("Гримзы"));
    ASSERT_TRUE(box) << "no error box for the read-only table";
    ASSERT_TRUE(game.keys({QStringLiteral("Return")}));
    ASSERT_TRUE(e2e::waitUntil([&] { return !isMapped(game.desktop().environment(), *box); }, 20s));
    EXPECT_TRUE(game.running());
    EXPECT_EQ(bytesOf(game.readFile(QStringLiteral("Record.dat"))), full);
    ASSERT_TRUE(QFile::setPermissions(game.file(QStringLiteral("Record.dat")), QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(game.activate());
    ASSERT_TRUE(game.keys({QStringLiteral("Escape")}));
    ASSERT_TRUE(game.waitForExit());
}

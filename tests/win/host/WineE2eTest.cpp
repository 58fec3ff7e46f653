// The Windows game played from outside under Wine: real pointer and keys through XTEST on the
// test run's X server, the board read back from its pixels and compared with what the portable
// core draws for the same seed, which is what the Linux game shows.
#include "WineGame.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <cstdlib>

using namespace wine;

namespace {

// The game's tooltip: a small shown window of the game's other than its main window.
std::optional<QRect> shownTooltip(const WineGame &game)
{
    const e2e::Outcome shown = e2e::runTool(
        QStringLiteral("xdotool"),
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"), QStringLiteral("grimzy.exe")},
        game.desktop().environment());
    for (const QByteArray &line : shown.out.split('\n')) {
        const WindowId window = line.trimmed().toULongLong();
        if (window == 0 || window == game.window())
            continue;
        const QRect rect = game.desktop().geometry(window);
        if (rect.width() > 1 && rect.width() < 100 && rect.height() < 60)
            return rect;
    }
    return std::nullopt;
}


// What the session's sound server plays, recorded from its null sink's monitor.
class Recording
{
public:
    explicit Recording(const QProcessEnvironment &env) : m_env(env) { }
    bool start(QString *why)
    {
        const QString server = m_env.value(QStringLiteral("PULSE_SERVER"));
        if (!m_parec.start(QStringLiteral("parec"),
                           {QStringLiteral("--server=") + server, QStringLiteral("--device=grimzy.monitor"),
                            QStringLiteral("--raw"), QStringLiteral("--format=s16le"), QStringLiteral("--rate=44100"),
                            QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20"), m_file.fileName()},
                           m_env)) {
            *why = QStringLiteral("cannot start parec");
            return false;
        }
        // Only a stream that exists hears the click from its first sample.
        const bool recording = e2e::waitUntil(
            [&] {
                const e2e::Outcome streams = e2e::runTool(
                    QStringLiteral("pactl"),
                    {QStringLiteral("--server=") + server, QStringLiteral("list"), QStringLiteral("short"),
                     QStringLiteral("source-outputs")},
                    m_env);
                return streams.ok() && !streams.out.trimmed().isEmpty();
            },
            20s);
        if (!recording)
            *why = QStringLiteral("parec never began to record");
        return recording;
    }
    // Stretches of sound, each at least `gap` samples of silence apart.
    int bursts(int gap = 44100 / 10) const
    {
        QFile file(m_file.fileName());
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray bytes = file.readAll();
        const auto *samples = reinterpret_cast<const int16_t *>(bytes.constData());
        int count = 0;
        qsizetype lastSound = -gap - 1;
        for (qsizetype i = 0; i < bytes.size() / 2; ++i) {
            if (std::abs(samples[i]) < 64)
                continue;
            if (i - lastSound > gap)
                ++count;
            lastSound = i;
        }
        return count;
    }

private:
    QProcessEnvironment m_env;
    QTemporaryFile m_file{QDir::temp().filePath(QStringLiteral("grimzy-click-XXXXXX.raw"))};
    bool m_opened = m_file.open();
    e2e::Child m_parec;
};

class WineGameTest : public ::testing::Test
{
protected:
    void startGame(const QProcessEnvironment &env = seeded())
    {
        QString why;
        ASSERT_TRUE(game.start(&why, env)) << why.toStdString();
        // Wine puts the pointer in the middle of the screen when a session starts: out of the way.
        // With no window manager the keyboard goes where X's focus is, which nobody moves to
        // the game: put it there, as a window manager would.
        game.desktop().movePointer({5, 5});
        ASSERT_TRUE(game.desktop().focus(game.window()));
    }
    void expectBoard(const QImage &picture)
    {
        QString why;
        EXPECT_TRUE(game.waitForBoard(picture, &why)) << why.toStdString();
    }

    WineGame game;
};

} // namespace

TEST_F(WineGameTest, FirstStartShowsTheCoresBoardForTheSeed)
{
    startGame();
    EXPECT_EQ(game.caption(), QStringLiteral("Гримзы 30x20 (Очки:0)"));
    EXPECT_EQ(game.scale(), 1);
    EXPECT_EQ(game.boardRect().size(), QSize(600, 400));
    expectBoard(corePicture(dealtBoard(Seed), wineSystemColors()));
}

TEST_F(WineGameTest, HoverPressesTheGroupAndATooltipShowsItsValueForAWhile)
{
    startGame();
    const game::Grid board = dealtBoard(Seed);
    const e2e::Group group = biggestGroup(board);
    ASSERT_GE(group.size(), 2u);
    const QPoint at = game.cellCentre(group.front().col, group.front().row);
    ASSERT_TRUE(game.desktop().movePointer(at));
    // Shown below and right of the pointer, and withdrawn by itself after its time; looked for
    // first, since it does not wait for the board's photographs.
    std::optional<QRect> tip;
    ASSERT_TRUE(e2e::waitUntil([&] { return (tip = shownTooltip(game)).has_value(); }, 10s));
    EXPECT_GE(tip->x(), at.x());
    EXPECT_GT(tip->y(), at.y());
    EXPECT_TRUE(e2e::waitUntil([&] { return !shownTooltip(game); }, 15s)) << "the tooltip stays";
    expectBoard(corePicture(board, wineSystemColors(), group));

    // A lone cube: its group is not pressed and no tooltip comes.
    const std::optional<e2e::Cell> lone = loneCube(board);
    ASSERT_TRUE(lone);
    ASSERT_TRUE(game.desktop().movePointer(game.cellCentre(lone->col, lone->row)));
    expectBoard(corePicture(board, wineSystemColors()));
    EXPECT_FALSE(shownTooltip(game));
}

TEST_F(WineGameTest, AClickRemovesTheGroupAndTheBoardSettles)
{
    startGame();
    const game::Grid board = dealtBoard(Seed);
    const e2e::Group group = biggestGroup(board);
    const e2e::Cell cell = group.front();
    ASSERT_TRUE(game.desktop().movePointer(game.cellCentre(cell.col, cell.row)));
    expectBoard(corePicture(board, wineSystemColors(), group));
    ASSERT_TRUE(game.desktop().click(game.cellCentre(cell.col, cell.row)));
    const int points = int(group.size() * group.size());
    EXPECT_TRUE(game.waitForCaption(QStringLiteral("Гримзы 30x20 (Очки:%1)").arg(points)));
    // Nothing is searched again until the pointer moves: every cube is raised.
    expectBoard(corePicture(afterMove(board, cell), wineSystemColors()));
}

TEST_F(WineGameTest, F5DealsTheNextBoardOfTheSeed)
{
    startGame();
    const e2e::Cell cell = biggestGroup(dealtBoard(Seed)).front();
    ASSERT_TRUE(game.desktop().click(game.cellCentre(cell.col, cell.row)));
    ASSERT_TRUE(e2e::waitUntil([&] { return game.caption() != QStringLiteral("Гримзы 30x20 (Очки:0)"); }, 20s));
    ASSERT_TRUE(game.desktop().movePointer({5, 5}));
    ASSERT_TRUE(game.desktop().key(QStringLiteral("F5")));
    EXPECT_TRUE(game.waitForCaption(QStringLiteral("Гримзы 30x20 (Очки:0)")));
    expectBoard(corePicture(dealtBoard(Seed, 2), wineSystemColors()));
}

TEST_F(WineGameTest, ArrowsAndReturnPlayWithoutThePointer)
{
    startGame();
    const game::Grid board = dealtBoard(Seed);
    // With the pointer off the board the first arrow puts the frame on the bottom-left cell;
    // then Return plays the group there, or, for a lone cube, the first arrows walk right to one.
    ASSERT_TRUE(game.desktop().key(QStringLiteral("Up")));
    e2e::Cell cell{1, game::Rows};
    const e2e::Grid grid = toE2e(board);
    while (e2e::groupAt(grid, cell).size() < 2) {
        ASSERT_TRUE(game.desktop().key(QStringLiteral("Right")));
        ++cell.col;
        ASSERT_LE(cell.col, game::Cols);
    }
    const size_t size = e2e::groupAt(grid, cell).size();
    ASSERT_TRUE(game.desktop().key(QStringLiteral("Return")));
    EXPECT_TRUE(game.waitForCaption(QStringLiteral("Гримзы 30x20 (Очки:%1)").arg(size * size)));
}

TEST_F(WineGameTest, TheAboutBoxOpensFromTheMenuAndAClickClosesIt)
{
    startGame();
    // F10 selects the menu bar; the third menu, «?», holds the About item.
    for (const char *key : {"F10", "Right", "Right", "Return", "Return"})
        ASSERT_TRUE(game.desktop().key(QString::fromLatin1(key)));
    std::optional<WindowId> about;
    ASSERT_TRUE(e2e::waitUntil(
        [&] {
            for (const WindowId window : game.newWindows()) {
                if (game.desktop().windowName(window) == QStringLiteral("О программе") && isMapped(game.desktop().environment(), window))
                    about = window;
            }
            return about.has_value();
        },
        20s));
    // Wine frames a window with no system menu itself, so its X window holds the frame and
    // the caption: the client area is the 200 × 78 at its bottom, a border's width from its sides.
    const QRect box = game.desktop().geometry(*about);
    const int border = (box.width() - 200) / 2;
    const QPoint client(border, box.height() - 78 - border);
    EXPECT_GE(border, 0);
    EXPECT_GT(client.y(), border) << "no caption";
    // Its pixels: black, the icon's red top-left square at (5, 5) and its white top edge.
    const QImage shot = grabWindow(game.desktop().environment(), *about);
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.pixel(client + QPoint(10, 12)) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(shot.pixel(client + QPoint(10, 5)) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(shot.pixel(client + QPoint(195, 70)) & 0xFFFFFF, 0u);
    ASSERT_TRUE(game.desktop().click(box.center()));
    EXPECT_TRUE(e2e::waitUntil([&] { return !isMapped(game.desktop().environment(), *about); }, 20s));
    EXPECT_TRUE(game.running());
}

TEST_F(WineGameTest, TheColourDialogByKeysPicksACubeColourWithTheSystemPicker)
{
    startGame();
    const game::Grid board = dealtBoard(Seed);
    // «Настройка», its last item «Цвет кубиков и фона...».
    for (const char *key : {"F10", "Right", "Return", "Up", "Return"})
        ASSERT_TRUE(game.desktop().key(QString::fromLatin1(key)));
    const std::optional<WindowId> dialog = game.waitForWindow(QStringLiteral("Установка цветов"));
    ASSERT_TRUE(dialog);
    // Tab gives the first swatch the focus, Down the next one: cube colour 1; Return opens the
    // picker on it, in Russian and opened full.
    for (const char *key : {"Tab", "Down", "Return"})
        ASSERT_TRUE(game.desktop().key(QString::fromLatin1(key)));
    const std::optional<WindowId> picker = game.waitForWindow(QStringLiteral("Выбор цвета"));
    ASSERT_TRUE(picker);
    EXPECT_GT(game.desktop().geometry(*picker).width(), 400) << "the picker is not opened full";
    // Wine's picker opens with the red channel's box focused and its text selected (Windows'
    // own focuses its palette): typing there sets the red of the preset dark green.
    ASSERT_TRUE(game.desktop().type(QStringLiteral("200")));
    ASSERT_TRUE(game.desktop().key(QStringLiteral("Return")));
    ASSERT_TRUE(e2e::waitUntil([&] { return !isMapped(game.desktop().environment(), *picker); }, 20s));
    // The swatch shows the pick at once; six more Tabs reach «Ok».
    for (int tab = 0; tab < 6; ++tab)
        ASSERT_TRUE(game.desktop().key(QStringLiteral("Tab")));
    ASSERT_TRUE(game.desktop().key(QStringLiteral("Return")));
    ASSERT_TRUE(e2e::waitUntil([&] { return !isMapped(game.desktop().environment(), *dialog); }, 20s));
    display::ColorScheme scheme;
    scheme.DefaultColors();
    scheme.Colors[1] = display::rgbColor(200, 128, 0);
    expectBoard(corePicture(board, wineSystemColors(), scheme));

    // Opened again and left with Esc: nothing changes.
    for (const char *key : {"F10", "Right", "Return", "Up", "Return"})
        ASSERT_TRUE(game.desktop().key(QString::fromLatin1(key)));
    const std::optional<WindowId> again = game.waitForWindow(QStringLiteral("Установка цветов"));
    ASSERT_TRUE(again);
    for (const char *key : {"Tab", "Tab", "Return"})
        ASSERT_TRUE(game.desktop().key(QString::fromLatin1(key)));
    const std::optional<WindowId> secondPicker = game.waitForWindow(QStringLiteral("Выбор цвета"));
    ASSERT_TRUE(secondPicker);
    ASSERT_TRUE(game.desktop().type(QStringLiteral("255")));
    ASSERT_TRUE(game.desktop().key(QStringLiteral("Return")));
    ASSERT_TRUE(e2e::waitUntil([&] { return !isMapped(game.desktop().environment(), *secondPicker); }, 20s));
    ASSERT_TRUE(game.desktop().key(QStringLiteral("Escape")));
    ASSERT_TRUE(e2e::waitUntil([&] { return !isMapped(game.desktop().environment(), *again); }, 20s));
    expectBoard(corePicture(board, wineSystemColors(), scheme));
}

TEST_F(WineGameTest, TheClickIsHeardWhileSoundIsOnAndNotOnceItIsOff)
{
    Recording recording(sessionEnvironment());
    QString why;
    ASSERT_TRUE(recording.start(&why)) << why.toStdString();
    startGame();
    game::Grid board = dealtBoard(Seed);
    const auto playBiggest = [&] {
        const e2e::Cell cell = biggestGroup(board).front();
        const QString before = game.caption();
        ASSERT_TRUE(game.desktop().click(game.cellCentre(cell.col, cell.row)));
        ASSERT_TRUE(e2e::waitUntil([&] { return game.caption() != before; }, 20s));
        board = afterMove(board, cell);
        ASSERT_TRUE(game.desktop().movePointer({5, 5}));
    };
    playBiggest();
    EXPECT_TRUE(e2e::waitUntil([&] { return recording.bursts() == 1; }, 20s)) << recording.bursts();
    // «Настройка», its third item «Звук»: off. A move is silent now.
    for (const char *key : {"F10", "Right", "Return", "Down", "Down", "Return"})
        ASSERT_TRUE(game.desktop().key(QString::fromLatin1(key)));
    playBiggest();
    // On again: the next move is heard, and it is only the second click of the recording.
    for (const char *key : {"F10", "Right", "Return", "Down", "Down", "Return"})
        ASSERT_TRUE(game.desktop().key(QString::fromLatin1(key)));
    playBiggest();
    EXPECT_TRUE(e2e::waitUntil([&] { return recording.bursts() == 2; }, 20s));
    EXPECT_EQ(recording.bursts(), 2);
}

// At 144 and 192 dpi the game is enlarged by 2 (150 % plays at 2, as on Linux): every board
// pixel a square of 2 × 2 device pixels, and the pointer read back into board pixels.
TEST(WineScaleTest, HighResolutionsEnlargeTheBoardByAWholeFactor)
{
    OwnPrefix prefix(paths().sessionFile.chopped(4) + QStringLiteral("-dpi"));
    QString why;
    ASSERT_TRUE(prefix.make(&why)) << why.toStdString();
    const game::Grid board = dealtBoard(Seed);
    const e2e::Group group = biggestGroup(board);
    for (const int dpi : {144, 192}) {
        SCOPED_TRACE(dpi);
        ASSERT_TRUE(prefix.setDpi(dpi, &why)) << why.toStdString();
        WineGame game;
        QProcessEnvironment env = seeded();
        env.insert(prefix.environment());
        ASSERT_TRUE(game.start(&why, env)) << why.toStdString();
        EXPECT_EQ(game.scale(), 2);
        EXPECT_EQ(game.boardRect().size(), QSize(1200, 800));
        ASSERT_TRUE(game.desktop().movePointer(game.cellCentre(group.front().col, group.front().row)));
        QString mismatch;
        EXPECT_TRUE(game.waitForBoard(corePicture(board, wineSystemColors(), group), &mismatch))
            << mismatch.toStdString();
        // Onto a lone cube: the group is released, nothing pressed.
        const e2e::Cell lone = *loneCube(board);
        ASSERT_TRUE(game.desktop().movePointer(game.cellCentre(lone.col, lone.row)));
        EXPECT_TRUE(game.waitForBoard(corePicture(board, wineSystemColors()), &mismatch)) << mismatch.toStdString();
        game.stop();
    }
}


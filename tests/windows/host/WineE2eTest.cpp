// The Windows game played from outside under Wine: real pointer and keys through XTEST on the
// test run's X server, the board read back from its pixels and compared with what the portable
// core draws for the same seed, which is what the Linux game shows.
#include "WineGame.h"

#include "IconPicture.h"
#include "IniFile.h"
#include "Records.h"
#include "Settings.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <cstdlib>
#include <map>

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
    // With the pointer off the board the first arrow puts the frame on the bottom-left cell;
    // `playKey` then plays the group there, or, for a lone cube, the first arrows walk right to
    // one first; the caption counts its square.
    void playFirstGroupByKeys(const QString &playKey)
    {
        const e2e::Grid grid = toE2e(dealtBoard(Seed));
        ASSERT_TRUE(game.desktop().key(QStringLiteral("Up")));
        e2e::Cell cell{1, game::Rows};
        while (e2e::groupAt(grid, cell).size() < 2) {
            ASSERT_TRUE(game.desktop().key(QStringLiteral("Right")));
            ++cell.col;
            ASSERT_LE(cell.col, game::Cols);
        }
        const size_t size = e2e::groupAt(grid, cell).size();
        ASSERT_TRUE(game.desktop().key(playKey));
        EXPECT_TRUE(game.waitForCaption(QStringLiteral("Гримзы 30x20 (Очки:%1)").arg(size * size)));
    }

    WineGame game;
};

} // namespace

TEST_F(WineGameTest, FirstStartShowsTheCoresBoardForTheSeed)
{
    ASSERT_NO_FATAL_FAILURE(startGame());
    EXPECT_EQ(game.caption(), QStringLiteral("Гримзы 30x20 (Очки:0)"));
    EXPECT_EQ(game.scale(), 1);
    EXPECT_EQ(game.boardRect().size(), QSize(600, 400));
    expectBoard(corePicture(dealtBoard(Seed), wineSystemColors()));
}

TEST_F(WineGameTest, HoverPressesTheGroupAndATooltipShowsItsValueForAWhile)
{
    ASSERT_NO_FATAL_FAILURE(startGame());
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
    ASSERT_NO_FATAL_FAILURE(startGame());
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
    ASSERT_NO_FATAL_FAILURE(startGame());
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
    ASSERT_NO_FATAL_FAILURE(startGame());
    ASSERT_NO_FATAL_FAILURE(playFirstGroupByKeys(QStringLiteral("Return")));
}

TEST_F(WineGameTest, TheAboutBoxOpensFromTheMenuAndAClickClosesIt)
{
    ASSERT_NO_FATAL_FAILURE(startGame());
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
    ASSERT_NO_FATAL_FAILURE(startGame());
    const game::Grid board = dealtBoard(Seed);
    // «Настройка», its last item «Цвет кубиков и фона...».
    for (const char *key : {"F10", "Right", "Return", "Up", "Return"})
        ASSERT_TRUE(game.desktop().key(QString::fromLatin1(key)));
    const std::optional<WindowId> dialog = game.waitForWindow(QStringLiteral("Установка цветов"));
    ASSERT_TRUE(dialog);
    // The keyboard starts on the first swatch, Down goes to the next one: cube colour 1; Return
    // opens the picker on it, in Russian and opened full.
    for (const char *key : {"Down", "Return"})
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
    for (const char *key : {"Tab", "Return"})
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
    ASSERT_NO_FATAL_FAILURE(startGame());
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

namespace {

// One of the game's small windows: how a player opens it from the menu by keys, its caption and
// its window class.
struct SmallWindow
{
    const char *what;
    QStringList keys;
    QString caption;
    QString className;
};

const SmallWindow About{"the About box",
                        {QStringLiteral("F10"), QStringLiteral("Right"), QStringLiteral("Right"),
                         QStringLiteral("Return"), QStringLiteral("Return")},
                        QStringLiteral("О программе"),
                        QStringLiteral("GrimzyAbout")};
const SmallWindow Colours{"the colour dialog",
                          {QStringLiteral("F10"), QStringLiteral("Right"), QStringLiteral("Return"),
                           QStringLiteral("Up"), QStringLiteral("Return")},
                          QStringLiteral("Установка цветов"),
                          QStringLiteral("GrimzyColours")};
const SmallWindow Leaders{"the leader window",
                          {QStringLiteral("F10"), QStringLiteral("Return"), QStringLiteral("Down"),
                           QStringLiteral("Return")},
                          QStringLiteral("Таблица лидеров"),
                          QStringLiteral("GrimzyLeaders")};

// The texts of the game's shown tooltips, read back through Windows.
QStringList tooltipTexts()
{
    const e2e::Outcome tips = probe({QStringLiteral("tip")});
    QStringList texts;
    for (const QByteArray &line : tips.out.split('\n')) {
        if (!line.trimmed().isEmpty())
            texts << QString::fromUtf8(line.trimmed());
    }
    return texts;
}

// The images of a window's _NET_WM_ICON, which Wine sets from the window's icons: size → ARGB.
std::map<int, std::vector<uint32_t>> windowIcons(const QProcessEnvironment &env, WindowId window)
{
    const e2e::Outcome shown = e2e::runTool(
        QStringLiteral("xprop"),
        {QStringLiteral("-id"), QString::number(window), QStringLiteral("-notype"), QStringLiteral("32c"),
         QStringLiteral("_NET_WM_ICON")},
        env);
    std::map<int, std::vector<uint32_t>> icons;
    const qsizetype equals = shown.out.indexOf('=');
    if (!shown.ok() || equals < 0)
        return icons;
    std::vector<uint32_t> values;
    for (const QByteArray &number : shown.out.mid(equals + 1).split(','))
        values.push_back(uint32_t(number.trimmed().toULongLong()));
    for (size_t at = 0; at + 2 <= values.size();) {
        const uint32_t width = values[at];
        const uint32_t height = values[at + 1];
        if (width == 0 || width != height || at + 2 + size_t(width) * height > values.size())
            break;
        icons[int(width)].assign(values.begin() + qsizetype(at + 2), values.begin() + qsizetype(at + 2 + width * height));
        at += 2 + size_t(width) * height;
    }
    return icons;
}

// Where an icon of the window differs from the core's picture of that size, or an empty string.
std::string iconMismatch(const std::vector<uint32_t> &shown, int size)
{
    const display::IconPicture picture = display::appIconPicture(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const uint32_t want = picture.pixel(x, y);
            const uint32_t got = shown[size_t(y * size + x)];
            // A transparent pixel's colour is nobody's business.
            if ((want >> 24) == 0 ? (got >> 24) != 0 : got != want)
                return QStringLiteral("%1 × %1 pixel (%2, %3) is %4, not %5")
                    .arg(size)
                    .arg(x)
                    .arg(y)
                    .arg(QString::number(got, 16), QString::number(want, 16))
                    .toStdString();
        }
    }
    return {};
}

} // namespace

TEST_F(WineGameTest, EveryCloseOfASmallWindowCancelsItAndTheGameAnswers)
{
    ASSERT_NO_FATAL_FAILURE(startGame());
    struct Case
    {
        const SmallWindow *window;
        const char *how;
    };
    const Case cases[] = {
        {&About, "alt+F4"},   {&About, "close"},   {&About, "sysclose"},   {&About, "hide"},
        {&Colours, "alt+F4"}, {&Colours, "close"}, {&Colours, "sysclose"}, {&Colours, "hide"},
        {&Leaders, "alt+F4"}, {&Leaders, "close"}, {&Leaders, "sysclose"}, {&Leaders, "hide"},
    };
    int dealt = 1;
    std::optional<WindowId> leaderWindow;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.window->what) + " by " + c.how);
        ASSERT_TRUE(game.keys(c.window->keys));
        const std::optional<WindowId> window = game.waitForWindow(c.window->caption);
        ASSERT_TRUE(window);
        if (c.window == &Colours) {
            // A colour picked for cube 1 first: only Ok would keep it.
            for (const char *key : {"Down", "Return"})
                ASSERT_TRUE(game.desktop().key(QString::fromLatin1(key)));
            const std::optional<WindowId> picker = game.waitForWindow(QStringLiteral("Выбор цвета"));
            ASSERT_TRUE(picker);
            ASSERT_TRUE(game.desktop().type(QStringLiteral("200")));
            ASSERT_TRUE(game.desktop().key(QStringLiteral("Return")));
            ASSERT_TRUE(e2e::waitUntil([&] { return !isMapped(game.desktop().environment(), *picker); }, 20s));
        }
        if (c.window == &Leaders) {
            // Made for each showing: the window of the showing before is gone, not only hidden
            // (Wine 10 leaves a hidden window on the X screen).
            if (leaderWindow) {
                EXPECT_FALSE(isMapped(game.desktop().environment(), *leaderWindow));
            }
            leaderWindow = window;
        }
        if (QByteArray(c.how) == "alt+F4") {
            ASSERT_TRUE(game.desktop().focus(*window));
            ASSERT_TRUE(game.desktop().key(QStringLiteral("alt+F4")));
        } else {
            const e2e::Outcome sent = probe({QString::fromLatin1(c.how), c.window->className});
            ASSERT_TRUE(sent.ok()) << sent.err.toStdString();
        }
        ASSERT_TRUE(e2e::waitUntil([&] { return !isMapped(game.desktop().environment(), *window); }, 20s))
            << "the window stays";
        // The main window answers: F5 deals the next board, in the colours it had.
        ASSERT_TRUE(game.desktop().focus(game.window()));
        ASSERT_TRUE(game.desktop().key(QStringLiteral("F5")));
        ++dealt;
        expectBoard(corePicture(dealtBoard(Seed, dealt), wineSystemColors()));
        if (HasFailure())
            return;
    }
    ASSERT_TRUE(game.keys({QStringLiteral("Escape")}));
    ASSERT_TRUE(game.waitForExit()) << "Esc did not close the game";
    const QByteArray ini = game.readFile(QStringLiteral("Grimzy.ini"));
    ASSERT_FALSE(ini.isEmpty()) << "no settings written";
    display::ColorScheme scheme;
    scheme.DefaultColors();
    const store::Settings read = store::readSettings(
        store::IniDocument::parse(std::string(ini.constData(), size_t(ini.size()))), scheme.Colors);
    EXPECT_EQ(read.colors, scheme.Colors) << "a closed colour dialog kept its colour";
}

TEST_F(WineGameTest, TheWindowCarriesTheGamesIconAtTheSystemsSizes)
{
    ASSERT_NO_FATAL_FAILURE(startGame());
    std::map<int, std::vector<uint32_t>> icons;
    ASSERT_TRUE(e2e::waitUntil([&] { return !(icons = windowIcons(game.desktop().environment(), game.window())).empty(); }, 20s))
        << "no _NET_WM_ICON";
    // At 96 dpi: 32 for Alt+Tab and the task bar, 16 for the title bar.
    for (const int size : {32, 16}) {
        SCOPED_TRACE(size);
        ASSERT_TRUE(icons.count(size)) << "no icon of that size";
        EXPECT_EQ(iconMismatch(icons[size], size), "");
    }
}

TEST_F(WineGameTest, TheTooltipSaysTheSquareOfTheGroupsSize)
{
    ASSERT_NO_FATAL_FAILURE(startGame());
    const game::Grid board = dealtBoard(Seed);
    // The biggest group and the smallest of two or more.
    const std::vector<e2e::Group> groups = e2e::groupsOfTwoOrMore(toE2e(board));
    ASSERT_FALSE(groups.empty());
    const auto smallest = std::min_element(groups.begin(), groups.end(),
                                           [](const e2e::Group &a, const e2e::Group &b) { return a.size() < b.size(); });
    for (const e2e::Group &group : {biggestGroup(board), *smallest}) {
        SCOPED_TRACE(group.size());
        ASSERT_TRUE(game.desktop().movePointer(game.cellCentre(group.front().col, group.front().row)));
        const QString want = QString::number(group.size() * group.size());
        QStringList shown;
        EXPECT_TRUE(e2e::waitUntil([&] { return (shown = tooltipTexts()).contains(want); }, 20s))
            << "shown: " << shown.join(QStringLiteral(", ")).toStdString() << ", not " << want.toStdString();
    }
}

TEST_F(WineGameTest, APressOnOneGroupAndAReleaseOnAnotherPlaysNothing)
{
    ASSERT_NO_FATAL_FAILURE(startGame());
    const game::Grid board = dealtBoard(Seed);
    const std::vector<e2e::Group> groups = e2e::groupsOfTwoOrMore(toE2e(board));
    ASSERT_GE(groups.size(), 2u);
    const e2e::Cell from = groups[0].front();
    const e2e::Cell to = groups[1].front();
    ASSERT_TRUE(game.desktop().drag(game.cellCentre(from.col, from.row), game.cellCentre(to.col, to.row)));
    // Then a whole click on the second group: the only move the caption counts is that one.
    ASSERT_TRUE(game.desktop().click(game.cellCentre(to.col, to.row)));
    const size_t size = groups[1].size();
    EXPECT_TRUE(game.waitForCaption(QStringLiteral("Гримзы 30x20 (Очки:%1)").arg(size * size))) << game.caption().toStdString();
    ASSERT_TRUE(game.desktop().movePointer({5, 5}));
    expectBoard(corePicture(afterMove(board, to), wineSystemColors()));
}

TEST_F(WineGameTest, SpacePlaysAsReturnDoes)
{
    ASSERT_NO_FATAL_FAILURE(startGame());
    ASSERT_NO_FATAL_FAILURE(playFirstGroupByKeys(QStringLiteral("space")));
}

TEST_F(WineGameTest, AMarkedGroupStaysPressedWhenTheSystemColoursChange)
{
    ASSERT_NO_FATAL_FAILURE(startGame());
    const game::Grid board = dealtBoard(Seed);
    const e2e::Group group = biggestGroup(board);
    ASSERT_TRUE(game.desktop().movePointer(game.cellCentre(group.front().col, group.front().row)));
    expectBoard(corePicture(board, wineSystemColors(), group));
    // The group's tooltip, which stands over the board, shown and gone first (after its two
    // seconds).
    ASSERT_TRUE(e2e::waitUntil([&] { return shownTooltip(game).has_value(); }, 10s)) << "no tooltip";
    ASSERT_TRUE(e2e::waitUntil([&] { return !shownTooltip(game); }, 15s)) << "the tooltip stays";
    // Handled, the whole board redrawn, by the time the probe is back; sent twice, so that the
    // first redraw has long reached the screen when the board is taken (a probe takes a second
    // or more to start).
    for (int twice = 0; twice < 2; ++twice) {
        const e2e::Outcome sent = probe({QStringLiteral("syscolours"), QStringLiteral("GrimzyMain")});
        ASSERT_TRUE(sent.ok()) << sent.err.toStdString();
    }
    const QImage shown = game.board();
    ASSERT_FALSE(shown.isNull());
    EXPECT_FALSE(e2e::firstMismatch(shown, corePicture(board, wineSystemColors(), group), game.scale()))
        << "the group was drawn raised";
}

TEST_F(WineGameTest, TheColourDialogsKeysGoAsOnLinux)
{
    ASSERT_NO_FATAL_FAILURE(startGame());
    const game::Grid board = dealtBoard(Seed);
    const auto openWithAPick = [&]() -> std::optional<WindowId> {
        if (!game.keys(Colours.keys))
            return std::nullopt;
        const std::optional<WindowId> dialog = game.waitForWindow(Colours.caption);
        if (!dialog)
            return std::nullopt;
        // Cube colour 1 picked anew: Ok would keep it, cancel drops it.
        const std::optional<WindowId> picker
            = game.keys({QStringLiteral("Down"), QStringLiteral("Return")}) ? game.waitForWindow(QStringLiteral("Выбор цвета"))
                                                                           : std::nullopt;
        if (!picker || !game.desktop().type(QStringLiteral("200")) || !game.desktop().key(QStringLiteral("Return"))
            || !e2e::waitUntil([&] { return !isMapped(game.desktop().environment(), *picker); }, 20s))
            return std::nullopt;
        return dialog;
    };
    // Up back to the first swatch, Shift+Tab from there to «Отмена»: the dialog closes, cancelled.
    // Twelve Downs stop on «Отмена», the last button, and twelve Ups on the first swatch,
    // whose picker then opens.
    const QStringList cancelled[] = {
        {QStringLiteral("Up"), QStringLiteral("shift+Tab"), QStringLiteral("Return")},
        QStringList(12, QStringLiteral("Down")) << QStringLiteral("Return"),
    };
    for (const QStringList &keys : cancelled) {
        SCOPED_TRACE(keys.join(QLatin1Char(' ')).toStdString());
        const std::optional<WindowId> dialog = openWithAPick();
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(game.keys(keys));
        ASSERT_TRUE(e2e::waitUntil([&] { return !isMapped(game.desktop().environment(), *dialog); }, 20s));
        expectBoard(corePicture(board, wineSystemColors()));
    }
    const std::optional<WindowId> dialog = openWithAPick();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(game.keys(QStringList(12, QStringLiteral("Up")) << QStringLiteral("Return")));
    const std::optional<WindowId> picker = game.waitForWindow(QStringLiteral("Выбор цвета"));
    ASSERT_TRUE(picker) << "Return on the first swatch opens no picker";
    ASSERT_TRUE(game.desktop().key(QStringLiteral("Escape")));
    ASSERT_TRUE(e2e::waitUntil([&] { return !isMapped(game.desktop().environment(), *picker); }, 20s));
    ASSERT_TRUE(game.desktop().key(QStringLiteral("Escape")));
    ASSERT_TRUE(e2e::waitUntil([&] { return !isMapped(game.desktop().environment(), *dialog); }, 20s));
}

namespace {

int inkHeight(const QImage &image, const QRect &area, QRgb colour);

// The white pixels of `image` within `area`: their bounding box, or an empty rectangle.
QRect whiteBox(const QImage &image, const QRect &area)
{
    QRect box;
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y) {
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

} // namespace

// The table opened from the menu: no frame until a key, then a dotted white frame around the
// keyboard's row, which the keys move as on Linux and stop at either end.
TEST_F(WineGameTest, TheLeaderTablesKeysMoveItsFramedRowAsOnLinux)
{
    ASSERT_NO_FATAL_FAILURE(startGame());
    ASSERT_TRUE(game.keys(Leaders.keys));
    const std::optional<WindowId> window = game.waitForWindow(Leaders.caption);
    ASSERT_TRUE(window);
    ASSERT_TRUE(game.desktop().focus(*window));
    // Framed by Wine itself: the client area at the bottom, a border's width from its sides.
    const QRect frame = game.desktop().geometry(*window);
    const int border = (frame.width() - 202) / 2;
    const QPoint client(border, frame.height() - 260 - border);
    QImage shot;
    ASSERT_TRUE(e2e::waitUntil(
        [&] {
            shot = grabWindow(game.desktop().environment(), *window);
            return !shot.isNull() && inkHeight(shot, QRect(client, QSize(202, 260)), qRgb(255, 255, 0)) > 0;
        },
        20s))
        << "the table is not painted";
    EXPECT_TRUE(whiteBox(shot, QRect(client, QSize(202, 260))).isEmpty()) << "a frame before any key";
    struct Step
    {
        const char *key;
        int row; // the keyboard's row afterwards
    };
    const Step steps[] = {
        {"Up", 1}, // the first key shows the frame on the first row, where the keyboard stands
        {"Down", 2}, {"Down", 3}, {"End", 10}, {"Down", 10}, {"Up", 9}, {"Home", 1},
        {"Next", 10}, {"Prior", 1}, {"KP_Down", 2}, {"shift+Down", 2}, {"ctrl+End", 2},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.key);
        ASSERT_TRUE(game.desktop().key(QString::fromLatin1(step.key)));
        // The frame around the row: from 3 pixels left of the numbers to 3 right of the window's
        // 10-pixel margin, from 2 pixels above the row's text; a dot in every corner.
        const QRect want(client + QPoint(7, 25 * step.row - 17), QSize(187, 1));
        QRect box;
        const bool there = e2e::waitUntil(
            [&] {
                shot = grabWindow(game.desktop().environment(), *window);
                box = shot.isNull() ? QRect() : whiteBox(shot, QRect(client, QSize(202, 260)));
                return box.topLeft() == want.topLeft() && box.right() == want.right();
            },
            20s);
        EXPECT_TRUE(there) << "the frame is at (" << box.x() - client.x() << ", " << box.y() - client.y() << ") "
                           << box.width() << " × " << box.height() << ", not on row " << step.row;
        if (there) {
            EXPECT_GE(box.height(), 11) << "the frame is too low for the row's text";
            EXPECT_LE(box.height(), 24) << "the frame reaches the next row";
            EXPECT_EQ(box.height() % 2, 1) << "no dot in the bottom corners";
            EXPECT_EQ(shot.pixel(box.bottomRight()) & 0xFFFFFF, 0xFFFFFFu) << "no dot in the corner";
        }
        if (HasFailure()) {
            shot.save(QDir::temp().filePath(QStringLiteral("grimzy-leader-frame.png")));
            return;
        }
    }
    // The last picture, for a look: the frame on the second row.
    shot.save(QDir::temp().filePath(QStringLiteral("grimzy-leader-frame.png")));
    // Return closes the table as a click does.
    ASSERT_TRUE(game.desktop().key(QStringLiteral("Return")));
    ASSERT_TRUE(e2e::waitUntil([&] { return !isMapped(game.desktop().environment(), *window); }, 20s));
}

TEST_F(WineGameTest, TheSmallWindowsStayForAHeldKeyAndAReleaseTheyDidNotSee)
{
    ASSERT_NO_FATAL_FAILURE(startGame());
    const QProcessEnvironment &env = game.desktop().environment();
    const auto xdotool = [&](const QStringList &args) { return e2e::runTool(QStringLiteral("xdotool"), args, env).ok(); };
    // Each round leaves the window open, then Esc closes it: had the stray input closed it, that
    // Esc would reach the main window and end the game. F5 then shows the game answering.
    int dealt = 1;
    const auto escThenF5 = [&](WindowId about) {
        ASSERT_TRUE(game.desktop().key(QStringLiteral("Escape")));
        ASSERT_TRUE(e2e::waitUntil([&] { return !isMapped(env, about); }, 20s));
        ASSERT_TRUE(game.desktop().focus(game.window())) << "the game has gone";
        ASSERT_TRUE(game.desktop().key(QStringLiteral("F5")));
        ++dealt;
        expectBoard(corePicture(dealtBoard(Seed, dealt), wineSystemColors()));
        EXPECT_TRUE(game.running()) << "the stray input closed the window, and Esc the game";
    };
    for (const SmallWindow *window : {&About, &Leaders}) {
        SCOPED_TRACE(std::string("a held key over ") + window->what);
        // Return held down on the menu's item opens the window; the key then repeats there, as
        // the system repeats it.
        ASSERT_TRUE(game.desktop().focus(game.window()));
        ASSERT_TRUE(game.keys(window->keys.mid(0, window->keys.size() - 1)));
        ASSERT_TRUE(xdotool({QStringLiteral("keydown"), QStringLiteral("Return")}));
        const std::optional<WindowId> about = game.waitForWindow(window->caption);
        const e2e::Outcome repeated = probe({QStringLiteral("repeat"), window->className, QStringLiteral("0x0D")});
        ASSERT_TRUE(xdotool({QStringLiteral("keyup"), QStringLiteral("Return")}));
        ASSERT_TRUE(about);
        ASSERT_TRUE(repeated.ok()) << repeated.err.toStdString();
        ASSERT_NO_FATAL_FAILURE(escThenF5(*about));
    }
    for (const SmallWindow *window : {&About, &Leaders}) {
        SCOPED_TRACE(std::string("a stray release over ") + window->what);
        ASSERT_TRUE(game.desktop().focus(game.window()));
        ASSERT_TRUE(game.keys(window->keys));
        const std::optional<WindowId> about = game.waitForWindow(window->caption);
        ASSERT_TRUE(about);
        // A button pressed off the box, off every window of the game, and released over it.
        const QRect box = game.desktop().geometry(*about);
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("5"), QStringLiteral("5"),
                             QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"),
                             QString::number(box.center().x()), QString::number(box.center().y()),
                             QStringLiteral("mouseup"), QStringLiteral("1"), QStringLiteral("mousemove"),
                             QStringLiteral("5"), QStringLiteral("5")}));
        ASSERT_NO_FATAL_FAILURE(escThenF5(*about));
    }
}

TEST_F(WineGameTest, TheNameBoxTakesOnlyWhatTheTableFileHolds)
{
    ASSERT_NO_FATAL_FAILURE(startGame());
    QString why;
    const std::optional<int> points = game.playToTheEndByKeys(dealtBoard(Seed), &why);
    ASSERT_TRUE(points) << why.toStdString();
    const std::optional<WindowId> leaders = game.waitForWindow(Leaders.caption);
    ASSERT_TRUE(leaders);
    ASSERT_TRUE(game.desktop().type(QStringLiteral("Ivan")));
    // Typed through an input method: ä and an emoji (two UTF-16 units) have no windows-1251 byte,
    // Ж and € have.
    const e2e::Outcome typed = probe({QStringLiteral("char"), Leaders.className, QStringLiteral("0xE4"),
                                      QStringLiteral("0x416"), QStringLiteral("0xD83D"), QStringLiteral("0xDE00"),
                                      QStringLiteral("0x20AC")});
    ASSERT_TRUE(typed.ok()) << typed.err.toStdString();
    // Pasted: the same mixture.
    const e2e::Outcome clip = probe({QStringLiteral("clip"), QStringLiteral("äё✓X")});
    ASSERT_TRUE(clip.ok()) << clip.err.toStdString();
    ASSERT_TRUE(game.desktop().focus(*leaders));
    ASSERT_TRUE(game.keys({QStringLiteral("ctrl+v"), QStringLiteral("Return")}));
    ASSERT_TRUE(e2e::waitUntil([&] { return !isMapped(game.desktop().environment(), *leaders); }, 20s));
    QByteArray written;
    ASSERT_TRUE(e2e::waitUntil([&] { return (written = game.readFile(QStringLiteral("Record.dat"))).size() == 280; }, 20s));
    store::RecordTable table{};
    store::parseRecords(std::string(written.constData(), size_t(written.size())), table);
    EXPECT_EQ(table[0].name(), "IvanЖ€ёX");
    EXPECT_EQ(table[0].Points, *points);
}

// WM_CLOSE from another program to the game while a small window is open over it: the game ends
// as it would without one, its settings written, and a new entry keeps the name typed so far.
// (The system menu's and the task bar's Close do nothing to a window a modal one has disabled.)
TEST_F(WineGameTest, AskedToCloseOverTheAboutBoxTheGameEnds)
{
    ASSERT_NO_FATAL_FAILURE(startGame());
    ASSERT_TRUE(game.keys(About.keys));
    ASSERT_TRUE(game.waitForWindow(About.caption));
    const e2e::Outcome sent = probe({QStringLiteral("close"), QStringLiteral("GrimzyMain")});
    ASSERT_TRUE(sent.ok()) << sent.err.toStdString();
    ASSERT_TRUE(game.waitForExit()) << "the game did not close";
    EXPECT_FALSE(game.readFile(QStringLiteral("Grimzy.ini")).isEmpty()) << "no settings written";
}

TEST_F(WineGameTest, AskedToCloseOverANewEntryTheGameKeepsTheTypedName)
{
    ASSERT_NO_FATAL_FAILURE(startGame());
    QString why;
    const std::optional<int> points = game.playToTheEndByKeys(dealtBoard(Seed), &why);
    ASSERT_TRUE(points) << why.toStdString();
    const std::optional<WindowId> leaders = game.waitForWindow(Leaders.caption);
    ASSERT_TRUE(leaders);
    ASSERT_TRUE(game.desktop().type(QStringLiteral("Ivan")));
    // Typed before the close: the probe's WM_CHAR comes after what XTEST typed has been read.
    const e2e::Outcome typed = probe({QStringLiteral("char"), Leaders.className, QStringLiteral("0x416")});
    ASSERT_TRUE(typed.ok()) << typed.err.toStdString();
    const e2e::Outcome sent = probe({QStringLiteral("close"), QStringLiteral("GrimzyMain")});
    ASSERT_TRUE(sent.ok()) << sent.err.toStdString();
    ASSERT_TRUE(game.waitForExit()) << "the game did not close";
    const QByteArray written = game.readFile(QStringLiteral("Record.dat"));
    ASSERT_EQ(written.size(), 280);
    store::RecordTable table{};
    store::parseRecords(std::string(written.constData(), size_t(written.size())), table);
    EXPECT_EQ(table[0].name(), "IvanЖ");
    EXPECT_EQ(table[0].Points, *points);
    EXPECT_FALSE(game.readFile(QStringLiteral("Grimzy.ini")).isEmpty()) << "no settings written";
}

TEST_F(WineGameTest, ClosedWhileMinimisedTheWindowKeepsItsPlace)
{
    ASSERT_NO_FATAL_FAILURE(startGame());
    const e2e::Outcome minimised = probe({QStringLiteral("minimise"), QStringLiteral("GrimzyMain")});
    ASSERT_TRUE(minimised.ok()) << minimised.err.toStdString();
    // Closed as the task bar closes a minimised window. (Wine's work area is the whole screen
    // here: a task bar's offset between workspace and screen coordinates is not seen.)
    const e2e::Outcome closed = probe({QStringLiteral("close"), QStringLiteral("GrimzyMain")});
    ASSERT_TRUE(game.waitForExit()) << "the game did not close: " << closed.out.toStdString();
    const QByteArray ini = game.readFile(QStringLiteral("Grimzy.ini"));
    display::ColorScheme scheme;
    scheme.DefaultColors();
    const store::Settings read = store::readSettings(
        store::IniDocument::parse(std::string(ini.constData(), size_t(ini.size()))), scheme.Colors);
    EXPECT_EQ(read.x, 240);
    EXPECT_EQ(read.y, 110);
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


namespace {

// The rows of `image` within `area` that hold ink of `colour`'s kind (aqua or yellow, smoothed at
// its edges): from the first to the last, or 0 when there is none.
int inkHeight(const QImage &image, const QRect &area, QRgb colour)
{
    int top = -1;
    int bottom = -1;
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y) {
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x) {
            const QRgb p = image.pixel(x, y);
            const auto high = [](int channel) { return channel > 100; };
            const auto low = [](int channel) { return channel < 80; };
            const bool ink = qRed(colour) ? high(qRed(p)) && high(qGreen(p)) && low(qBlue(p))
                                          : low(qRed(p)) && high(qGreen(p)) && high(qBlue(p));
            if (ink) {
                if (top < 0)
                    top = y;
                bottom = y;
                break;
            }
        }
    }
    return top < 0 ? 0 : bottom - top + 1;
}

} // namespace

// The small windows' text grows with them: at 192 dpi, where they are twice the size, their labels
// are twice as tall as at 96 dpi, and the window's icons are those of the core's picture at the
// sizes the resolution asks for.
TEST(WineScaleTest, TheSmallWindowsTextAndTheIconGrowWithTheResolution)
{
    OwnPrefix prefix(paths().sessionFile.chopped(4) + QStringLiteral("-text"));
    QString why;
    ASSERT_TRUE(prefix.make(&why)) << why.toStdString();
    struct Label
    {
        const SmallWindow *window;
        QSize client; // in layout pixels
        QRect area; // where the label stands in the client area, in layout pixels
        QRgb colour;
    };
    const Label labels[] = {
        {&About, {200, 78}, {60, 0, 140, 30}, qRgb(0, 255, 255)}, // «Игра "Гримзы"», 13 pixels
        {&Colours, {206, 267}, {36, 11, 159, 25}, qRgb(0, 255, 255)}, // «Цвет фона», 16 pixels
        {&Leaders, {202, 260}, {0, 5, 202, 27}, qRgb(255, 255, 0)}, // «1 пусто 0», 11 pixels
    };
    std::map<int, std::vector<int>> heights;
    for (const int dpi : {96, 192}) {
        SCOPED_TRACE(dpi);
        ASSERT_TRUE(prefix.setDpi(dpi, &why)) << why.toStdString();
        WineGame game;
        QProcessEnvironment env = seeded();
        env.insert(prefix.environment());
        ASSERT_TRUE(game.start(&why, env)) << why.toStdString();
        const int s = dpi / 96;
        ASSERT_EQ(game.scale(), s);
        std::map<int, std::vector<uint32_t>> icons;
        ASSERT_TRUE(e2e::waitUntil([&] { return !(icons = windowIcons(game.desktop().environment(), game.window())).empty(); }, 20s));
        for (const int size : {32 * s, 16 * s}) {
            SCOPED_TRACE(size);
            ASSERT_TRUE(icons.count(size)) << "no icon of that size";
            EXPECT_EQ(iconMismatch(icons[size], size), "");
        }
        game.desktop().movePointer({5, 5});
        for (const Label &label : labels) {
            SCOPED_TRACE(label.window->what);
            ASSERT_TRUE(game.desktop().focus(game.window()));
            ASSERT_TRUE(game.keys(label.window->keys));
            const std::optional<WindowId> window = game.waitForWindow(label.window->caption);
            ASSERT_TRUE(window);
            // Framed by Wine itself: the client area at the bottom, a border's width from its sides.
            const QRect frame = game.desktop().geometry(*window);
            const int border = (frame.width() - label.client.width() * s) / 2;
            const QPoint client(border, frame.height() - label.client.height() * s - border);
            int height = 0;
            e2e::waitUntil(
                [&] {
                    const QImage shot = grabWindow(game.desktop().environment(), *window);
                    height = shot.isNull() ? 0
                                           : inkHeight(shot,
                                                       QRect(client + label.area.topLeft() * s, label.area.size() * s),
                                                       label.colour);
                    return height > 0;
                },
                20s);
            EXPECT_GT(height, 0) << "no text";
            heights[dpi].push_back(height);
            ASSERT_TRUE(game.desktop().focus(*window));
            ASSERT_TRUE(game.desktop().key(QStringLiteral("Escape")));
            ASSERT_TRUE(e2e::waitUntil([&] { return !isMapped(game.desktop().environment(), *window); }, 20s));
        }
        game.stop();
    }
    ASSERT_EQ(heights[96].size(), std::size(labels));
    ASSERT_EQ(heights[192].size(), std::size(labels));
    for (size_t i = 0; i < std::size(labels); ++i) {
        SCOPED_TRACE(labels[i].window->what);
        EXPECT_NEAR(heights[192][i], 2 * heights[96][i], 2) << "96 dpi: " << heights[96][i];
    }
}

// The built game under the window managers of the common desktops, each on a private X display
// (GNOME's mutter, KDE's kwin_x11, Xfce's xfwm4), at the usual scale and at 200 %, and in GNOME's
// Wayland session on its XWayland: where the window stands, how its board is drawn, a click, and
// Esc saving the settings.
#include "BoardShot.h"
#include "Desktop.h"
#include "GameFiles.h"
#include "GnomeSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>

using namespace e2e;

void PrintTo(const QPoint &p, std::ostream *os)
{
    *os << "(" << p.x() << ", " << p.y() << ")";
}

void PrintTo(const QRect &r, std::ostream *os)
{
    *os << r.width() << "x" << r.height() << " at (" << r.x() << ", " << r.y() << ")";
}

namespace {

QString g_gamePath; // the built executable, from the command line
QStringList g_companionPaths; // what ships beside it: the sound module, the click sound

// Odd on purpose: at 200 % the toolkit's own units, two device pixels each, cannot hold it.
const QPoint Position(123, 45);

Group largestGroup(const Grid &board)
{
    const std::vector<Group> groups = groupsOfTwoOrMore(board);
    if (groups.empty())
        return {};
    return *std::max_element(groups.begin(), groups.end(),
                             [](const Group &a, const Group &b) { return a.size() < b.size(); });
}

std::optional<Cell> firstEmptyCell(const Grid &grid)
{
    for (int col = 1; col <= Cols; ++col) {
        for (int row = 1; row <= Rows; ++row) {
            if (grid.at(col, row) == 0)
                return Cell{col, row};
        }
    }
    return std::nullopt;
}

// The board's device pixels within the client area `client`: the board fills it below the menu bar.
QRect boardIn(const QRect &client, int scale)
{
    const QSize size = QSize(BoardWidth, BoardHeight) * scale;
    return QRect(QPoint(client.left(), client.top() + client.height() - size.height()), size);
}

QPoint centreOf(const QRect &board, Cell cell, int scale)
{
    return board.topLeft()
        + QPoint((cell.col - 1) * CellSize + CellSize / 2, (cell.row - 1) * CellSize + CellSize / 2) * scale;
}

// Every device pixel of `shown` is the pixel of `picture` it enlarges, outside `covered`.
::testing::AssertionResult drawnAs(const QImage &shown, const QImage &picture, int scale,
                                   const std::vector<QRect> &covered = {})
{
    if (shown.size() != picture.size() * scale)
        return ::testing::AssertionFailure() << "the board's photograph is " << shown.width() << "x"
                                             << shown.height() << ", not the picture's size times " << scale;
    const std::optional<QPoint> at = firstMismatch(shown, picture, scale, covered);
    if (!at)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << "device pixel " << at->x() << "," << at->y() << " of the board is #"
        << QString::number(shown.pixel(*at) & RGB_MASK, 16).toStdString() << ", its picture pixel #"
        << QString::number(picture.pixel(*at / scale) & RGB_MASK, 16).toStdString();
}

// A game folder, its run and what a failure should show of both.
class DesktopGame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo(g_gamePath).isExecutable())
            << "no game at '" << g_gamePath.toStdString() << "'";
        ASSERT_TRUE(m_scratch.isValid());
    }

    // The game first, then whatever it ran on.
    void TearDown() override
    {
        if (HasFailure()) {
            std::cout << "game output (" << m_game.state().toStdString() << "):\n"
                      << m_game.output().toStdString() << '\n';
            if (m_desktop) {
                const QString shot = QDir::current().absoluteFilePath(
                    QStringLiteral("e2e-desktops-%1.png")
                        .arg(
                            QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name())
                                .replace(QLatin1Char('/'), QLatin1Char('-'))));
                if (m_shot.save(shot))
                    std::cout << "the board as last photographed: " << shot.toStdString() << '\n';
            }
            m_scratch.setAutoRemove(false);
            std::cout << "game folder and logs kept in " << m_scratch.path().toStdString() << '\n';
        }
        m_game.stop();
    }

    // A fresh folder holding the game and what ships beside it, as a player would unpack it,
    // with the settings the game would have written for a window left at Position.
    QString makeGameFolder()
    {
        const QString folder = m_scratch.filePath(QStringLiteral("game"));
        if (!QDir().mkpath(folder)
            || !QFile::copy(g_gamePath, QDir(folder).filePath(QStringLiteral("grimzy"))))
            return {};
        for (const QString &companion : g_companionPaths) {
            if (!QFile::copy(companion, QDir(folder).filePath(QFileInfo(companion).fileName())))
                return {};
        }
        if (!writeFile(QDir(folder).filePath(QStringLiteral("Grimzy.ini")), settingsFile(expectedSettings())))
            return {};
        return folder;
    }

    // Animation on, as players have it; the click sound off, for there is no sound server.
    static std::vector<std::string> expectedSettings()
    {
        return settingsLines(true, false, false, Position, Palette::defaults());
    }

    bool launch(const QString &folder, QProcessEnvironment env)
    {
        m_log = m_scratch.filePath(QStringLiteral("game.log"));
        return m_game.start(QDir(folder).filePath(QStringLiteral("grimzy")), {}, env, folder, m_log);
    }

    // Waits until the manager has framed the window with the frame's corner at `at`; the checks
    // afterwards tell what it did instead when that does not happen in time.
    void waitForPlace(WindowId window, QPoint at) const
    {
        waitUntil(
            [&] {
                const QRect frame = m_desktop->frameGeometry(window);
                return frame != m_desktop->geometry(window) && frame.topLeft() == at;
            },
            20s, 100ms);
    }

    // A full board of raised cubes, read from the device pixels `grab` returns.
    std::optional<Grid> waitForFullBoard(const std::function<QImage()> &grab, int scale)
    {
        const Palette palette = Palette::defaults();
        std::optional<Grid> board;
        waitUntil(
            [&] {
                m_shot = grab();
                if (m_shot.isNull() || m_shot.size() != QSize(BoardWidth, BoardHeight) * scale)
                    return false;
                const BoardShot shot(shrink(m_shot, scale), QPoint(0, 0), palette);
                if (shot.count(Look::Raised) != Cols * Rows)
                    return false;
                board = shot.grid();
                return true;
            },
            20s, 100ms);
        return board;
    }

    QTemporaryDir m_scratch; // the game's folder and its log
    Child m_game;
    QString m_log;
    std::unique_ptr<Desktop> m_desktop; // where the game's windows are looked at
    QImage m_shot; // the board's device pixels as last photographed
};

// ---- The X11 window managers of GNOME, KDE and Xfce ----

struct DesktopCase
{
    WindowManager manager;
    int scale; // 2: the desktop set to 200 %, announcing Xft.dpi 192 as GNOME and KDE do
};

std::string caseName(const DesktopCase &c)
{
    return windowManagerName(c.manager).toStdString() + "_scale" + std::to_string(c.scale);
}

void PrintTo(const DesktopCase &c, std::ostream *os)
{
    *os << caseName(c);
}

// mutter, compositing on this X server (Xvfb, drawn by llvmpipe), now and then leaves the last
// updates of a quick run of them off the screen: after a settling the window's own pixels show
// the board as it is, while the screen keeps a cube a step short of where it fell until
// something else is drawn over that spot, 30 s later still. It happens whether the game's
// pictures go through shared memory or not. kwin and xfwm4, compositing too, showed every update
// in the same runs.
bool showsEveryUpdate(WindowManager manager)
{
    return manager != WindowManager::Mutter;
}

class UnderWindowManager : public DesktopGame, public ::testing::WithParamInterface<DesktopCase>
{
protected:
    void TearDown() override
    {
        if (HasFailure() && m_screen)
            std::cout << m_screen->report().toStdString() << '\n';
        DesktopGame::TearDown();
        m_screen.reset();
    }

    enum class Source {
        Screen, // as the player sees it: what the window manager shows of the window
        Window, // the window's own pixels, as the game drew them
    };

    // The board's device pixels, with the areas of it (in device pixels of the board) that the
    // game's other windows, a tooltip say, hide. `client` is the window's client area on the screen.
    QImage photograph(WindowId window, const QRect &client, const QRect &board, Source source,
                      std::vector<QRect> *covered) const
    {
        std::vector<WindowId> others = m_desktop->visibleWindows(m_game.pid());
        const QImage image = source == Source::Screen
            ? m_desktop->grab(board)
            : m_desktop->grabWindow(window).copy(board.translated(-client.topLeft()));
        for (WindowId other : m_desktop->visibleWindows(m_game.pid()))
            others.push_back(other);
        covered->clear();
        for (WindowId other : others) {
            if (other != window)
                covered->push_back(m_desktop->geometry(other).translated(-board.topLeft()));
        }
        return image;
    }

    std::unique_ptr<VirtualScreen> m_screen;
};

// The manager frames the window with its frame's visible corner where the game left it, in
// device pixels at either scale; the board is drawn in whole squares of device pixels; a click
// plays; Esc closes and keeps the position.
TEST_P(UnderWindowManager, TheWindowStandsWhereItWasLeftPlaysAClickAndSavesOnEsc)
{
    const DesktopCase &c = GetParam();
    // A window enlarged twice is 1200 device pixels wide: on the usual screen every manager
    // here would move it back onto the screen, away from the position asked for.
    const QSize screenSize
        = c.scale == 1 ? QSize(ScreenWidth, ScreenHeight) : QSize(2 * ScreenWidth, 2 * ScreenHeight);
    m_screen = std::make_unique<VirtualScreen>(c.manager, screenSize);
    QString why;
    ASSERT_TRUE(m_screen->start(&why)) << why.toStdString();
    m_desktop = std::make_unique<Desktop>(*m_screen);
    if (c.scale == 2) {
        ASSERT_TRUE(m_desktop->setDesktopDpi(192)) << "xrdb cannot set Xft.dpi";
    }
    const QString folder = makeGameFolder();
    ASSERT_FALSE(folder.isEmpty());
    // The pointer waits in a corner no window covers, so nothing is hovered before we mean it.
    ASSERT_TRUE(m_desktop->movePointer({0, 0}));
    QProcessEnvironment env = m_screen->environment();
    const QString runtime = m_scratch.filePath(QStringLiteral("runtime"));
    ASSERT_TRUE(QDir().mkpath(runtime)
                && QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    ASSERT_TRUE(launch(folder, env)) << "the game cannot be started";

    const auto window = m_desktop->findWindow(m_game.pid(), scoreCaption(0), 60s);
    ASSERT_TRUE(window) << "no window captioned '" << scoreCaption(0).toStdString() << "' appeared";
    // mutter's frame window reaches past the visible frame by an invisible border, in which the
    // pointer grabs the edge; the frame's size (_NET_FRAME_EXTENTS) counts the visible part
    // alone, and that is where the player sees the window's corner.
    waitForPlace(*window, Position);
    const QRect client = m_desktop->geometry(*window);
    const QRect frame = m_desktop->frameGeometry(*window);
    EXPECT_NE(frame, client) << "the window was not framed";
    EXPECT_EQ(frame.topLeft(), Position) << "the frame is " << frame.width() << "x" << frame.height()
                                         << " around the window at " << client.x() << "," << client.y();
    ASSERT_EQ(client.width(), BoardWidth * c.scale) << "the window is not enlarged " << c.scale << " times";
    ASSERT_GT(client.height(), BoardHeight * c.scale) << "no menu bar above the board";

    const QRect board = boardIn(client, c.scale);
    std::vector<QRect> covered;
    const std::optional<Grid> start = waitForFullBoard(
        [&] { return photograph(*window, client, board, Source::Screen, &covered); }, c.scale);
    ASSERT_TRUE(start) << "no full board of raised cubes";
    const Palette palette = Palette::defaults();
    EXPECT_TRUE(drawnAs(m_shot, boardPicture(*start, palette), c.scale, covered));

    // A real click on the largest group takes it away: the caption counts its square, and the
    // board settles.
    const Group group = largestGroup(*start);
    ASSERT_FALSE(group.empty()) << start->text().toStdString();
    const int points = static_cast<int>(group.size() * group.size());
    ASSERT_TRUE(m_desktop->click(centreOf(board, group.front(), c.scale)));
    EXPECT_TRUE(waitUntil([&] { return m_desktop->windowName(*window) == scoreCaption(points); }, 30s))
        << "caption is '" << m_desktop->windowName(*window).toStdString() << "' after a click on a group of "
        << group.size();
    const Grid settled = removeAndSettle(*start, group);
    // Over an empty cell no group is pressed and the tooltip goes.
    ASSERT_TRUE(m_desktop->movePointer(centreOf(board, *firstEmptyCell(settled), c.scale)));
    const QImage picture = boardPicture(settled, palette);
    auto shows = [&](Source source, const QImage &wanted) {
        return waitUntil(
            [&] {
                m_shot = photograph(*window, client, board, source, &covered);
                return !m_shot.isNull() && !firstMismatch(m_shot, wanted, c.scale, covered);
            },
            30s, 100ms);
    };
    // What the game drew: the window's own pixels.
    shows(Source::Window, picture);
    EXPECT_TRUE(drawnAs(m_shot, picture, c.scale, covered))
        << "the game drew the board after the click wrong; expected:\n"
        << settled.text().toStdString();
    if (showsEveryUpdate(c.manager)) {
        shows(Source::Screen, picture);
        EXPECT_TRUE(drawnAs(m_shot, picture, c.scale, covered))
            << "on the screen after the click; expected:\n"
            << settled.text().toStdString();
    } else {
        const QImage before = boardPicture(*start, palette);
        waitUntil(
            [&] {
                m_shot = photograph(*window, client, board, Source::Screen, &covered);
                return !m_shot.isNull() && firstMismatch(m_shot, before, c.scale, covered);
            },
            30s, 100ms);
        EXPECT_TRUE(!m_shot.isNull() && firstMismatch(m_shot, before, c.scale, covered))
            << "the screen still shows the board as it was before the click";
    }

    // Esc ends the game, which leaves the window's position in its settings as it found it.
    ASSERT_TRUE(m_desktop->focus(*window));
    ASSERT_TRUE(m_desktop->key(QStringLiteral("Escape")));
    EXPECT_EQ(m_game.waitForExit(30s), std::optional<int>(0)) << "Esc did not end the game";
    EXPECT_EQ(iniLines(readFile(QDir(folder).filePath(QStringLiteral("Grimzy.ini")))), expectedSettings());
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, UnderWindowManager,
    ::testing::Values(DesktopCase{WindowManager::Mutter, 1}, DesktopCase{WindowManager::Mutter, 2},
                      DesktopCase{WindowManager::KWin, 1}, DesktopCase{WindowManager::KWin, 2},
                      DesktopCase{WindowManager::Xfwm4, 1}, DesktopCase{WindowManager::Xfwm4, 2}),
    [](const ::testing::TestParamInfo<DesktopCase> &info) { return caseName(info.param); });

// ---- GNOME's Wayland session ----

class InGnomeOnWayland : public DesktopGame
{
protected:
    void TearDown() override
    {
        if (HasFailure() && m_session)
            std::cout << m_session->report().toStdString() << '\n';
        DesktopGame::TearDown();
        m_session.reset();
    }

    std::unique_ptr<GnomeSession> m_session;
};

// With XWayland there, the game runs as an X client (Wayland would not let it place its window
// or read where it stands): mutter frames it where it was left, the board is drawn, and Esc,
// sent to the window for want of a keyboard, ends it with the settings saved.
TEST_F(InGnomeOnWayland, TheGameRunsOnXWaylandDrawsItsBoardAndSavesOnEsc)
{
    m_session = std::make_unique<GnomeSession>();
    QString why;
    ASSERT_TRUE(m_session->start(&why)) << why.toStdString();
    const QString folder = makeGameFolder();
    ASSERT_FALSE(folder.isEmpty());
    QProcessEnvironment env = m_session->session();
    // The protocol trace: a game that spoke Wayland would show it.
    env.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("1"));
    m_desktop = std::make_unique<Desktop>(env);
    ASSERT_TRUE(launch(folder, env)) << "the game cannot be started";

    const auto window = m_desktop->findWindow(m_game.pid(), scoreCaption(0), 60s);
    ASSERT_TRUE(window) << "no X window captioned '" << scoreCaption(0).toStdString() << "' on XWayland's "
                        << m_session->xDisplay().toStdString();
    waitForPlace(*window, Position);
    const QRect client = m_desktop->geometry(*window);
    EXPECT_EQ(m_desktop->frameGeometry(*window).topLeft(), Position);
    ASSERT_EQ(client.width(), BoardWidth);
    ASSERT_GT(client.height(), BoardHeight) << "no menu bar above the board";

    // XWayland's screen is rootless: the window's own pixels are photographed.
    const QRect board = boardIn(QRect(QPoint(0, 0), client.size()), 1);
    const std::optional<Grid> start
        = waitForFullBoard([&] { return m_desktop->grabWindow(*window).copy(board); }, 1);
    ASSERT_TRUE(start) << "no full board of raised cubes";
    EXPECT_TRUE(drawnAs(m_shot, boardPicture(*start, Palette::defaults()), 1));

    // Whether the key went shows in the game's end alone: the game may close its window before
    // xdotool is done with it, and xdotool then reports a failure.
    m_desktop->sendKey(*window, QStringLiteral("Escape"));
    EXPECT_EQ(m_game.waitForExit(30s), std::optional<int>(0)) << "Esc did not end the game";
    EXPECT_EQ(iniLines(readFile(QDir(folder).filePath(QStringLiteral("Grimzy.ini")))), expectedSettings());
    EXPECT_FALSE(madeWaylandWindow(m_game.output())) << "the game made a Wayland window";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        std::cerr << "usage: desktops_tests [gtest options] GAME [FILE BESIDE IT...]\n";
        return 2;
    }
    g_gamePath = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    for (int i = 2; i < argc; ++i)
        g_companionPaths += QFileInfo(QString::fromLocal8Bit(argv[i])).absoluteFilePath();
    return RUN_ALL_TESTS();
}

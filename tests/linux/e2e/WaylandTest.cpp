// The built game in Wayland sessions of its own: with XWayland beside the compositor it must
// run as an X client unless the player names a platform, and with Wayland alone it must run
// natively, play, and keep the position it read, since Wayland tells no program where its
// window is.
//
// Two ways of running weston, because of what each can be driven with:
// - Headless: what a desktop-less machine has. It has no seat, so nothing can point or type:
//   its XWayland even crashes (Xwayland 22.1) on the first XTEST pointer event, for want of a
//   seat to move. Only starting the game and watching which platform it picks is checked there.
// - Inside a window on an Xvfb of ours: weston's seat is the pointer and keyboard X gives that
//   window, so xdotool on the Xvfb plays a native Wayland game as a player's mouse would, and
//   the Xvfb's screenshots are weston's screen. The game never sees that X server. XWayland
//   there has a seat too, and XTEST on XWayland's own display reaches X clients.
// sway's headless mode was the other candidate: it refuses to run as root (which CI is), and
// with no input device its seat has no pointer for swaymsg's cursor commands to reach clients.
//
// What a native Wayland window shows as its caption only goes through the protocol, so the game
// runs with WAYLAND_DEBUG=1 and its log is read for xdg_toplevel.set_title.
#include "BoardShot.h"
#include "Desktop.h"
#include "Weston.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <utility>

using namespace e2e;

void PrintTo(const QStringList &lines, std::ostream *os)
{
    *os << "\n" << lines.join(QLatin1Char('\n')).toStdString() << "\n";
}

namespace {

QString g_gamePath; // the built executable, from the command line
QStringList g_companionPaths; // what ships beside it: the sound module, the click sound

QString scoreCaption(int score)
{
    return QStringLiteral("Гримзы 30x20 (Очки:%1)").arg(score);
}

// ---- The game's log: its own words, and the Wayland protocol trace WAYLAND_DEBUG adds ----

bool isTraceLine(const QString &line)
{
    static const QRegularExpression trace(QStringLiteral("^\\[\\s*\\d+\\.\\d+\\]\\s"));
    return trace.match(line).hasMatch();
}

// The last caption the game gave its Wayland window; empty when it made none. An object is
// "interface@id" in the trace of libwayland before 1.23 and "interface#id" from 1.23 on, which
// also puts the queue's name in braces before the arrow.
QString lastWaylandTitle(const QByteArray &log)
{
    static const QRegularExpression title(QStringLiteral("xdg_toplevel[@#]\\d+\\.set_title\\(\"(.*)\"\\)"));
    QString last;
    for (const QString &line : QString::fromUtf8(log).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = title.match(line);
        if (match.hasMatch())
            last = match.captured(1);
    }
    return last;
}

// What the game printed itself: the log without the protocol trace and blank lines.
QStringList ownWords(const QByteArray &log)
{
    QStringList words;
    for (const QString &line : QString::fromUtf8(log).split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty() && !isTraceLine(line))
            words += line;
    }
    return words;
}

// The end of the trace, enough to see what the game and the compositor said last.
QString traceTail(const QByteArray &log, int count = 40)
{
    QStringList lines;
    for (const QString &line : QString::fromUtf8(log).split(QLatin1Char('\n'))) {
        if (isTraceLine(line))
            lines += line;
    }
    return lines.mid(std::max<qsizetype>(0, lines.size() - count)).join(QLatin1Char('\n'));
}

// ---- Grimzy.ini: windows-1251, one "key=value" or "[section]" a line ----

QStringList settingsLines(bool animation, bool blocks, bool sound, QPoint at)
{
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    QStringList lines = {
        QStringLiteral("[Настройка]"),
        QStringLiteral("Анимация=") + flag(animation),
        QStringLiteral("Блоки=") + flag(blocks),
        QStringLiteral("Звук=") + flag(sound),
        QStringLiteral("[Позиция]"),
        QStringLiteral("X=%1").arg(at.x()),
        QStringLiteral("Y=%1").arg(at.y()),
        QStringLiteral("[Цвета]"),
    };
    const Palette palette = Palette::defaults();
    for (int i = 0; i <= 5; ++i)
        lines += QStringLiteral("Цвет%1=%2").arg(i).arg(settingsValue(palette.fill[i]));
    return lines;
}

// The file's lines as a reader sees them, decoded by Qt rather than by the game's own converter.
QStringList readSettings(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no file)")};
    QStringDecoder decode("windows-1251");
    if (!decode.isValid())
        return {QStringLiteral("(this Qt reads no windows-1251)")};
    const QString text = decode(file.readAll());
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            lines += line.trimmed();
    }
    return lines;
}

bool writeSettings(const QString &path, const QStringList &lines)
{
    QStringEncoder encode("windows-1251");
    const QByteArray bytes = encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    QFile file(path);
    return !encode.hasError() && file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}

// The position a settings file holds, for a check that cannot know which one to expect.
std::optional<QPoint> storedPosition(const QStringList &lines)
{
    bool xRead = false, yRead = false;
    QPoint at;
    for (const QString &line : lines) {
        if (line.startsWith(QStringLiteral("X=")))
            at.setX(line.mid(2).toInt(&xRead));
        else if (line.startsWith(QStringLiteral("Y=")))
            at.setY(line.mid(2).toInt(&yRead));
    }
    return xRead && yRead ? std::optional<QPoint>(at) : std::nullopt;
}

// ---- The board on the screen ----

QPoint cellCentre(QPoint board, Cell cell)
{
    return board + QPoint((cell.col - 1) * CellSize + CellSize / 2, (cell.row - 1) * CellSize + CellSize / 2);
}

Group largestGroup(const Grid &board)
{
    const std::vector<Group> groups = groupsOfTwoOrMore(board);
    if (groups.empty())
        return {};
    return *std::max_element(groups.begin(), groups.end(),
                             [](const Group &a, const Group &b) { return a.size() < b.size(); });
}

// The cell under a point of the board, as the game reads it: by closed ranges, so that a point
// on a border line belongs to the cell before it. None off the board.
std::optional<Cell> cellAt(QPoint inBoard)
{
    if (inBoard.x() < 0 || inBoard.y() < 0 || inBoard.x() > BoardWidth || inBoard.y() > BoardHeight)
        return std::nullopt;
    return Cell{std::max(1, (inBoard.x() + CellSize - 1) / CellSize),
                std::max(1, (inBoard.y() + CellSize - 1) / CellSize)};
}

// A corner of the 1280 by 1024 screen off `area`, where the pointer hovers nothing of it.
QPoint cornerOff(const QRect &area)
{
    for (const QPoint corner : {QPoint(0, 0), QPoint(1279, 0), QPoint(0, 1023), QPoint(1279, 1023)}) {
        if (!area.adjusted(-2, -2, 2, 2).contains(corner))
            return corner;
    }
    return {};
}

// Where weston's pointer rests while the game is looked at: the screen's top-right corner, off
// the board wherever the kiosk shell shows the window. The shell asks every window to fill the
// screen; the game's window keeps its fixed size under Qt 6.4, and the shell centres it, while
// Qt 6.8 grows it to the whole screen with the board at its left edge under the menu bar, so
// that the pointer's picture at the top-left corner would hide the board's first cube.
const QPoint PointerRest(1279, 0);

// The one window on a screen of a plain background: what differs from the bottom-right pixel,
// the corner where the pointer rests aside.
QRect windowOn(const QImage &screen)
{
    const QRgb background = screen.pixel(screen.width() - 1, screen.height() - 1);
    const QRect pointerCorner(PointerRest.x() - 63, PointerRest.y(), 64, 64);
    QRect window;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            if (screen.pixel(x, y) != background && !pointerCorner.contains(x, y))
                window |= QRect(x, y, 1, 1);
        }
    }
    return window;
}

// Where a full board of raised cubes stands on a screen that shows one window (windowOn): at
// the window's left edge, below its menu bar.
std::optional<QPoint> findFullBoard(const QImage &screen, const Palette &palette)
{
    if (screen.isNull())
        return std::nullopt;
    const QRect window = windowOn(screen);
    for (int below = 0; below + BoardHeight <= window.height() + 1; ++below) {
        const QPoint board = window.topLeft() + QPoint(0, below);
        if (BoardShot(screen, board, palette).count(Look::Raised) == Cols * Rows)
            return board;
    }
    return std::nullopt;
}

// Where a full board of raised cubes stands on a screen enlarged `scale` times, as findFullBoard
// finds it; `shown` gets the board's device pixels.
std::optional<QPoint> findEnlargedBoard(const QImage &screen, const Palette &palette, int scale,
                                        QImage *shown)
{
    if (screen.isNull())
        return std::nullopt;
    const QRect window = windowOn(screen);
    const QSize size = QSize(BoardWidth, BoardHeight) * scale;
    for (int below = 0; below + size.height() <= window.height() + 1; ++below) {
        const QPoint board = window.topLeft() + QPoint(0, below);
        *shown = screen.copy(QRect(board, size));
        if (BoardShot(shrink(*shown, scale), QPoint(0, 0), palette).count(Look::Raised) == Cols * Rows)
            return board;
    }
    return std::nullopt;
}

// ---- XWayland's display, driven through X as any X server is ----

// XWayland's own display, driven like any X display. Its screen is rootless, so pictures are
// taken of a window's own pixels.
Desktop xwaylandDesktop(const QString &display)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("XAUTHORITY"));
    env.insert(QStringLiteral("DISPLAY"), display);
    return Desktop(env);
}

// ---- One test: its sessions, game folders and game runs ----

struct GameRun
{
    Child process;
    QString log;
    QByteArray output() const { return process.output(); }
};

class WaylandSession : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo(g_gamePath).isExecutable())
            << "no game at '" << g_gamePath.toStdString() << "'";
        ASSERT_TRUE(m_scratch.isValid());
    }

    void TearDown() override
    {
        if (HasFailure()) {
            for (const auto &run : m_runs) {
                const QByteArray log = run->output();
                std::cout << "game output (" << run->process.state().toStdString()
                          << "), protocol trace aside:\n"
                          << ownWords(log).join(QLatin1Char('\n')).toStdString() << "\nthe trace's end:\n"
                          << traceTail(log).toStdString() << "\nwhole log: " << run->log.toStdString()
                          << '\n';
            }
            if (m_weston)
                std::cout << m_weston->report().toStdString() << '\n';
            if (m_host)
                std::cout << m_host->report().toStdString() << '\n';
            if (m_desktop) {
                const QString shot = QDir::current().absoluteFilePath(
                    QStringLiteral("wayland-%1.png")
                        .arg(
                            QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name())
                                .replace(QLatin1Char('/'), QLatin1Char('-'))));
                if (m_desktop->grab(QRect(0, 0, 1280, 1024)).save(shot))
                    std::cout << "weston's screen at the end: " << shot.toStdString() << '\n';
            }
            m_scratch.setAutoRemove(false);
            std::cout << "game folders and logs kept in " << m_scratch.path().toStdString() << '\n';
        }
        // The games first, then their compositor, then the X server it draws on.
        m_runs.clear();
        m_weston.reset();
        m_desktop.reset();
        m_host.reset();
    }

    ::testing::AssertionResult startWeston(Weston::Setup setup)
    {
        QString why;
        if (setup.output == Weston::Output::InsideX) {
            m_host = std::make_unique<VirtualScreen>();
            if (!m_host->start(&why))
                return ::testing::AssertionFailure() << "no X server for weston: " << why.toStdString();
            m_desktop = std::make_unique<Desktop>(*m_host);
            setup.host = m_host.get();
        }
        m_weston = std::make_unique<Weston>(setup);
        if (!m_weston->start(&why))
            return ::testing::AssertionFailure() << why.toStdString();
        return ::testing::AssertionSuccess();
    }

    // A fresh folder holding only the game and its sound, as a player would unpack it.
    QString makeGameFolder()
    {
        const QString folder = m_scratch.filePath(QStringLiteral("game%1").arg(++m_folderCount));
        if (!QDir().mkpath(folder)
            || !QFile::copy(g_gamePath, QDir(folder).filePath(QStringLiteral("grimzy"))))
            return {};
        for (const QString &companion : g_companionPaths) {
            if (!QFile::copy(companion, QDir(folder).filePath(QFileInfo(companion).fileName())))
                return {};
        }
        return folder;
    }

    // Starts the game from the session with the protocol trace on; `platform` is the player's
    // QT_QPA_PLATFORM, none when empty.
    GameRun &launch(const QString &folder, const QString &platform = {})
    {
        QProcessEnvironment env = m_weston->session();
        env.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("1"));
        if (!platform.isEmpty())
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        auto run = std::make_unique<GameRun>();
        run->log = m_scratch.filePath(QStringLiteral("game-%1.log").arg(m_runs.size() + 1));
        EXPECT_TRUE(
            run->process.start(QDir(folder).filePath(QStringLiteral("grimzy")), {}, env, folder, run->log))
            << "the game cannot be started";
        m_runs.push_back(std::move(run));
        return *m_runs.back();
    }

    // The game's main window on XWayland's display, with the full board of a new game shown and
    // the pointer off it where there is a seat to move it.
    struct XGame
    {
        WindowId window = 0;
        QRect area; // the client area on XWayland's root
        QPoint boardInWindow;
        BoardShot start;
    };
    ::testing::AssertionResult findXGame(const Desktop &x, const GameRun &game, XGame *found) const
    {
        const auto window = x.findWindow(game.process.pid(), scoreCaption(0), 20s);
        if (!window)
            return ::testing::AssertionFailure() << "no X window captioned '" << scoreCaption(0).toStdString()
                                                 << "' on XWayland's " << m_weston->xDisplay().toStdString();
        found->window = *window;
        // The window first shows where the game asked for it, and weston's window manager moves
        // it to a place of its own choosing some time later: wait until it holds still.
        QRect last;
        waitUntil(
            [&] {
                const QRect now = x.geometry(*window);
                return std::exchange(last, now) == now;
            },
            10s, 500ms);
        found->area = last;
        if (found->area.width() != BoardWidth)
            return ::testing::AssertionFailure() << "the window is " << found->area.width() << " wide";
        found->boardInWindow = QPoint(0, found->area.height() - BoardHeight);
        // Headless, there is no pointer to move: XTEST there would bring XWayland down. XWayland's
        // pointer then stays in the middle of the screen, where weston may have put the window's
        // board: XWayland 24 tells the game the pointer is there, and the game rightly shows the
        // group under it pressed. Nothing else may be.
        if (m_weston->hasSeat())
            x.movePointer(cornerOff(found->area));
        const std::optional<QPoint> pointer = x.pointerPosition();
        const std::optional<Cell> hovered
            = pointer ? cellAt(*pointer - found->area.topLeft() - found->boardInWindow) : std::nullopt;
        const auto showsNewGame = [&] {
            if (found->start.count(Look::Raised) == Cols * Rows)
                return true;
            if (!hovered
                || found->start.count(Look::Raised) + found->start.count(Look::Pressed) != Cols * Rows)
                return false;
            const Grid grid = found->start.grid();
            const Group group = groupAt(grid, *hovered);
            return group.size() >= 2 && found->start.showsPressed(grid, group);
        };
        waitUntil(
            [&] {
                found->start = BoardShot(x.grabWindow(*window), found->boardInWindow, Palette::defaults());
                return showsNewGame();
            },
            10s, 100ms);
        if (!showsNewGame()) {
            auto failure = ::testing::AssertionFailure() << "not a full board of raised cubes";
            if (hovered)
                failure << " (or with the group at " << hovered->col << "," << hovered->row
                        << " pressed, under XWayland's pointer)";
            return failure << ":\n" << found->start.text().toStdString();
        }
        return ::testing::AssertionSuccess();
    }

    bool waitForWaylandTitle(const GameRun &run, const QString &caption, Duration deadline) const
    {
        return waitUntil([&] { return lastWaylandTitle(run.output()) == caption; }, deadline, 50ms);
    }

    QTemporaryDir m_scratch; // game folders and logs
    int m_folderCount = 0;
    std::unique_ptr<VirtualScreen> m_host; // the X server weston draws in, when it does
    std::unique_ptr<Desktop> m_desktop; // that X server's pointer, keyboard and screen
    std::unique_ptr<Weston> m_weston;
    std::vector<std::unique_ptr<GameRun>> m_runs;
};

// ---- Headless weston: which platform the game picks ----

struct StartCase
{
    const char *name;
    bool xwayland; // an X display in the session
    const char *playerPlatform; // QT_QPA_PLATFORM as the player set it; "" for none
    bool onX11; // where the game must run
};

void PrintTo(const StartCase &c, std::ostream *os)
{
    *os << c.name;
}

class HeadlessWeston : public WaylandSession, public ::testing::WithParamInterface<StartCase>
{
};

TEST_P(HeadlessWeston, GameRunsOnThePlatformThePlayerExpects)
{
    const StartCase &c = GetParam();
    ASSERT_TRUE(startWeston({Weston::Output::Headless, nullptr, Weston::Shell::Desktop, c.xwayland}));
    const QString folder = makeGameFolder();
    ASSERT_FALSE(folder.isEmpty());
    GameRun &game = launch(folder, QString::fromLatin1(c.playerPlatform));

    if (c.onX11) {
        // An X window on XWayland's display, showing the full board, and no Wayland window.
        XGame shown;
        EXPECT_TRUE(findXGame(xwaylandDesktop(m_weston->xDisplay()), game, &shown));
        EXPECT_FALSE(madeWaylandWindow(game.output())) << "the game made a Wayland window too";
    } else {
        // A Wayland toplevel with the game's caption, and nothing on XWayland.
        ASSERT_TRUE(waitForWaylandTitle(game, scoreCaption(0), 20s))
            << "no Wayland window captioned '" << scoreCaption(0).toStdString() << "'; last caption '"
            << lastWaylandTitle(game.output()).toStdString() << "'";
        if (c.xwayland) {
            EXPECT_TRUE(xwaylandDesktop(m_weston->xDisplay()).visibleWindows(game.process.pid()).empty())
                << "the game made an X window too";
        }
    }
    EXPECT_TRUE(game.process.isRunning()) << game.process.state().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sessions, HeadlessWeston,
                         ::testing::Values(StartCase{"XWaylandBeside", true, "", true},
                                           StartCase{"PlayerAsksForWayland", true, "wayland", false},
                                           StartCase{"WaylandOnly", false, "", false}),
                         [](const ::testing::TestParamInfo<StartCase> &info) { return info.param.name; });

// ---- Weston in a window of ours: played with a pointer and a keyboard ----

class WestonInX : public WaylandSession
{
};

TEST_F(WestonInX, OnXWaylandTheGameIsPlayedThroughXAndSavesOnEsc)
{
    ASSERT_TRUE(startWeston({Weston::Output::InsideX, nullptr, Weston::Shell::Desktop, true}));
    const QString folder = makeGameFolder();
    ASSERT_FALSE(folder.isEmpty());
    // Weston's own pointer waits on its panel, and so does XWayland's, which XTEST moves on its
    // own (XWayland starts with it in the middle of the screen): neither hovers the game's
    // window as it comes up.
    ASSERT_TRUE(m_desktop->movePointer({0, 0}));
    const Desktop x = xwaylandDesktop(m_weston->xDisplay());
    ASSERT_TRUE(x.movePointer({0, 0}));
    GameRun &game = launch(folder);
    XGame shown;
    ASSERT_TRUE(findXGame(x, game, &shown));
    const WindowId window = shown.window;
    auto shoot = [&] { return BoardShot(x.grabWindow(window), shown.boardInWindow, Palette::defaults()); };
    const Grid board = shown.start.grid();
    const Group group = largestGroup(board);
    ASSERT_FALSE(group.empty()) << board.text().toStdString();

    // The pointer onto the group: its tooltip comes up clear of the pointer, below and to the
    // right of it, as on any desktop. Weston's window manager tells the game a window position
    // off by the frame; placed by that, the tooltip stood over the pointer's tip.
    const QPoint target = cellCentre(shown.area.topLeft() + shown.boardInWindow, group.front());
    ASSERT_TRUE(x.movePointer(target));
    std::optional<WindowId> tip;
    waitUntil(
        [&] {
            for (WindowId other : x.visibleWindows(game.process.pid())) {
                if (other != window)
                    tip = other;
            }
            return tip.has_value();
        },
        10s);
    ASSERT_TRUE(tip) << "no tooltip over the group at " << group.front().col << "," << group.front().row;
    EXPECT_EQ(x.geometry(*tip).topLeft(), target + QPoint(2, 16))
        << "the pointer is at " << target.x() << "," << target.y();

    // A click through XTEST removes the group; the caption counts its square.
    const int points = static_cast<int>(group.size() * group.size());
    ASSERT_TRUE(x.click(target));
    EXPECT_TRUE(waitUntil([&] { return x.windowName(window) == scoreCaption(points); }, 15s, 100ms))
        << "caption is '" << x.windowName(window).toStdString() << "'";
    // The board shows the settled position. XTEST moves XWayland's pointer behind the
    // compositor's back, and XWayland may then replay the pointer entering the window where it
    // clicked, after the pointer has gone: the game takes that as a move onto that point, so
    // the group that settled under it may be drawn pressed, and nothing else may.
    ASSERT_TRUE(x.movePointer(cornerOff(shown.area)));
    const Grid settled = removeAndSettle(board, group);
    Group underClick = groupAt(settled, group.front());
    if (underClick.size() < 2)
        underClick.clear();
    BoardShot shot;
    const auto showsSettled
        = [&] { return shot.showsRaised(settled) || shot.showsPressed(settled, underClick); };
    waitUntil([&] { return (shot = shoot()), showsSettled(); }, 15s, 100ms);
    EXPECT_TRUE(showsSettled()) << "expected, all raised or the group at " << group.front().col << ","
                                << group.front().row << " pressed:\n"
                                << settled.text().toStdString() << "shown (a-e = pressed 1-5):\n"
                                << shot.text().toStdString();

    // Esc ends it and the settings are written. Where the frame stands is the compositor's
    // choice here, not the game's, so the position is only checked to be there.
    ASSERT_TRUE(x.focus(window) && x.key(QStringLiteral("Escape")));
    EXPECT_EQ(game.process.waitForExit(15s), std::optional<int>(0)) << "Esc did not end the game";
    const QStringList stored = readSettings(QDir(folder).filePath(QStringLiteral("Grimzy.ini")));
    const std::optional<QPoint> at = storedPosition(stored);
    ASSERT_TRUE(at) << stored.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(stored, settingsLines(true, false, true, *at));
    EXPECT_FALSE(madeWaylandWindow(game.output())) << "the game made a Wayland window";
}

struct SavedCase
{
    const char *name;
    QStringList before; // Grimzy.ini as the player left it; none when empty
    QStringList after; // as it must be after Esc
};

void PrintTo(const SavedCase &c, std::ostream *os)
{
    *os << c.name;
}

class WaylandOnly : public WaylandSession, public ::testing::WithParamInterface<SavedCase>
{
};

TEST_P(WaylandOnly, GamePlaysAndKeepsThePositionItRead)
{
    const SavedCase &c = GetParam();
    // The kiosk shell shows the window alone on an empty screen, where it is easy to find.
    ASSERT_TRUE(startWeston({Weston::Output::InsideX, nullptr, Weston::Shell::Kiosk, false}));
    const QString folder = makeGameFolder();
    ASSERT_FALSE(folder.isEmpty());
    const QString iniPath = QDir(folder).filePath(QStringLiteral("Grimzy.ini"));
    if (!c.before.isEmpty()) {
        ASSERT_TRUE(writeSettings(iniPath, c.before));
    }
    // The pointer waits in a corner off the board, so nothing is hovered yet.
    ASSERT_TRUE(m_desktop->movePointer(PointerRest));
    ASSERT_FALSE(m_weston->session().contains(QStringLiteral("DISPLAY")))
        << "the game would find an X server";
    GameRun &game = launch(folder);
    ASSERT_TRUE(waitForWaylandTitle(game, scoreCaption(0), 20s))
        << "no Wayland window captioned '" << scoreCaption(0).toStdString() << "'";

    const Palette palette = Palette::defaults();
    const QRect screen(0, 0, 1280, 1024);
    std::optional<QPoint> board;
    waitUntil([&] { return (board = findFullBoard(m_desktop->grab(screen), palette)).has_value(); }, 10s,
              100ms);
    ASSERT_TRUE(board) << "no full board of raised cubes on weston's screen";
    const Grid start = BoardShot(m_desktop->grab(screen), *board, palette).grid();
    const Group group = largestGroup(start);
    ASSERT_FALSE(group.empty()) << start.text().toStdString();

    // A click from weston's seat removes the group; the caption counts its square.
    const int points = static_cast<int>(group.size() * group.size());
    ASSERT_TRUE(m_desktop->click(cellCentre(*board, group.front())));
    EXPECT_TRUE(waitForWaylandTitle(game, scoreCaption(points), 15s))
        << "caption is '" << lastWaylandTitle(game.output()).toStdString() << "'";
    ASSERT_TRUE(m_desktop->movePointer(PointerRest));
    const Grid settled = removeAndSettle(start, group);
    BoardShot shot;
    waitUntil(
        [&] { return (shot = BoardShot(m_desktop->grab(screen), *board, palette)).showsRaised(settled); },
        15s, 100ms);
    EXPECT_TRUE(shot.showsRaised(settled)) << "expected:\n"
                                           << settled.text().toStdString() << "shown:\n"
                                           << shot.text().toStdString();

    // Esc from weston's keyboard: the game ends, keeping the position it read, and says
    // nothing about a position it cannot know.
    ASSERT_TRUE(m_desktop->key(QStringLiteral("Escape")));
    EXPECT_EQ(game.process.waitForExit(15s), std::optional<int>(0)) << "Esc did not end the game";
    EXPECT_EQ(readSettings(iniPath), c.after);
    EXPECT_EQ(ownWords(game.output()), QStringList()) << "the game printed something";
}

INSTANTIATE_TEST_SUITE_P(
    Settings, WaylandOnly,
    ::testing::Values(SavedCase{"NoSettingsFile", {}, settingsLines(true, false, true, {240, 110})},
                      SavedCase{"PositionRead", settingsLines(false, true, false, {123, 45}),
                                settingsLines(false, true, false, {123, 45})}),
    [](const ::testing::TestParamInfo<SavedCase> &info) { return info.param.name; });

// ---- Weston at a scale of two: the game on Wayland alone, enlarged ----

class WaylandEnlarged : public WaylandSession
{
};

// An output at twice the usual density (weston --scale=2): the game is enlarged with every pixel
// a square of device pixels, the pointer finds the cell of its device pixel, and the position it
// read is kept.
TEST_F(WaylandEnlarged, TheBoardIsDrawnInSquaresAndPlayedInDevicePixels)
{
    constexpr int Scale = 2;
    ASSERT_TRUE(startWeston({Weston::Output::InsideX, nullptr, Weston::Shell::Kiosk, false, Scale}));
    const QString folder = makeGameFolder();
    ASSERT_FALSE(folder.isEmpty());
    const QString iniPath = QDir(folder).filePath(QStringLiteral("Grimzy.ini"));
    ASSERT_TRUE(writeSettings(iniPath, settingsLines(false, false, false, {123, 45})));
    ASSERT_TRUE(m_desktop->movePointer(PointerRest));
    GameRun &game = launch(folder);
    ASSERT_TRUE(waitForWaylandTitle(game, scoreCaption(0), 20s))
        << "no Wayland window captioned '" << scoreCaption(0).toStdString() << "'";

    const Palette palette = Palette::defaults();
    const QRect screen(0, 0, 1280, 1024);
    QImage shown;
    std::optional<QPoint> board;
    waitUntil(
        [&] {
            return (board = findEnlargedBoard(m_desktop->grab(screen), palette, Scale, &shown)).has_value();
        },
        10s, 100ms);
    ASSERT_TRUE(board) << "no full board of raised cubes, enlarged twice, on weston's screen";
    const Grid start = BoardShot(shrink(shown, Scale), QPoint(0, 0), palette).grid();
    const std::optional<QPoint> mismatch = firstMismatch(shown, boardPicture(start, palette), Scale);
    EXPECT_FALSE(mismatch) << "device pixel " << mismatch->x() << "," << mismatch->y()
                           << " of the board is not the picture's";

    // A click on the second device pixel of the border line that ends a group on the right:
    // image pixel 20c, column c's by the closed ranges. Where the next group's score would differ.
    std::optional<Cell> left;
    for (int col = 1; col < Cols && !left; ++col) {
        for (int row = 1; row <= Rows && !left; ++row) {
            const std::size_t size = groupAt(start, {col, row}).size();
            if (start.at(col, row) != start.at(col + 1, row) && size >= 2
                && groupAt(start, {col + 1, row}).size() != size)
                left = Cell{col, row};
        }
    }
    ASSERT_TRUE(left) << start.text().toStdString();
    const Group group = groupAt(start, *left);
    const QPoint edge
        = *board + QPoint(left->col * CellSize * Scale + 1, ((left->row - 1) * CellSize + 10) * Scale);
    const int points = static_cast<int>(group.size() * group.size());
    ASSERT_TRUE(m_desktop->movePointer(edge + QPoint(1, 0)));
    ASSERT_TRUE(m_desktop->click(edge));
    EXPECT_TRUE(waitForWaylandTitle(game, scoreCaption(points), 15s))
        << "caption is '" << lastWaylandTitle(game.output()).toStdString() << "' after a click on column "
        << left->col << "'s edge in\n"
        << start.text().toStdString();

    ASSERT_TRUE(m_desktop->key(QStringLiteral("Escape")));
    EXPECT_EQ(game.process.waitForExit(15s), std::optional<int>(0)) << "Esc did not end the game";
    EXPECT_EQ(readSettings(iniPath), settingsLines(false, false, false, {123, 45}));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        std::cerr << "usage: wayland_tests [gtest options] GAME [FILE BESIDE IT...]\n";
        return 2;
    }
    g_gamePath = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    for (int i = 2; i < argc; ++i)
        g_companionPaths += QFileInfo(QString::fromLocal8Bit(argv[i])).absoluteFilePath();
    return RUN_ALL_TESTS();
}

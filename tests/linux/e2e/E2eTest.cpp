// The built game on a private X display, played only through the pointer, the keyboard,
// the window captions, screenshots and the two files it leaves beside itself.
#include "BoardShot.h"
#include "Desktop.h"
#include "GameFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>

using namespace e2e;

void PrintTo(const QPoint &p, std::ostream *os)
{
    *os << "(" << p.x() << ", " << p.y() << ")";
}

void PrintTo(const QSize &s, std::ostream *os)
{
    *os << s.width() << "x" << s.height();
}

void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace e2e {
void PrintTo(const Grid &grid, std::ostream *os)
{
    *os << "\n" << grid.text().toStdString();
}
} // namespace e2e

namespace {

QString g_gamePath; // the built executable, from the command line
QStringList g_companionPaths; // what ships beside it: the sound module, the click sound

const QString LeaderCaption = QStringLiteral("Таблица лидеров");
// A high-resolution monitor's screen: twice the usual one each way.
const QSize LargeScreen(2 * ScreenWidth, 2 * ScreenHeight);

// Replaces the values of the named keys where they stand, as a player editing the file would.
QByteArray withValues(const QByteArray &ini, const std::map<QString, QString> &values)
{
    QByteArray result;
    for (QByteArray line : ini.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        const int equals = line.indexOf('=');
        if (!line.startsWith('[') && equals > 0) {
            for (const auto &[key, value] : values) {
                if (line.left(equals).trimmed() == toCp1251(key))
                    line = toCp1251(key) + '=' + toCp1251(value);
            }
        }
        result += line + "\r\n";
    }
    return result;
}

// The position "Grimzy.ini" holds in "[Позиция]".
QPoint storedPosition(const QString &folder)
{
    QPoint at(-9999, -9999);
    for (const std::string &line : iniLines(readFile(QDir(folder).filePath(QStringLiteral("Grimzy.ini"))))) {
        if (line.rfind("X=", 0) == 0)
            at.setX(std::stoi(line.substr(2)));
        else if (line.rfind("Y=", 0) == 0)
            at.setY(std::stoi(line.substr(2)));
    }
    return at;
}

std::optional<Cell> firstCell(const Grid &grid, bool wantCube)
{
    for (int col = 1; col <= Cols; ++col) {
        for (int row = 1; row <= Rows; ++row) {
            if ((grid.at(col, row) != 0) == wantCube)
                return Cell{col, row};
        }
    }
    return std::nullopt;
}

std::optional<Cell> loneCube(const Grid &grid)
{
    for (int col = 1; col <= Cols; ++col) {
        for (int row = 1; row <= Rows; ++row) {
            if (grid.at(col, row) != 0 && groupAt(grid, {col, row}).size() == 1)
                return Cell{col, row};
        }
    }
    return std::nullopt;
}

// What a pointer or the keyboard resting on `cell` shows pressed: its group, when that has two
// cubes or more.
Group pressedAt(const Grid &grid, Cell cell)
{
    Group group = groupAt(grid, cell);
    return group.size() >= 2 ? group : Group{};
}

// Every cell of `group` pressed and every other cube raised, where the screen can be read.
::testing::AssertionResult showsPressedGroup(const BoardShot &shot, const Grid &board, const Group &group)
{
    if (shot.showsPressed(board, group))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "drawn wrong; shown (a-e = pressed 1-5):\n"
                                         << shot.text().toStdString();
}

// One run of the game: its process and where its main window is.
struct GameRun
{
    Child process;
    QString log;
    WindowId window = 0;
    QRect frame; // the whole window on the screen, menu bar included
    int scale = 1; // device pixels to a pixel of the game's windows, each way

    // The board fills the client area, which ends at the window's bottom edge.
    QPoint boardOnScreen() const { return {frame.x(), frame.y() + frame.height() - BoardHeight * scale}; }
    QRect board() const { return QRect(boardOnScreen(), QSize(BoardWidth, BoardHeight) * scale); }
    QPoint centre(Cell cell) const
    {
        return boardOnScreen()
            + QPoint((cell.col - 1) * CellSize + CellSize / 2, (cell.row - 1) * CellSize + CellSize / 2)
            * scale;
    }
    QRect square(Cell cell) const
    {
        return QRect(boardOnScreen() + QPoint((cell.col - 1) * CellSize, (cell.row - 1) * CellSize) * scale,
                     QSize(CellSize, CellSize) * scale);
    }
};

class EndToEnd : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { startScreen(WindowManager::None); }

    // `dpi`: the resolution the desktop announces to the game (Xft.dpi), or 0 for none.
    static void startScreen(WindowManager manager, int dpi = 0, QSize size = QSize(ScreenWidth, ScreenHeight))
    {
        s_dpi = dpi;
        s_screen = new VirtualScreen(manager, size);
        if (!s_screen->start(&s_screenError) || !announceDpi(*s_screen)) {
            delete s_screen;
            s_screen = nullptr;
        }
    }

    static bool announceDpi(const VirtualScreen &screen)
    {
        if (s_dpi == 0 || Desktop(screen).setDesktopDpi(s_dpi))
            return true;
        s_screenError
            = QStringLiteral("xrdb cannot set Xft.dpi; is the x11-xserver-utils package installed?");
        return false;
    }

    static void TearDownTestSuite()
    {
        delete s_screen;
        s_screen = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_screen) << s_screenError.toStdString();
        ASSERT_TRUE(QFileInfo(g_gamePath).isExecutable())
            << "no game at '" << g_gamePath.toStdString() << "'";
        m_desktop = std::make_unique<Desktop>(*s_screen);
        ASSERT_TRUE(m_scratch.isValid());
        m_testName = QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
        s_current = this;
    }

public:
    // Called at the first failure of a test, while the screen still shows what went wrong.
    static void keepScreen()
    {
        if (!s_current || s_current->m_screenKept || !s_current->m_desktop)
            return;
        s_current->m_screenKept = true;
        const QImage screen = s_current->m_desktop->grab(QRect(QPoint(0, 0), s_screen->size()));
        const QString shot
            = QDir::current().absoluteFilePath(QStringLiteral("e2e-%1.png").arg(s_current->m_testName));
        if (!screen.isNull() && screen.save(shot))
            std::cout << "screen at the first failure: " << shot.toStdString() << '\n';
    }

protected:
    void TearDown() override
    {
        s_current = nullptr;
        if (HasFailure()) {
            for (const auto &run : m_runs)
                std::cout << "game output (" << run->process.state().toStdString() << "):\n"
                          << run->process.output().toStdString() << '\n';
            if (s_screen)
                std::cout << s_screen->report().toStdString() << '\n';
            for (const auto &folder : m_folders) {
                folder->setAutoRemove(false);
                std::cout << "game folder kept: " << folder->path().toStdString() << '\n';
            }
        }
        m_runs.clear(); // kills what is still running
    }

    // A fresh folder holding only the game and its sound, as a player would unpack it.
    QString makeGameFolder()
    {
        auto folder = std::make_unique<QTemporaryDir>();
        if (!folder->isValid())
            return {};
        const QString game = folder->filePath(QStringLiteral("grimzy"));
        if (!QFile::copy(g_gamePath, game))
            return {};
        for (const QString &companion : g_companionPaths) {
            if (!QFile::copy(companion, folder->filePath(QFileInfo(companion).fileName())))
                return {};
        }
        m_folders.push_back(std::move(folder));
        return m_folders.back()->path();
    }

    // A running X server for the next game; one that went away is started anew, with a note.
    // Its going is not the game's doing when no game is on it, and when it goes while a game
    // starts, that start is tried once more: a server the game itself brings down goes again.
    bool ensureScreen(const char *when)
    {
        if (s_screen->running())
            return true;
        std::cout << "the X server went away " << when << "; " << s_screen->report().toStdString() << '\n';
        QString why;
        if (!s_screen->start(&why) || !announceDpi(*s_screen)) {
            ADD_FAILURE() << "no X server to start the game on: " << why.toStdString()
                          << s_screenError.toStdString();
            return false;
        }
        m_desktop = std::make_unique<Desktop>(*s_screen);
        return true;
    }

    // Starts the game in `folder` and waits for its main window with a new game's caption. The
    // desktop enlarges windows `scale` times, as the screen's resources or `desktopSettings` say.
    GameRun &launch(const QString &folder, const std::map<QString, QString> &desktopSettings = {},
                    int scale = 1)
    {
        auto run = std::make_unique<GameRun>();
        run->scale = scale;
        for (int attempt = 1; attempt <= 2; ++attempt) {
            if (!ensureScreen(attempt == 1 ? "between two runs of the game" : "while the game started"))
                break;
            if (attempt > 1) {
                std::cout << "game output of that start:\n" << run->process.output().toStdString() << '\n';
                run = std::make_unique<GameRun>();
                run->scale = scale;
            }
            // The pointer waits in a corner no window covers, so nothing is hovered before we mean it.
            m_desktop->movePointer({0, 0});
            QProcessEnvironment env = s_screen->environment();
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_scratch.path());
            for (const auto &[name, value] : desktopSettings)
                env.insert(name, value);
            run->log
                = m_scratch.filePath(QStringLiteral("game-%1-%2.log").arg(m_runs.size() + 1).arg(attempt));
            if (run->process.start(QDir(folder).filePath(QStringLiteral("grimzy")), {}, env, folder,
                                   run->log)) {
                if (const auto window = m_desktop->findWindow(run->process.pid(), scoreCaption(0), 20s)) {
                    run->window = *window;
                    // A window manager frames the window after it appears, and moves it into
                    // the frame: where it is counts from then on.
                    if (s_screen->managed())
                        waitUntil(
                            [&] { return m_desktop->frameGeometry(*window) != m_desktop->geometry(*window); },
                            5s);
                    run->frame = m_desktop->geometry(*window);
                }
            }
            if (run->window != 0 || s_screen->running())
                break;
        }
        m_runs.push_back(std::move(run));
        return *m_runs.back();
    }

    // The board's device pixels as the screen shows them, with the areas of the board, in
    // device pixels, that the game's other windows (a tooltip, a dialog) hide.
    QImage photograph(const GameRun &run, std::vector<QRect> *covered) const
    {
        // A tooltip may come or go while the picture is taken: whatever shows before or after counts.
        std::vector<WindowId> others = m_desktop->visibleWindows(run.process.pid());
        const QImage image = m_desktop->grab(run.board());
        for (WindowId window : m_desktop->visibleWindows(run.process.pid()))
            others.push_back(window);
        covered->clear();
        for (WindowId window : others) {
            if (window != run.window)
                covered->push_back(m_desktop->geometry(window).translated(-run.boardOnScreen()));
        }
        return image;
    }

    // The board as the screen shows it; parts hidden by the game's other windows are marked covered.
    BoardShot shoot(const GameRun &run, const Palette &palette) const
    {
        std::vector<QRect> covered;
        const QImage image = photograph(run, &covered);
        if (image.isNull())
            return BoardShot();
        // In the board's own pixels: every pixel that a hidden device pixel belongs to.
        for (QRect &area : covered)
            area = QRect(QPoint(area.left() / run.scale, area.top() / run.scale),
                         QPoint(area.right() / run.scale, area.bottom() / run.scale));
        return BoardShot(shrink(image, run.scale), QPoint(0, 0), palette, covered);
    }

    // Waits for a picture that is whole (a window that just closed may leave a hole until the
    // game repaints) and shows what `ready` looks for; returns the last picture either way.
    BoardShot waitForShot(const GameRun &run, const Palette &palette,
                          const std::function<bool(const BoardShot &)> &ready, Duration deadline = 10s) const
    {
        BoardShot shot;
        waitUntil(
            [&] {
                shot = shoot(run, palette);
                return shot.isValid() && shot.count(Look::Unknown) == 0 && ready(shot);
            },
            deadline, 30ms);
        return shot;
    }

    bool waitForCaption(const GameRun &run, const QString &caption, Duration deadline = 10s) const
    {
        return waitUntil([&] { return m_desktop->windowName(run.window) == caption; }, deadline);
    }

    // The middles of the menu titles, left to right: runs of dark pixels along the menu bar's
    // middle rows, the gaps between words being wider than those between letters.
    std::vector<QPoint> menuTitles(const GameRun &run) const
    {
        const int barHeight = run.boardOnScreen().y() - run.frame.y();
        const QImage bar = m_desktop->grab(QRect(run.frame.topLeft(), QSize(run.frame.width(), barHeight)));
        std::vector<QPoint> titles;
        if (bar.isNull())
            return titles;
        const int row = barHeight / 2;
        auto dark = [&](int x) {
            for (int y = row - 3 * run.scale; y <= row + 3 * run.scale; ++y) {
                if (qGray(bar.pixel(x, y)) < 96)
                    return true;
            }
            return false;
        };
        int first = -1, last = -1;
        for (int x = 0; x <= bar.width(); ++x) {
            const bool ink = x < bar.width() && dark(x);
            if (ink && (first < 0 || x - last > 8 * run.scale)) {
                if (first >= 0)
                    titles.push_back(run.frame.topLeft() + QPoint((first + last) / 2, row));
                first = x;
            }
            if (ink)
                last = x;
        }
        if (first >= 0)
            titles.push_back(run.frame.topLeft() + QPoint((first + last) / 2, row));
        return titles;
    }

    // Opens the menu whose title is the `index`th from the left; where it stands on the screen.
    std::optional<QRect> openMenu(const GameRun &run, std::size_t index) const
    {
        const std::vector<QPoint> titles = menuTitles(run);
        if (titles.size() <= index || !m_desktop->click(titles[index]))
            return std::nullopt;
        // The menu is a window of its own, right under its title.
        std::optional<QRect> menu;
        waitUntil(
            [&] {
                for (WindowId window : m_desktop->visibleWindows(run.process.pid())) {
                    const QRect shape = m_desktop->geometry(window);
                    if (window != run.window && shape.top() > titles[index].y()
                        && shape.top() < titles[index].y() + 40 * run.scale
                        && shape.left() <= titles[index].x())
                        menu = shape;
                }
                return menu.has_value();
            },
            5s);
        return menu;
    }

    // Opens the menu whose title is the `index`th from the left and clicks its `item`th item from
    // the top (0: the first), found as the `item`th line of text in it: at any scale, and past
    // separators.
    bool chooseMenuText(const GameRun &run, std::size_t index, int item) const
    {
        const std::optional<QRect> menu = openMenu(run, index);
        if (!menu)
            return false;
        std::vector<int> lines; // the middle row of each line of dark text
        waitUntil(
            [&] {
                const QImage image = m_desktop->grab(*menu);
                lines.clear();
                int first = -1;
                for (int y = 0; y <= image.height(); ++y) {
                    bool ink = false;
                    for (int x = 0; x < image.width() && y < image.height() && !ink; ++x)
                        ink = qGray(image.pixel(x, y)) < 96;
                    if (ink && first < 0)
                        first = y;
                    if (!ink && first >= 0) {
                        // A separator is a thin line; letters are some pixels high.
                        if (y - first >= 4 * run.scale)
                            lines.push_back(menu->top() + (first + y) / 2);
                        first = -1;
                    }
                }
                return static_cast<int>(lines.size()) > item;
            },
            5s);
        return static_cast<int>(lines.size()) > item
            && m_desktop->click(QPoint(menu->center().x(), lines[item]));
    }

    // Opens the menu whose title is the `index`th from the left and clicks its item `fromBottom`
    // places from the bottom (0: the last item).
    bool chooseMenuItem(const GameRun &run, std::size_t index, int fromBottom) const
    {
        const std::optional<QRect> menu = openMenu(run, index);
        if (!menu)
            return false;
        // Items are about 20 pixels high at the default font; aim at the middle of one.
        return m_desktop->click(
            QPoint(menu->center().x(), menu->bottom() - (12 + 22 * fromBottom) * run.scale));
    }

    // The end of a game whose score enters the leader table that `before` held at start (no file
    // when empty): the name window opens, takes `name` typed with blanks round it, and
    // `recordPath` ("Record.dat") holds exactly what a fresh start writes for that name and
    // score; the final `board` stays on the screen.
    void enterTheLeaderTable(const GameRun &game, const Palette &palette, const Grid &board, int score,
                             const QString &recordPath, const QString &name,
                             const QByteArray &before = {}) const
    {
        const auto leader = m_desktop->findWindow(game.process.pid(), LeaderCaption, 10s);
        ASSERT_TRUE(leader) << "no window captioned '" << LeaderCaption.toStdString() << "'";
        // 202 by 260 inside (times the desktop's scale), centred on the screen with its frame,
        // over the game's window.
        EXPECT_EQ(m_desktop->geometry(*leader).size(), QSize(202, 260) * game.scale);
        EXPECT_TRUE(standsAsModalOver(*leader, game.window));
        // A window manager hands the keyboard to the new window, and the game to the name box in
        // it: the name is typed at once. With none, nobody hands out the keyboard; we do what a
        // click would.
        if (!s_screen->managed()) {
            ASSERT_TRUE(m_desktop->focus(*leader));
        }
        ASSERT_TRUE(m_desktop->type(QStringLiteral("  ") + name + QStringLiteral("  ")));
        ASSERT_TRUE(m_desktop->key(QStringLiteral("Return")));
        // The file is replaced whole once the leader window has gone: wait for the new one.
        EXPECT_TRUE(waitUntil(
            [&] {
                const QByteArray now = readFile(recordPath);
                return now.size() == 280 && now != before;
            },
            10s));
        EXPECT_TRUE(closes(game, *leader)) << "the leader window stays open";

        // The typed name without its blanks and the score, where the score enters; the entries
        // read from the file around it as they were, and every other a default of zero bytes.
        const QByteArray records = readFile(recordPath);
        ASSERT_EQ(records.size(), 280);
        const QByteArray emptyEntry
            = QByteArray("\x05", 1) + toCp1251(QStringLiteral("пусто")) + QByteArray(22, '\0');
        std::vector<QByteArray> expected;
        for (int entry = 0; entry < 10; ++entry)
            expected.push_back(before.size() >= (entry + 1) * 28 ? before.mid(entry * 28, 28) : emptyEntry);
        const auto points = [](const QByteArray &entry) {
            int32_t value = 0;
            for (int i = 3; i >= 0; --i)
                value = (value << 8) | static_cast<unsigned char>(entry[24 + i]);
            return value;
        };
        const auto row = std::find_if(expected.begin(), expected.end(),
                                      [&](const QByteArray &entry) { return points(entry) < score; });
        ASSERT_NE(row, expected.end()) << "the score enters no row";
        QByteArray entered = QByteArray(1, static_cast<char>(toCp1251(name).size())) + toCp1251(name);
        entered += QByteArray(24 - entered.size(), '\0');
        for (int i = 0; i < 4; ++i)
            entered += static_cast<char>(static_cast<uint32_t>(score) >> (8 * i));
        expected.insert(row, entered);
        for (int entry = 1; entry <= 10; ++entry)
            EXPECT_EQ(records.mid((entry - 1) * 28, 28).toHex(' ').toStdString(),
                      expected[entry - 1].toHex(' ').toStdString())
                << "entry " << entry;
        EXPECT_EQ(fromCp1251(records.mid(1 + (row - expected.begin()) * 28, name.size())),
                  name.toStdString());

        // The final position stays.
        EXPECT_EQ(m_desktop->windowName(game.window), scoreCaption(score));
        const BoardShot shot
            = waitForShot(game, palette, [&](const BoardShot &s) { return s.showsRaised(board); });
        EXPECT_TRUE(shot.showsRaised(board)) << "expected:\n"
                                             << board.text().toStdString() << "shown:\n"
                                             << shot.text().toStdString();
    }

    // The colour picker opened over `dialog`: the game's named window that is neither the main
    // window nor the dialog, once it shows, within a few seconds.
    std::optional<WindowId> pickerOver(const GameRun &game, WindowId dialog) const
    {
        std::optional<WindowId> picker;
        waitUntil(
            [&] {
                for (WindowId window : m_desktop->visibleWindows(game.process.pid())) {
                    if (window != game.window && window != dialog && !m_desktop->windowName(window).isEmpty())
                        picker = window;
                }
                return picker.has_value();
            },
            10s);
        return picker;
    }

    // Whether `window` of the game goes from the screen within a few seconds.
    bool closes(const GameRun &game, WindowId window) const
    {
        return waitUntil(
            [&] {
                const auto windows = m_desktop->visibleWindows(game.process.pid());
                return std::find(windows.begin(), windows.end(), window) == windows.end();
            },
            10s);
    }

    // A modal window of the game: centred on the screen, frame included, and, where a window
    // manager keeps windows apart, owned by and blocking `owner`.
    ::testing::AssertionResult standsAsModalOver(WindowId window, WindowId owner) const
    {
        const QRect frame = m_desktop->frameGeometry(window);
        const QPoint offCentre = frame.center() - QRect(QPoint(0, 0), s_screen->size()).center();
        if (std::abs(offCentre.x()) > 1 || std::abs(offCentre.y()) > 1)
            return ::testing::AssertionFailure()
                << "'" << m_desktop->windowName(window).toStdString() << "' is not centred: its frame is at "
                << frame.x() << "," << frame.y() << ", " << frame.width() << "x" << frame.height();
        if (s_screen->managed() && (m_desktop->transientFor(window) != owner || !m_desktop->isModal(window)))
            return ::testing::AssertionFailure()
                << "'" << m_desktop->windowName(window).toStdString() << "' is not modal over its owner";
        return ::testing::AssertionSuccess();
    }

    std::optional<int> quit(GameRun &run) const
    {
        if (!m_desktop->focus(run.window) || !m_desktop->key(QStringLiteral("Escape")))
            return std::nullopt;
        return run.process.waitForExit(15s);
    }

    // Every device pixel of the board shows the pixel of `picture` it enlarges, except where the
    // game's other windows or the areas `skipped` (device pixels of the board) hide it. Waits for
    // the screen to get there; on a failure the last photograph is kept beside the test.
    ::testing::AssertionResult showsPicture(const GameRun &run, const QImage &picture,
                                            const std::vector<QRect> &skipped = {}) const
    {
        QImage shown;
        std::optional<QPoint> mismatch;
        waitUntil(
            [&] {
                std::vector<QRect> covered;
                shown = photograph(run, &covered);
                covered.insert(covered.end(), skipped.begin(), skipped.end());
                mismatch
                    = shown.isNull() ? QPoint(-1, -1) : firstMismatch(shown, picture, run.scale, covered);
                return !mismatch;
            },
            10s, 30ms);
        if (!mismatch)
            return ::testing::AssertionSuccess();
        const QString kept
            = QDir::current().absoluteFilePath(QStringLiteral("e2e-%1-board.png").arg(m_testName));
        shown.save(kept);
        if (mismatch->x() < 0)
            return ::testing::AssertionFailure()
                << "no photograph of the board the size of the picture times " << run.scale << "; it is "
                << shown.width() << "x" << shown.height() << " (" << kept.toStdString() << ")";
        const QPoint at = *mismatch;
        return ::testing::AssertionFailure()
            << "device pixel " << at.x() << "," << at.y() << " of the board is #"
            << QString::number(shown.pixel(at) & RGB_MASK, 16).toStdString() << ", its picture pixel "
            << at.x() / run.scale << "," << at.y() / run.scale << " #"
            << QString::number(picture.pixel(at / run.scale) & RGB_MASK, 16).toStdString() << " ("
            << kept.toStdString() << ")";
    }

    // A game on a desktop that enlarges windows twice, as `desktopSettings` and the screen say:
    // where the window stands, the board's every device pixel, the pointer's cell at each device
    // pixel of a cell's edge, a move, the keyboard's mark and the position saved.
    void playEnlarged(const std::map<QString, QString> &desktopSettings)
    {
        constexpr int Scale = 2;
        const QString folder = makeGameFolder();
        ASSERT_FALSE(folder.isEmpty());
        // An odd position, which the toolkit's own units, two device pixels each, cannot hold.
        const QPoint position(123, 45);
        ASSERT_TRUE(writeFile(QDir(folder).filePath(QStringLiteral("Grimzy.ini")),
                              settingsFile(settingsLines(true, false, true, position, Palette::defaults()))));
        GameRun &game = launch(folder, desktopSettings, Scale);
        ASSERT_NE(game.window, 0u) << "no window captioned '" << scoreCaption(0).toStdString()
                                   << "' appeared";
        EXPECT_EQ(game.frame.topLeft(), position);
        ASSERT_EQ(game.frame.width(), BoardWidth * Scale) << "the window is not enlarged twice";
        EXPECT_GT(game.frame.height(), BoardHeight * Scale) << "no menu bar above the board";
        std::cout << "window at scale " << Scale << ": " << game.frame.width() << "x" << game.frame.height()
                  << " device pixels\n";

        const Palette palette = Palette::defaults();
        const BoardShot start = waitForShot(
            game, palette, [](const BoardShot &s) { return s.count(Look::Raised) == Cols * Rows; });
        ASSERT_EQ(start.count(Look::Raised), Cols * Rows) << start.text().toStdString();
        const Grid board = start.grid();
        EXPECT_TRUE(showsPicture(game, boardPicture(board, palette)));

        // A cube whose group of two or more ends at its right edge, where another group begins.
        std::optional<Cell> left;
        for (int col = 1; col < Cols && !left; ++col) {
            for (int row = 1; row <= Rows && !left; ++row) {
                if (board.at(col, row) != board.at(col + 1, row) && groupAt(board, {col, row}).size() >= 2)
                    left = Cell{col, row};
            }
        }
        ASSERT_TRUE(left) << board.text().toStdString();
        const Cell right{left->col + 1, left->row};
        const Group leftGroup = groupAt(board, *left);
        const Group rightGroup = pressedAt(board, right);
        // Image pixel 20c, the border line between columns c and c + 1, belongs to column c; it
        // covers device pixels 40c and 40c + 1 of the board, and 40c + 2 is column c + 1's.
        const int edge = game.boardOnScreen().x() + left->col * CellSize * Scale;
        const int y = game.centre(*left).y();
        const struct
        {
            int x;
            const Group &pressed;
        } steps[]
            = {{edge + 2, rightGroup}, {edge + 1, leftGroup}, {edge + 2, rightGroup}, {edge, leftGroup}};
        for (const auto &step : steps) {
            SCOPED_TRACE("pointer at device x " + std::to_string(step.x - game.boardOnScreen().x())
                         + " of the board, column " + std::to_string(left->col) + "'s right edge at "
                         + std::to_string(edge - game.boardOnScreen().x()));
            ASSERT_TRUE(m_desktop->movePointer({step.x, y}));
            const BoardShot shot = waitForShot(
                game, palette, [&](const BoardShot &s) { return s.showsPressed(board, step.pressed); });
            EXPECT_TRUE(showsPressedGroup(shot, board, step.pressed));
        }
        EXPECT_TRUE(showsPicture(game, boardPicture(board, palette, leftGroup)));

        // A click on the edge's second device pixel plays the left group.
        const int points = static_cast<int>(leftGroup.size() * leftGroup.size());
        ASSERT_TRUE(m_desktop->click({edge + 1, y}));
        ASSERT_TRUE(waitForCaption(game, scoreCaption(points), 15s))
            << "caption is '" << m_desktop->windowName(game.window).toStdString() << "'";
        const Grid settled = removeAndSettle(board, leftGroup);
        EXPECT_TRUE(showsPicture(game, boardPicture(settled, palette)));

        // The first arrow puts the keyboard's cell under the pointer, in column c, and its dotted
        // mark in squares of device pixels: every other pixel of a square two pixels inside the cell.
        ASSERT_TRUE(m_desktop->key(QStringLiteral("Right")));
        const QRect cell = QRect((left->col - 1) * CellSize, (left->row - 1) * CellSize, CellSize, CellSize);
        const QRect ring = cell.adjusted(2, 2, -2, -2);
        std::vector<QRect> dots;
        for (int py = ring.top(); py <= ring.bottom(); ++py) {
            for (int px = ring.left(); px <= ring.right(); ++px) {
                const bool onRing
                    = py == ring.top() || py == ring.bottom() || px == ring.left() || px == ring.right();
                if (onRing && (px + py) % 2 == 0)
                    dots.emplace_back(QPoint(px, py) * Scale, QSize(Scale, Scale));
            }
        }
        const QImage marked = boardPicture(settled, palette, pressedAt(settled, *left));
        EXPECT_TRUE(showsPicture(game, marked, dots)) << "the board around the keyboard's mark";
        std::vector<QRect> covered;
        const QImage shown = photograph(game, &covered);
        ASSERT_FALSE(shown.isNull());
        const QRgb dotColour = shown.pixel(dots.front().topLeft());
        for (const QRect &dot : dots) {
            for (int dy = 0; dy < Scale; ++dy) {
                for (int dx = 0; dx < Scale; ++dx) {
                    const QPoint at = dot.topLeft() + QPoint(dx, dy);
                    ASSERT_EQ(shown.pixel(at), dotColour)
                        << "the mark at device pixel " << at.x() << "," << at.y();
                }
            }
            EXPECT_NE(dotColour & RGB_MASK, marked.pixel(dot.topLeft() / Scale) & RGB_MASK)
                << "no mark to see";
        }

        // The position goes back to the file as it came, in device pixels.
        ASSERT_EQ(quit(game), std::optional<int>(0));
        EXPECT_EQ(storedPosition(folder), position);
    }

    static VirtualScreen *s_screen;
    static int s_dpi;
    static QString s_screenError;
    static EndToEnd *s_current;
    bool m_screenKept = false;
    QString m_testName;
    std::unique_ptr<Desktop> m_desktop;
    QTemporaryDir m_scratch; // logs and the session's runtime folder, outside the game's folder
    std::vector<std::unique_ptr<QTemporaryDir>> m_folders;
    std::vector<std::unique_ptr<GameRun>> m_runs;
};

VirtualScreen *EndToEnd::s_screen = nullptr;
int EndToEnd::s_dpi = 0;
QString EndToEnd::s_screenError;
EndToEnd *EndToEnd::s_current = nullptr;

class ScreenKeeper final : public ::testing::EmptyTestEventListener
{
    void OnTestPartResult(const ::testing::TestPartResult &result) override
    {
        // GoogleTest holds its lock here: asking it anything now would deadlock.
        if (result.failed())
            EndToEnd::keepScreen();
    }
};

TEST_F(EndToEnd, FirstStartShowsTheBoardPlaysAMoveAndSavesTheSettingsOnEsc)
{
    const QString folder = makeGameFolder();
    ASSERT_FALSE(folder.isEmpty());
    GameRun &game = launch(folder);
    ASSERT_NE(game.window, 0u) << "no window captioned '" << scoreCaption(0).toStdString() << "' appeared";

    // No settings file: the window stands where it was made, its client area exactly the board.
    EXPECT_EQ(game.frame.topLeft(), QPoint(240, 110));
    EXPECT_EQ(game.frame.width(), BoardWidth);
    EXPECT_GT(game.frame.height(), BoardHeight) << "no menu bar above the board";

    const Palette palette = Palette::defaults();
    const BoardShot start
        = waitForShot(game, palette, [](const BoardShot &s) { return s.count(Look::Raised) == Cols * Rows; });
    ASSERT_EQ(start.count(Look::Raised), Cols * Rows) << "not a full board of raised cubes:\n"
                                                      << start.text().toStdString();
    const Grid board = start.grid();
    // Every pixel as the drawing rules have it, one device pixel each.
    EXPECT_TRUE(showsPicture(game, boardPicture(board, palette)));

    const std::vector<Group> groups = groupsOfTwoOrMore(board);
    ASSERT_FALSE(groups.empty()) << board.text().toStdString();
    const Group group = *std::max_element(groups.begin(), groups.end(),
                                          [](const Group &a, const Group &b) { return a.size() < b.size(); });
    const Cell target = group.front();

    // Hover: the whole group under the pointer is drawn pressed, nothing else.
    ASSERT_TRUE(m_desktop->movePointer(game.centre(target)));
    BoardShot hovered
        = waitForShot(game, palette, [&](const BoardShot &s) { return s.look(target) == Look::Pressed; });
    EXPECT_TRUE(showsPressedGroup(hovered, board, group));
    EXPECT_TRUE(showsPicture(game, boardPicture(board, palette, group)));

    // Onto a lone cube: the group is released and nothing is pressed.
    if (const auto lone = loneCube(board)) {
        ASSERT_TRUE(m_desktop->movePointer(game.centre(*lone)));
        const BoardShot released
            = waitForShot(game, palette, [&](const BoardShot &s) { return s.look(target) == Look::Raised; });
        EXPECT_TRUE(released.showsRaised(board)) << released.text().toStdString();
        ASSERT_TRUE(m_desktop->movePointer(game.centre(target)));
        hovered
            = waitForShot(game, palette, [&](const BoardShot &s) { return s.look(target) == Look::Pressed; });
        EXPECT_TRUE(showsPressedGroup(hovered, board, group));
    }

    // A click removes the group; the caption counts its square and the board settles.
    const int points = static_cast<int>(group.size() * group.size());
    ASSERT_TRUE(m_desktop->click(game.centre(target)));
    ASSERT_TRUE(waitForCaption(game, scoreCaption(points), 15s))
        << "caption is '" << m_desktop->windowName(game.window).toStdString() << "'";
    const Grid settled = removeAndSettle(board, group);
    // Over an empty cell the tooltip goes away and no group is marked.
    ASSERT_TRUE(m_desktop->movePointer(game.centre(*firstCell(settled, false))));
    const BoardShot after = waitForShot(
        game, palette,
        [&](const BoardShot &s) { return s.showsRaised(settled) && s.count(Look::Covered) == 0; }, 20s);
    EXPECT_TRUE(after.showsRaised(settled)) << "expected:\n"
                                            << settled.text().toStdString() << "shown:\n"
                                            << after.text().toStdString();
    EXPECT_EQ(after.count(Look::Covered), 0) << "a window still hides the board:\n"
                                             << after.text().toStdString();
    EXPECT_NE(after.grid(), board);
    EXPECT_TRUE(isSettled(after.grid())) << after.text().toStdString();
    EXPECT_EQ(after.grid().cubes(), Cols * Rows - static_cast<int>(group.size()));

    // F5: a new full board and the caption back at zero.
    ASSERT_TRUE(m_desktop->focus(game.window));
    ASSERT_TRUE(m_desktop->key(QStringLiteral("F5")));
    EXPECT_TRUE(waitForCaption(game, scoreCaption(0)))
        << "caption is '" << m_desktop->windowName(game.window).toStdString() << "'";
    const BoardShot fresh
        = waitForShot(game, palette, [](const BoardShot &s) { return s.count(Look::Raised) == Cols * Rows; });
    EXPECT_EQ(fresh.count(Look::Raised), Cols * Rows) << fresh.text().toStdString();

    // The About box from the "?" menu, closed by a click. With no window manager about, the
    // game itself must hand the keyboard back to the main window: Esc then works at once.
    ASSERT_TRUE(chooseMenuItem(game, 2, 0)) << "the \"?\" menu did not open";
    const auto about = m_desktop->findWindow(game.process.pid(), QStringLiteral("О программе"), 10s);
    ASSERT_TRUE(about) << "no About box";
    ASSERT_TRUE(m_desktop->click(m_desktop->geometry(*about).center()));
    EXPECT_TRUE(waitUntil([&] { return m_desktop->visibleWindows(game.process.pid()).size() == 1; }, 5s));

    // Esc: the game ends and leaves its settings beside the executable, in windows-1251.
    ASSERT_TRUE(m_desktop->key(QStringLiteral("Escape")));
    EXPECT_EQ(game.process.waitForExit(15s), std::optional<int>(0)) << "Esc did not reach the main window";
    const QByteArray ini = readFile(QDir(folder).filePath(QStringLiteral("Grimzy.ini")));
    EXPECT_EQ(iniLines(ini), settingsLines(true, false, true, {240, 110}, palette));
}

// A screen of twice the usual size, such as a high-resolution monitor has, for a game enlarged
// twice: the window, 1200 device pixels wide, stands where the player put it.
class EndToEndOnALargeScreen : public EndToEnd
{
protected:
    static void SetUpTestSuite() { startScreen(WindowManager::None, 0, LargeScreen); }
};

// A desktop set to twice the usual resolution (192 dpi, here through the toolkit's own font
// setting): the game is enlarged like every other window, each pixel of the board a square of
// four device pixels, with no smoothing and bevels of whole pixels.
TEST_F(EndToEndOnALargeScreen, AHighResolutionDesktopEnlargesTheBoardInWholePixels)
{
    const QString folder = makeGameFolder();
    ASSERT_FALSE(folder.isEmpty());
    GameRun &game = launch(folder, {{QStringLiteral("QT_FONT_DPI"), QStringLiteral("192")}}, 2);
    ASSERT_NE(game.window, 0u);
    ASSERT_EQ(game.frame.width(), BoardWidth * 2);
    const Palette palette = Palette::defaults();
    const BoardShot board
        = waitForShot(game, palette, [](const BoardShot &s) { return s.count(Look::Raised) == Cols * Rows; });
    ASSERT_EQ(board.count(Look::Raised), Cols * Rows) << board.text().toStdString();
    EXPECT_TRUE(showsPicture(game, boardPicture(board.grid(), palette)));
    EXPECT_EQ(quit(game), std::optional<int>(0));
}

// A copy killed after it made Grimzy.ini.lock and before it wrote into it leaves the lock file
// empty. The next start still closes on Esc, saving, rather than showing "Unable to write to" and
// staying until the toolkit counts the lock as stale.
TEST_F(EndToEnd, AnEmptyLockFileLeftByACopyThatDiedDoesNotKeepTheGameOpen)
{
    const QString folder = makeGameFolder();
    ASSERT_FALSE(folder.isEmpty());
    const QString iniPath = QDir(folder).filePath(QStringLiteral("Grimzy.ini"));
    ASSERT_TRUE(writeFile(iniPath + QStringLiteral(".lock"), QByteArray()));
    GameRun &game = launch(folder);
    ASSERT_NE(game.window, 0u) << "no window captioned '" << scoreCaption(0).toStdString() << "'";
    EXPECT_EQ(quit(game), std::optional<int>(0)) << "the game stays: " << game.process.output().toStdString();
    EXPECT_EQ(iniLines(readFile(iniPath)), settingsLines(true, false, true, {240, 110}, Palette::defaults()));
    EXPECT_FALSE(QFileInfo::exists(iniPath + QStringLiteral(".lock")));
}

// Notepad saves a file as UTF-8 with the mark EF BB BF. The game reads such a settings file, its
// window stands where it says and the board has its colours; Esc writes it back in windows-1251
// without the mark, each section once and the player's comment kept.
TEST_F(EndToEnd, ASettingsFileSavedAsUtf8WithItsMarkIsReadAndWrittenBackInWindows1251)
{
    const QString folder = makeGameFolder();
    ASSERT_FALSE(folder.isEmpty());
    const QString iniPath = QDir(folder).filePath(QStringLiteral("Grimzy.ini"));
    Palette palette = Palette::defaults();
    palette.fill[0] = qRgb(16, 32, 48);
    std::vector<std::string> lines = settingsLines(true, false, true, {130, 70}, palette);
    lines.insert(lines.begin(), "; Правлено в Блокноте");
    QByteArray notepad = "\xEF\xBB\xBF";
    for (const std::string &line : lines)
        notepad += QByteArray::fromStdString(line) + "\r\n";
    ASSERT_TRUE(writeFile(iniPath, notepad));

    GameRun &game = launch(folder);
    ASSERT_NE(game.window, 0u) << "no window captioned '" << scoreCaption(0).toStdString() << "' appeared";
    EXPECT_EQ(game.frame.topLeft(), QPoint(130, 70));
    const BoardShot shot
        = waitForShot(game, palette, [](const BoardShot &s) { return s.count(Look::Raised) == Cols * Rows; });
    EXPECT_EQ(shot.count(Look::Raised), Cols * Rows) << "the stored colours are not shown:\n"
                                                     << shot.text().toStdString();
    EXPECT_EQ(quit(game), std::optional<int>(0));
    EXPECT_EQ(readFile(iniPath).toHex(' ').toStdString(), settingsFile(lines).toHex(' ').toStdString());
}

TEST_F(EndToEnd, RestartReadsTheSettingsAndAFinishedGameEntersTheLeaderTable)
{
    const QString folder = makeGameFolder();
    ASSERT_FALSE(folder.isEmpty());
    const QString iniPath = QDir(folder).filePath(QStringLiteral("Grimzy.ini"));
    const QString recordPath = QDir(folder).filePath(QStringLiteral("Record.dat"));
    {
        GameRun &first = launch(folder);
        ASSERT_NE(first.window, 0u);
        ASSERT_EQ(quit(first), std::optional<int>(0));
    }

    // The player moves the window, turns animation and sound off and picks two colours.
    Palette palette = Palette::defaults();
    palette.fill[0] = qRgb(16, 32, 48);
    palette.fill[1] = qRgb(200, 100, 50);
    palette.light[1] = qRgb(71, 227, 177); // 200 + 127 wraps round to 71; 100 and 50 brighten
    const QByteArray edited
        = withValues(readFile(iniPath),
                     {
                         {QStringLiteral("Анимация"), QStringLiteral("0")},
                         {QStringLiteral("Звук"), QStringLiteral("0")},
                         {QStringLiteral("X"), QStringLiteral("100")},
                         {QStringLiteral("Y"), QStringLiteral("50")},
                         {QStringLiteral("Цвет0"), QString::number(settingsValue(palette.fill[0]))},
                         {QStringLiteral("Цвет1"), QString::number(settingsValue(palette.fill[1]))},
                     });
    ASSERT_EQ(iniLines(edited), settingsLines(false, false, false, {100, 50}, palette));
    ASSERT_TRUE(writeFile(iniPath, edited));

    GameRun &game = launch(folder);
    ASSERT_NE(game.window, 0u) << "no window captioned '" << scoreCaption(0).toStdString() << "' appeared";
    EXPECT_EQ(game.frame.topLeft(), QPoint(100, 50));
    BoardShot shot
        = waitForShot(game, palette, [](const BoardShot &s) { return s.count(Look::Raised) == Cols * Rows; });
    ASSERT_EQ(shot.count(Look::Raised), Cols * Rows) << "the stored colours are not shown:\n"
                                                     << shot.text().toStdString();
    Grid board = shot.grid();

    // Play to the end, each time clicking a group found on the screen.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("group choice seed " + std::to_string(seed));
    std::mt19937 random(seed);
    int score = 0;
    int moves = 0;
    while (true) {
        const std::vector<Group> groups = groupsOfTwoOrMore(board);
        ASSERT_FALSE(groups.empty()) << "the game should have ended:\n" << board.text().toStdString();
        const Group &group = groups[random() % groups.size()];
        ASSERT_TRUE(m_desktop->click(game.centre(group.front())));
        score += static_cast<int>(group.size() * group.size());
        ++moves;
        ASSERT_TRUE(waitForCaption(game, scoreCaption(score)))
            << "after move " << moves << " the caption is '"
            << m_desktop->windowName(game.window).toStdString() << "'";
        board = removeAndSettle(board, group);
        if (!hasMove(board))
            break;
        ASSERT_TRUE(m_desktop->movePointer(game.centre(*firstCell(board, false))));
        shot = waitForShot(game, palette, [&](const BoardShot &s) {
            return s.showsRaised(board) && s.count(Look::Covered) == 0;
        });
        ASSERT_TRUE(shot.showsRaised(board) && shot.count(Look::Covered) == 0)
            << "after move " << moves << " expected:\n"
            << board.text().toStdString() << "shown:\n"
            << shot.text().toStdString();
        ASSERT_TRUE(isSettled(shot.grid()));
    }
    std::cout << "game over after " << moves << " moves, " << score << " points\n";

    ASSERT_NO_FATAL_FAILURE(
        enterTheLeaderTable(game, palette, board, score, recordPath, QStringLiteral("Игрок 7")));
    // Closing writes back what was read.
    EXPECT_EQ(quit(game), std::optional<int>(0));
    EXPECT_EQ(iniLines(readFile(iniPath)), settingsLines(false, false, false, {100, 50}, palette));
    // Nothing else is stored: the folder holds what was unpacked and the game's two files.
    QStringList expected
        = {QStringLiteral("grimzy"), QStringLiteral("Grimzy.ini"), QStringLiteral("Record.dat")};
    for (const QString &companion : g_companionPaths)
        expected += QFileInfo(companion).fileName();
    expected.sort();
    QStringList stored
        = QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    stored.sort();
    EXPECT_EQ(stored, expected);
}

// A whole first game with keys alone, the pointer resting in the screen's corner away from the
// game: arrows to a group, the three play keys in turn, and the name typed into the leader table.
TEST_F(EndToEnd, AWholeGameWithKeysAloneEntersTheLeaderTable)
{
    const QString folder = makeGameFolder();
    ASSERT_FALSE(folder.isEmpty());
    // A table of three whose name tails and filler bytes are set, as another program may write
    // them; the game's score goes in at row 2, and the table is read again meanwhile.
    QByteArray table;
    const std::pair<QString, int32_t> entries[] = {{QStringLiteral("Чемпион"), 2147483647},
                                                   {QStringLiteral("Второй"), 2},
                                                   {QStringLiteral("Третий"), 1}};
    for (const auto &[name, points] : entries) {
        QByteArray entry = QByteArray(1, static_cast<char>(name.size())) + toCp1251(name);
        entry += QByteArray(21 - entry.size(), '\x11') + QByteArray::fromHex("AABBCC");
        for (int i = 0; i < 4; ++i)
            entry += static_cast<char>(static_cast<uint32_t>(points) >> (8 * i));
        table += entry;
    }
    const QString recordPath = QDir(folder).filePath(QStringLiteral("Record.dat"));
    ASSERT_TRUE(writeFile(recordPath, table));
    GameRun &game = launch(folder);
    ASSERT_NE(game.window, 0u) << "no window captioned '" << scoreCaption(0).toStdString() << "'";
    const Palette palette = Palette::defaults();
    BoardShot shot
        = waitForShot(game, palette, [](const BoardShot &s) { return s.count(Look::Raised) == Cols * Rows; });
    ASSERT_EQ(shot.count(Look::Raised), Cols * Rows) << shot.text().toStdString();
    Grid board = shot.grid();
    ASSERT_TRUE(m_desktop->focus(game.window));

    // The first arrow only places the keyboard's cell, bottom left with the pointer away, and
    // shows its group pressed and the cell marked.
    Cell at{1, Rows};
    ASSERT_TRUE(m_desktop->key(QStringLiteral("Right")));
    shot = waitForShot(game, palette,
                       [&](const BoardShot &s) { return showsPressedGroup(s, board, pressedAt(board, at)); });
    ASSERT_TRUE(showsPressedGroup(shot, board, pressedAt(board, at)));
    const QImage marked = m_desktop->grab(game.square(at));
    ASSERT_FALSE(marked.isNull());
    const int value = board.at(at.col, at.row);
    const QRgb mark = marked.pixel(2, 2) & RGB_MASK; // the mark's first dot
    for (const QRgb around : {palette.fill[value], palette.light[value], palette.frame, palette.fill[0]})
        EXPECT_NE(mark, around & RGB_MASK) << "no mark on the keyboard's cell";

    const QStringList playKeys
        = {QStringLiteral("Return"), QStringLiteral("KP_Enter"), QStringLiteral("space")};
    int score = 0;
    int moves = 0;
    int keys = 0;
    while (true) {
        // The cube of a group nearest to the keyboard's cell, and the arrows that lead there.
        const std::vector<Group> groups = groupsOfTwoOrMore(board);
        ASSERT_FALSE(groups.empty()) << "the game should have ended:\n" << board.text().toStdString();
        const auto steps = [&at](Cell c) { return std::abs(c.col - at.col) + std::abs(c.row - at.row); };
        Cell target = groups.front().front();
        for (const Group &group : groups) {
            for (const Cell cell : group) {
                if (steps(cell) < steps(target))
                    target = cell;
            }
        }
        for (; at.col != target.col; at.col += at.col < target.col ? 1 : -1, ++keys)
            ASSERT_TRUE(
                m_desktop->key(at.col < target.col ? QStringLiteral("Right") : QStringLiteral("Left")));
        for (; at.row != target.row; at.row += at.row < target.row ? 1 : -1, ++keys)
            ASSERT_TRUE(m_desktop->key(at.row < target.row ? QStringLiteral("Down") : QStringLiteral("Up")));

        const Group group = groupAt(board, at);
        ASSERT_TRUE(m_desktop->key(playKeys[moves % playKeys.size()]));
        score += static_cast<int>(group.size() * group.size());
        ++moves;
        ASSERT_TRUE(waitForCaption(game, scoreCaption(score)))
            << "after move " << moves << " (" << playKeys[(moves - 1) % playKeys.size()].toStdString()
            << ") the caption is '" << m_desktop->windowName(game.window).toStdString() << "'";
        board = removeAndSettle(board, group);
        if (!hasMove(board))
            break;
        // The group that settled under the keyboard's cell is pressed at once.
        shot = waitForShot(game, palette, [&](const BoardShot &s) {
            return showsPressedGroup(s, board, pressedAt(board, at));
        });
        ASSERT_TRUE(showsPressedGroup(shot, board, pressedAt(board, at)))
            << "after move " << moves << ", keyboard at " << at.col << "," << at.row << "; expected:\n"
            << board.text().toStdString();
    }
    std::cout << "game over after " << moves << " moves and " << keys << " arrows, " << score << " points\n";

    // The leader window ends keyboard use: the final board shows no mark and nothing pressed.
    ASSERT_NO_FATAL_FAILURE(
        enterTheLeaderTable(game, palette, board, score, recordPath, QStringLiteral("Клава"), table));
    const QImage unmarked = m_desktop->grab(game.square(at));
    const int last = board.at(at.col, at.row);
    EXPECT_EQ(unmarked.pixel(2, 2) & RGB_MASK, palette.fill[last] & RGB_MASK)
        << "the mark stays after the game";
    EXPECT_EQ(quit(game), std::optional<int>(0));
}

// A player's own scale factor of two.
TEST_F(EndToEndOnALargeScreen, EnlargedByThePlayersScaleFactorItPlaysInDevicePixels)
{
    playEnlarged({{QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2")}});
}

// A desktop set to 200 % as GNOME and KDE set it on X11: the resolution it announces (Xft.dpi)
// is 192, twice the usual 96.
class EndToEndOnAnEnlargedDesktop : public EndToEnd
{
protected:
    static void SetUpTestSuite() { startScreen(WindowManager::None, 192, LargeScreen); }
};

TEST_F(EndToEndOnAnEnlargedDesktop, ItPlaysInDevicePixels)
{
    playEnlarged({});
}

// The game under a window manager (openbox), as players run it: the manager frames the windows,
// gives the keyboard to a new window, moves a window at a drag on its title bar and closes it
// from the title bar's button.
class EndToEndUnderWindowManager : public EndToEnd
{
protected:
    static void SetUpTestSuite() { startScreen(WindowManager::Openbox); }

    // A settings file as the game writes it, with animation off so that whole games go fast.
    static QByteArray quickSettings(QPoint at)
    {
        QByteArray bytes;
        for (const std::string &line : settingsLines(false, false, true, at, Palette::defaults()))
            bytes += toCp1251(QString::fromStdString(line)) + "\r\n";
        return bytes;
    }

    // The board of a game just started, read off the screen. A group may show pressed where the
    // pointer passed over the board.
    Grid startingBoard(const GameRun &game) const
    {
        auto full = [](const BoardShot &s) {
            return s.count(Look::Raised) + s.count(Look::Pressed) == Cols * Rows;
        };
        const BoardShot shot = waitForShot(game, Palette::defaults(), full);
        EXPECT_TRUE(full(shot)) << shot.text().toStdString();
        return shot.grid();
    }

    // Clicks the first group left on `board` until none is left; `board` and `score` follow.
    void playToTheEnd(const GameRun &game, Grid &board, int &score) const
    {
        for (std::vector<Group> groups = groupsOfTwoOrMore(board); !groups.empty();
             groups = groupsOfTwoOrMore(board)) {
            const Group &group = groups.front();
            // Off the board first: a second click where the last one was, with no move between,
            // plays nothing, since the group under the pointer is found when the pointer moves.
            ASSERT_TRUE(m_desktop->movePointer({0, 0}));
            ASSERT_TRUE(m_desktop->click(game.centre(group.front())));
            score += static_cast<int>(group.size() * group.size());
            ASSERT_TRUE(waitForCaption(game, scoreCaption(score)))
                << "the caption is '" << m_desktop->windowName(game.window).toStdString()
                << "' after a click on " << group.front().col << "," << group.front().row << " of\n"
                << board.text().toStdString() << "shown:\n"
                << shoot(game, Palette::defaults()).text().toStdString();
            board = removeAndSettle(board, group);
        }
    }
};

TEST_F(EndToEndUnderWindowManager, TheWindowComesBackWhereItsFrameStood)
{
    const QString folder = makeGameFolder();
    ASSERT_FALSE(folder.isEmpty());
    // The frame's corner is the position, both ways: starting and quitting again and again
    // leaves the window where it was, at 240,110 with no settings file at first.
    for (int round = 1; round <= 5; ++round) {
        SCOPED_TRACE("start " + std::to_string(round));
        GameRun &game = launch(folder);
        ASSERT_NE(game.window, 0u);
        EXPECT_EQ(m_desktop->frameGeometry(game.window).topLeft(), QPoint(240, 110));
        EXPECT_NE(m_desktop->frameGeometry(game.window), game.frame) << "openbox drew no frame";
        ASSERT_EQ(quit(game), std::optional<int>(0));
        EXPECT_EQ(storedPosition(folder), QPoint(240, 110));
    }

    // Dragged by its title bar, the window is saved where its frame went and comes back there.
    {
        GameRun &game = launch(folder);
        ASSERT_NE(game.window, 0u);
        const QRect frame = m_desktop->frameGeometry(game.window);
        const QPoint titleBar(frame.center().x(), (frame.top() + game.frame.top()) / 2);
        const QPoint moved = frame.topLeft() + QPoint(150, 170);
        ASSERT_TRUE(m_desktop->drag(titleBar, titleBar + QPoint(150, 170)));
        EXPECT_TRUE(waitUntil([&] { return m_desktop->frameGeometry(game.window).topLeft() == moved; }, 5s))
            << "the window manager did not move the window: its frame is at "
            << m_desktop->frameGeometry(game.window).x() << "," << m_desktop->frameGeometry(game.window).y();
        ASSERT_EQ(quit(game), std::optional<int>(0));
        EXPECT_EQ(storedPosition(folder), moved);
        GameRun &again = launch(folder);
        ASSERT_NE(again.window, 0u);
        EXPECT_EQ(m_desktop->frameGeometry(again.window).topLeft(), moved);
        ASSERT_EQ(quit(again), std::optional<int>(0));
        EXPECT_EQ(storedPosition(folder), moved);
    }

    // A file without the position puts the frame in the screen's corner, and keeps it there.
    const QString iniPath = QDir(folder).filePath(QStringLiteral("Grimzy.ini"));
    ASSERT_TRUE(writeFile(iniPath, toCp1251(QStringLiteral("[Настройка]\r\nЗвук=0\r\n"))));
    GameRun &corner = launch(folder);
    ASSERT_NE(corner.window, 0u);
    EXPECT_EQ(m_desktop->frameGeometry(corner.window).topLeft(), QPoint(0, 0));
    ASSERT_EQ(quit(corner), std::optional<int>(0));
    EXPECT_EQ(storedPosition(folder), QPoint(0, 0));
}

TEST_F(EndToEndUnderWindowManager, TheCloseButtonSavesAndAFailedSaveKeepsTheWindowOpen)
{
    const QString folder = makeGameFolder();
    ASSERT_FALSE(folder.isEmpty());
    // A folder where the settings file belongs: nothing to read at start, nothing can be saved.
    const QString iniPath = QDir(folder).filePath(QStringLiteral("Grimzy.ini"));
    ASSERT_TRUE(QDir().mkdir(iniPath));
    GameRun &game = launch(folder);
    ASSERT_NE(game.window, 0u);
    const std::optional<QPoint> close = m_desktop->closeButton(game.window);
    ASSERT_TRUE(close) << "no buttons on the window's title bar";

    // The save fails: the error box comes up over the game, which stays open.
    ASSERT_TRUE(m_desktop->click(*close));
    const auto error = m_desktop->findWindow(game.process.pid(), QStringLiteral("Гримзы"), 10s);
    ASSERT_TRUE(error) << "no error box";
    EXPECT_TRUE(standsAsModalOver(*error, game.window));
    ASSERT_TRUE(m_desktop->key(QStringLiteral("Return")));
    EXPECT_TRUE(waitUntil([&] { return m_desktop->visibleWindows(game.process.pid()).size() == 1; }, 5s))
        << "the error box stays open";
    EXPECT_TRUE(game.process.isRunning()) << "the game ended although its settings were not saved";
    EXPECT_EQ(m_desktop->windowName(game.window), scoreCaption(0));

    // Once the way is clear, the same button saves the settings and ends the game.
    ASSERT_TRUE(QDir().rmdir(iniPath));
    ASSERT_TRUE(m_desktop->click(*close));
    EXPECT_EQ(game.process.waitForExit(15s), std::optional<int>(0));
    EXPECT_EQ(iniLines(readFile(iniPath)), settingsLines(true, false, true, {240, 110}, Palette::defaults()));
}

TEST_F(EndToEndUnderWindowManager, DialogsStandCentredOverTheGameAndTheNameIsTypedAtOnce)
{
    const QString folder = makeGameFolder();
    ASSERT_FALSE(folder.isEmpty());
    ASSERT_TRUE(writeFile(QDir(folder).filePath(QStringLiteral("Grimzy.ini")), quickSettings({100, 60})));
    GameRun &game = launch(folder);
    ASSERT_NE(game.window, 0u);
    const std::size_t visibleAlone = m_desktop->visibleWindows(game.process.pid()).size();
    auto closed = [&] {
        return waitUntil([&] { return m_desktop->visibleWindows(game.process.pid()).size() == visibleAlone; },
                         5s);
    };

    // The About box, from the "?" menu. It has no close button, but the window manager's close
    // keystroke (Alt+F4) closes it as its own click would.
    ASSERT_TRUE(chooseMenuItem(game, 2, 0)) << "the \"?\" menu did not open";
    const auto about = m_desktop->findWindow(game.process.pid(), QStringLiteral("О программе"), 10s);
    ASSERT_TRUE(about) << "no About box";
    EXPECT_TRUE(standsAsModalOver(*about, game.window));
    ASSERT_TRUE(m_desktop->key(QStringLiteral("alt+F4")));
    EXPECT_TRUE(closed()) << "the About box stays open";
    EXPECT_TRUE(game.process.isRunning());

    // The colour dialog, from the last item of "Настройка", and the picker it opens for a
    // swatch, over the dialog; Esc cancels the picker and "Отмена" the dialog.
    ASSERT_TRUE(chooseMenuItem(game, 1, 0)) << "the \"Настройка\" menu did not open";
    const auto colours = m_desktop->findWindow(game.process.pid(), QStringLiteral("Установка цветов"), 10s);
    ASSERT_TRUE(colours) << "no colour dialog";
    EXPECT_TRUE(standsAsModalOver(*colours, game.window));
    const QRect dialog = m_desktop->geometry(*colours);
    ASSERT_TRUE(m_desktop->click(dialog.topLeft() + QPoint(100, 50))); // the first cube colour's row
    const std::optional<WindowId> picker = pickerOver(game, *colours);
    ASSERT_TRUE(picker) << "no colour picker";
    EXPECT_EQ(m_desktop->transientFor(*picker), *colours) << "the picker does not belong to the dialog";
    EXPECT_TRUE(m_desktop->isModal(*picker));
    ASSERT_TRUE(m_desktop->key(QStringLiteral("Escape")));
    EXPECT_TRUE(closes(game, *picker)) << "Esc did not close the picker";
    ASSERT_TRUE(m_desktop->click(dialog.topLeft() + QPoint(151, 248))); // "Отмена"
    EXPECT_TRUE(closed()) << "the colour dialog stays open";

    // A whole game by clicks, to the leader table, where the window manager hands the keyboard
    // to the name box without a click.
    Grid board = startingBoard(game);
    int score = 0;
    ASSERT_NO_FATAL_FAILURE(playToTheEnd(game, board, score));
    ASSERT_NO_FATAL_FAILURE(enterTheLeaderTable(game, Palette::defaults(), board, score,
                                                QDir(folder).filePath(QStringLiteral("Record.dat")),
                                                QStringLiteral("Сосед")));
    EXPECT_EQ(quit(game), std::optional<int>(0));
}

// The colour dialog with the keyboard alone, once the menu has opened it: Tab to the third cube
// colour, Space for the picker, a colour typed into the picker's HTML box, Return there, the
// arrows down to Ok and Return. The board comes back in the new colour, and Esc saves it.
TEST_F(EndToEndUnderWindowManager, AColourPickedWithKeysAloneReachesTheBoardAndTheSettings)
{
    const QString folder = makeGameFolder();
    ASSERT_FALSE(folder.isEmpty());
    const QString iniPath = QDir(folder).filePath(QStringLiteral("Grimzy.ini"));
    ASSERT_TRUE(writeFile(iniPath, quickSettings({100, 60})));
    GameRun &game = launch(folder);
    ASSERT_NE(game.window, 0u);
    const Grid board = startingBoard(game);

    ASSERT_TRUE(chooseMenuItem(game, 1, 0)) << "the \"Настройка\" menu did not open";
    const auto colours = m_desktop->findWindow(game.process.pid(), QStringLiteral("Установка цветов"), 10s);
    ASSERT_TRUE(colours) << "no colour dialog";
    ASSERT_TRUE(m_desktop->focus(*colours));
    for (const char *key : {"Tab", "Tab", "Tab", "space"})
        ASSERT_TRUE(m_desktop->key(QString::fromLatin1(key)));
    const std::optional<WindowId> picker = pickerOver(game, *colours);
    ASSERT_TRUE(picker) << "Space on the third cube colour opened no picker";
    ASSERT_TRUE(m_desktop->focus(*picker));
    // The picker's own keys: Alt+H goes to its HTML box.
    ASSERT_TRUE(m_desktop->key(QStringLiteral("alt+h")));
    ASSERT_TRUE(m_desktop->key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(m_desktop->type(QStringLiteral("#336699")));
    ASSERT_TRUE(m_desktop->key(QStringLiteral("Return")));
    ASSERT_TRUE(closes(game, *picker)) << "Return did not close the picker";
    ASSERT_TRUE(m_desktop->focus(*colours));
    for (const char *key : {"Down", "Down", "Down", "Down", "Return"}) // swatches 4 and 5, defaults, Ok
        ASSERT_TRUE(m_desktop->key(QString::fromLatin1(key)));
    ASSERT_TRUE(closes(game, *colours)) << "Return on Ok did not close the dialog";

    Palette palette = Palette::defaults();
    palette.fill[3] = qRgb(0x33, 0x66, 0x99);
    palette.light[3] = qRgb(0x33 + 127, 0x66 + 127, 0x99 + 127 - 256); // a channel wraps round
    const BoardShot shot
        = waitForShot(game, palette, [&](const BoardShot &s) { return s.showsRaised(board); });
    EXPECT_TRUE(shot.showsRaised(board)) << "the board in the new colour expected:\n"
                                         << board.text().toStdString() << "shown:\n"
                                         << shot.text().toStdString();
    EXPECT_EQ(quit(game), std::optional<int>(0));
    EXPECT_EQ(iniLines(readFile(iniPath)), settingsLines(false, false, true, {100, 60}, palette));
}

TEST_F(EndToEndUnderWindowManager, TheGameOverMessageStandsCentredOverTheGame)
{
    const QString folder = makeGameFolder();
    ASSERT_FALSE(folder.isEmpty());
    ASSERT_TRUE(writeFile(QDir(folder).filePath(QStringLiteral("Grimzy.ini")), quickSettings({300, 200})));
    // Ten scores no game can reach (360000 at the most): the table takes none.
    QByteArray entry = QByteArray("\x05", 1) + toCp1251(QStringLiteral("Лидер")) + QByteArray(18, '\0');
    for (const int shift : {0, 8, 16, 24})
        entry += static_cast<char>((400000 >> shift) & 0xFF);
    const QString recordPath = QDir(folder).filePath(QStringLiteral("Record.dat"));
    ASSERT_TRUE(writeFile(recordPath, entry.repeated(10)));

    GameRun &game = launch(folder);
    ASSERT_NE(game.window, 0u);
    Grid board = startingBoard(game);
    int score = 0;
    ASSERT_NO_FATAL_FAILURE(playToTheEnd(game, board, score));

    const auto message = m_desktop->findWindow(game.process.pid(), QStringLiteral("Гримзы"), 10s);
    ASSERT_TRUE(message) << "no game-over message";
    EXPECT_TRUE(standsAsModalOver(*message, game.window));
    ASSERT_TRUE(m_desktop->key(QStringLiteral("Return")));
    EXPECT_TRUE(waitUntil([&] { return m_desktop->visibleWindows(game.process.pid()).size() == 1; }, 5s))
        << "the message stays open";
    EXPECT_EQ(readFile(recordPath), entry.repeated(10));
    EXPECT_EQ(quit(game), std::optional<int>(0));
}

// The same, on a screen of a high-resolution monitor's size whose desktop is set to 100 % or
// to 200 % between two runs of the game, or where the player asks for a scale of two.
class EndToEndOnAnEnlargedDesktopUnderWindowManager : public EndToEndUnderWindowManager
{
protected:
    static void SetUpTestSuite() { startScreen(WindowManager::Openbox, 0, LargeScreen); }

    enum class Scaling { None, DesktopAt200, PlayersFactorOf2 };

    static std::string name(Scaling scaling)
    {
        switch (scaling) {
        case Scaling::None:
            return "at 100 %";
        case Scaling::DesktopAt200:
            return "on a desktop at 200 %";
        case Scaling::PlayersFactorOf2:
            return "with QT_SCALE_FACTOR=2";
        }
        return {};
    }

    GameRun &launchScaled(const QString &folder, Scaling scaling)
    {
        // Announced afresh for each run: a program reads the desktop's resolution as it starts.
        EXPECT_TRUE(m_desktop->setDesktopDpi(scaling == Scaling::DesktopAt200 ? 192 : 96));
        if (scaling == Scaling::PlayersFactorOf2)
            return launch(folder, {{QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2")}}, 2);
        return launch(folder, {}, scaling == Scaling::None ? 1 : 2);
    }

    // A window of the game as photographed: its size inside the frame, and the box around what
    // is drawn on its background (the colour of its top-left pixel).
    struct Photo
    {
        QSize size;
        QRect ink;
    };

    Photo photographWindow(WindowId window, const std::string &what, Scaling scaling) const
    {
        const QImage image = m_desktop->grab(m_desktop->geometry(window));
        if (image.isNull())
            return {};
        const QRgb background = image.pixel(0, 0);
        QRect ink;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) != background)
                    ink |= QRect(x, y, 1, 1);
            }
        }
        std::string file = "e2e-" + what + "-" + name(scaling) + ".png";
        std::replace_if(
            file.begin(), file.end(), [](char c) { return c == ' ' || c == '%' || c == '='; }, '_');
        image.save(QDir::current().absoluteFilePath(QString::fromStdString(file)));
        std::cout << what << " " << name(scaling) << ": " << image.width() << "x" << image.height()
                  << " device pixels, drawn within " << ink.x() << "," << ink.y() << " " << ink.width() << "x"
                  << ink.height() << " (" << file << ")\n";
        return {image.size(), ink};
    }

    // Every window of the game a player can open, photographed: the menu bar, the tooltip, the
    // About box, the colour dialog and its picker, the leader table and the error box.
    std::map<std::string, Photo> photographEveryWindow(Scaling scaling)
    {
        std::map<std::string, Photo> photos;
        const QString folder = makeGameFolder();
        EXPECT_FALSE(folder.isEmpty());
        const QString iniPath = QDir(folder).filePath(QStringLiteral("Grimzy.ini"));
        EXPECT_TRUE(writeFile(iniPath, quickSettings({100, 60})));
        GameRun &game = launchScaled(folder, scaling);
        if (game.window == 0) {
            ADD_FAILURE() << "no game window " << name(scaling);
            return photos;
        }
        EXPECT_EQ(game.frame.width(), BoardWidth * game.scale);
        const std::size_t visibleAlone = m_desktop->visibleWindows(game.process.pid()).size();
        auto closed = [&] {
            return waitUntil(
                [&] { return m_desktop->visibleWindows(game.process.pid()).size() == visibleAlone; }, 5s);
        };
        auto opened
            = [&](const QString &caption) { return m_desktop->findWindow(game.process.pid(), caption, 10s); };
        photos["menu bar"] = {QSize(game.frame.width(), game.boardOnScreen().y() - game.frame.y()), QRect()};

        // The tooltip over a group.
        const Grid board = startingBoard(game);
        const std::vector<Group> groups = groupsOfTwoOrMore(board);
        if (!groups.empty()) {
            EXPECT_TRUE(m_desktop->movePointer(game.centre(groups.front().front())));
            std::optional<WindowId> tip;
            waitUntil(
                [&] {
                    for (WindowId window : m_desktop->visibleWindows(game.process.pid())) {
                        if (window != game.window)
                            tip = window;
                    }
                    return tip.has_value();
                },
                5s);
            EXPECT_TRUE(tip) << "no tooltip " << name(scaling);
            if (tip)
                photos["tooltip"] = photographWindow(*tip, "tooltip", scaling);
            EXPECT_TRUE(m_desktop->movePointer({0, 0}));
            EXPECT_TRUE(closed()) << "the tooltip stays";
        }

        EXPECT_TRUE(chooseMenuItem(game, 2, 0)) << "the \"?\" menu did not open";
        if (const auto about = opened(QStringLiteral("О программе"))) {
            photos["about box"] = photographWindow(*about, "about box", scaling);
            EXPECT_TRUE(standsAsModalOver(*about, game.window));
            EXPECT_TRUE(m_desktop->click(m_desktop->geometry(*about).center()));
            EXPECT_TRUE(closed()) << "the About box stays open";
        }

        EXPECT_TRUE(chooseMenuItem(game, 1, 0)) << "the \"Настройка\" menu did not open";
        if (const auto colours = opened(QStringLiteral("Установка цветов"))) {
            photos["colour dialog"] = photographWindow(*colours, "colour dialog", scaling);
            EXPECT_TRUE(standsAsModalOver(*colours, game.window));
            const QRect dialog = m_desktop->geometry(*colours);
            EXPECT_TRUE(m_desktop->click(dialog.topLeft() + QPoint(100, 50) * game.scale));
            const std::optional<WindowId> picker = pickerOver(game, *colours);
            EXPECT_TRUE(picker) << "no colour picker " << name(scaling);
            if (picker) {
                photos["colour picker"] = photographWindow(*picker, "colour picker", scaling);
                EXPECT_TRUE(m_desktop->key(QStringLiteral("Escape")));
                EXPECT_TRUE(closes(game, *picker));
            }
            EXPECT_TRUE(m_desktop->click(dialog.topLeft() + QPoint(151, 248) * game.scale)); // "Отмена"
            EXPECT_TRUE(closed()) << "the colour dialog stays open";
        }

        // "Таблица лидеров...", the second item of "Игра".
        EXPECT_TRUE(chooseMenuText(game, 0, 1)) << "the \"Игра\" menu did not open";
        if (const auto leaders = opened(LeaderCaption)) {
            photos["leader table"] = photographWindow(*leaders, "leader table", scaling);
            EXPECT_TRUE(standsAsModalOver(*leaders, game.window));
            EXPECT_TRUE(m_desktop->click(m_desktop->geometry(*leaders).center()));
            EXPECT_TRUE(closed()) << "the leader table stays open";
        }

        // The error box, from a close whose save fails: a folder stands in the settings' place.
        EXPECT_TRUE(QFile::remove(iniPath) && QDir().mkdir(iniPath));
        EXPECT_TRUE(m_desktop->focus(game.window) && m_desktop->key(QStringLiteral("Escape")));
        if (const auto error = opened(QStringLiteral("Гримзы"))) {
            photos["error box"] = photographWindow(*error, "error box", scaling);
            EXPECT_TRUE(standsAsModalOver(*error, game.window));
            EXPECT_TRUE(m_desktop->key(QStringLiteral("Return")));
            EXPECT_TRUE(closed()) << "the error box stays open";
        }
        EXPECT_TRUE(QDir().rmdir(iniPath));
        EXPECT_EQ(quit(game), std::optional<int>(0));
        return photos;
    }
};

TEST_F(EndToEndOnAnEnlargedDesktopUnderWindowManager, TheWindowKeepsItsDevicePositionAcrossScales)
{
    const QString folder = makeGameFolder();
    ASSERT_FALSE(folder.isEmpty());
    // Odd positions, which the toolkit's own units at 200 %, two device pixels each, cannot hold.
    const QPoint stored(123, 45);
    ASSERT_TRUE(writeFile(QDir(folder).filePath(QStringLiteral("Grimzy.ini")), quickSettings(stored)));
    const QPoint moved = stored + QPoint(151, 77);
    {
        SCOPED_TRACE(name(Scaling::DesktopAt200));
        GameRun &game = launchScaled(folder, Scaling::DesktopAt200);
        ASSERT_NE(game.window, 0u);
        EXPECT_EQ(game.frame.width(), BoardWidth * 2);
        const QRect frame = m_desktop->frameGeometry(game.window);
        EXPECT_EQ(frame.topLeft(), stored);
        // Dragged by its title bar to another odd spot, it is saved there.
        const QPoint titleBar(frame.center().x(), (frame.top() + game.frame.top()) / 2);
        ASSERT_TRUE(m_desktop->drag(titleBar, titleBar + (moved - frame.topLeft())));
        EXPECT_TRUE(waitUntil([&] { return m_desktop->frameGeometry(game.window).topLeft() == moved; }, 5s))
            << "the window manager did not move the window: its frame is at "
            << m_desktop->frameGeometry(game.window).x() << "," << m_desktop->frameGeometry(game.window).y();
        ASSERT_EQ(quit(game), std::optional<int>(0));
        EXPECT_EQ(storedPosition(folder), moved);
    }
    // Back at 100 % and with the player's own factor, the frame stands on the same device pixel.
    for (const Scaling scaling : {Scaling::None, Scaling::PlayersFactorOf2}) {
        SCOPED_TRACE(name(scaling));
        GameRun &game = launchScaled(folder, scaling);
        ASSERT_NE(game.window, 0u);
        EXPECT_EQ(game.frame.width(), BoardWidth * game.scale);
        EXPECT_EQ(m_desktop->frameGeometry(game.window).topLeft(), moved);
        ASSERT_EQ(quit(game), std::optional<int>(0));
        EXPECT_EQ(storedPosition(folder), moved);
    }
}

// The windows a player opens are laid out at the desktop's scale: the game's own small windows
// exactly twice as large, with their texts twice as large in the same places; the toolkit's
// (menu bar, tooltip, picker, error box) close to twice, none smaller, so no text is cut off.
TEST_F(EndToEndOnAnEnlargedDesktopUnderWindowManager, EveryWindowIsEnlargedWithTheDesktop)
{
    const std::map<std::string, Photo> plain = photographEveryWindow(Scaling::None);
    auto names = [](const std::map<std::string, Photo> &photos) {
        std::string list;
        for (const auto &[what, photo] : photos)
            list += " " + what;
        return list;
    };
    ASSERT_EQ(plain.size(), 7u) << "not every window was photographed at 100 %:" << names(plain);
    for (const Scaling scaling : {Scaling::DesktopAt200, Scaling::PlayersFactorOf2}) {
        SCOPED_TRACE(name(scaling));
        const std::map<std::string, Photo> enlarged = photographEveryWindow(scaling);
        EXPECT_EQ(enlarged.size(), plain.size()) << names(enlarged);
        for (const auto &[what, photo] : enlarged) {
            SCOPED_TRACE(what);
            const Photo &before = plain.at(what);
            const bool ours = what == "about box" || what == "colour dialog" || what == "leader table";
            if (ours) {
                EXPECT_EQ(photo.size, before.size * 2);
                // Text drawn at twice the size runs a little longer or shorter than twice the
                // small text, by a pixel or two a letter at most.
                const QRect expected(before.ink.topLeft() * 2, before.ink.size() * 2);
                EXPECT_LE(std::abs(photo.ink.left() - expected.left()), 4) << photo.ink.left();
                EXPECT_LE(std::abs(photo.ink.top() - expected.top()), 4) << photo.ink.top();
                EXPECT_LE(std::abs(photo.ink.right() - expected.right()), 12) << photo.ink.right();
                EXPECT_LE(std::abs(photo.ink.bottom() - expected.bottom()), 4) << photo.ink.bottom();
            } else if (what == "tooltip" || what == "error box") {
                // Their texts differ from run to run (the value of the group under the pointer,
                // the path of the game's folder) and so do their widths: the height tells.
                EXPECT_GE(photo.size.height(), before.size.height() * 2 - 4);
                EXPECT_LE(photo.size.height(), before.size.height() * 2 * 11 / 10 + 4);
            } else {
                EXPECT_GE(photo.size.width(), before.size.width() * 2 - 4);
                EXPECT_GE(photo.size.height(), before.size.height() * 2 - 4);
                EXPECT_LE(photo.size.width(), before.size.width() * 2 * 11 / 10 + 4);
                EXPECT_LE(photo.size.height(), before.size.height() * 2 * 11 / 10 + 4);
            }
        }
    }
}

// Two copies of the game started in one folder, as a player who runs it twice has them: the
// second finishes first and enters the table, then the first. The table keeps both, best first.
// Each copy writes its whole settings at close, so the last to close wins, and nothing but the
// game's two files is left beside it.
TEST_F(EndToEndUnderWindowManager, TwoCopiesInOneFolderBothKeepTheirRecords)
{
    const QString folder = makeGameFolder();
    ASSERT_FALSE(folder.isEmpty());
    const QString iniPath = QDir(folder).filePath(QStringLiteral("Grimzy.ini"));
    const QString recordPath = QDir(folder).filePath(QStringLiteral("Record.dat"));
    // Each copy reads its place at start: side by side.
    ASSERT_TRUE(writeFile(iniPath, quickSettings({20, 40})));
    GameRun &first = launch(folder);
    ASSERT_NE(first.window, 0u);
    ASSERT_TRUE(writeFile(iniPath, quickSettings({660, 40})));
    GameRun &second = launch(folder);
    ASSERT_NE(second.window, 0u);

    // A game played to the end in one copy, and the name typed into its leader window.
    auto finish = [&](GameRun &game, const QString &name, int &score) {
        ASSERT_TRUE(m_desktop->focus(game.window));
        Grid board = startingBoard(game);
        ASSERT_NO_FATAL_FAILURE(playToTheEnd(game, board, score));
        const auto leader = m_desktop->findWindow(game.process.pid(), LeaderCaption, 10s);
        ASSERT_TRUE(leader) << "no leader window for " << name.toStdString();
        ASSERT_TRUE(m_desktop->type(name));
        ASSERT_TRUE(m_desktop->key(QStringLiteral("Return")));
        ASSERT_TRUE(closes(game, *leader)) << "the leader window stays open";
    };
    int secondScore = 0;
    ASSERT_NO_FATAL_FAILURE(finish(second, QStringLiteral("Второй"), secondScore));
    int firstScore = 0;
    ASSERT_NO_FATAL_FAILURE(finish(first, QStringLiteral("Первый"), firstScore));
    std::cout << "the second copy scored " << secondScore << ", the first " << firstScore << '\n';
    // A copy writes its record once the leader window has gone, before it reads the next key:
    // once both have quit, both records are in the file.
    EXPECT_EQ(quit(first), std::optional<int>(0));
    EXPECT_EQ(quit(second), std::optional<int>(0));

    // An equal score goes below the one entered before it.
    struct Entry
    {
        QString name;
        int points;
    };
    std::vector<Entry> expected = {{QStringLiteral("Второй"), secondScore}};
    expected.insert(firstScore > secondScore ? expected.begin() : expected.end(),
                    {QStringLiteral("Первый"), firstScore});
    const QByteArray records = readFile(recordPath);
    ASSERT_EQ(records.size(), 280);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const QByteArray entry = records.mid(int(i) * 28, 28);
        EXPECT_EQ(fromCp1251(entry.mid(1, static_cast<unsigned char>(entry[0]))),
                  expected[i].name.toStdString())
            << "entry " << i + 1;
        int32_t points = 0;
        for (int b = 3; b >= 0; --b)
            points = (points << 8) | static_cast<unsigned char>(entry[24 + b]);
        EXPECT_EQ(points, expected[i].points) << "entry " << i + 1;
    }
    const QByteArray emptyEntry
        = QByteArray("\x05", 1) + toCp1251(QStringLiteral("пусто")) + QByteArray(22, '\0');
    for (int entry = 3; entry <= 10; ++entry)
        EXPECT_EQ(records.mid((entry - 1) * 28, 28), emptyEntry) << "entry " << entry;

    EXPECT_EQ(iniLines(readFile(iniPath)), settingsLines(false, false, true, {660, 40}, Palette::defaults()));
    QStringList expectedFiles
        = {QStringLiteral("grimzy"), QStringLiteral("Grimzy.ini"), QStringLiteral("Record.dat")};
    for (const QString &companion : g_companionPaths)
        expectedFiles += QFileInfo(companion).fileName();
    expectedFiles.sort();
    QStringList stored
        = QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    stored.sort();
    EXPECT_EQ(stored, expectedFiles);
}

// ---- One known game, pixel for pixel and byte for byte ----

// GRIMZY_SEED fixes the boards; the settings and the table at start are fixed too, and every
// move is the first group a column-by-column scan finds. So the game runs the same every time,
// and what it shows and stores can be compared with what an earlier build of the game showed and
// stored: the files in tests/linux/e2e/golden. When a change to the look or to the files is meant,
// GRIMZY_WRITE_GOLDEN=1 makes the test write what it sees over them instead.
class EndToEndGolden : public EndToEnd, public ::testing::WithParamInterface<int>
{
protected:
    static constexpr const char *Seed = "2025";
    static constexpr QPoint Position{16, 24};

    static QString goldenPath(const QString &name)
    {
        return QDir(QStringLiteral(GRIMZY_GOLDEN_DIR)).filePath(name);
    }
    static bool writing() { return !qEnvironmentVariableIsEmpty("GRIMZY_WRITE_GOLDEN"); }

    // What the settings file holds at start: options off, odd blanks and letter case, every
    // form a number may take, a system colour, a key left out and a section the game does not know.
    static QByteArray startSettings()
    {
        const char *lines[] = {
            "; Правлено вручную",
            "[Настройка]",
            "Анимация=0",
            "блоки = 0",
            "ЗВУК=0",
            "",
            "[Позиция]",
            "X=16",
            "Y= 24",
            "",
            "[Цвета]",
            "Цвет0=3153936", // 16, 32, 48
            "Цвет1=3302600", // 200, 100, 50
            "Цвет2=-2147483633", // the system's button face
            "Цвет3=$0080FF", // 255, 128, 0: its light edge is the system's button highlight
            "Цвет4=0xC08040", // 64, 128, 192
            "",
            "[Другое]",
            "Ключ=значение",
        };
        QByteArray bytes;
        for (const char *line : lines)
            bytes += toCp1251(QString::fromUtf8(line)) + "\r\n";
        return bytes;
    }

    static Palette startPalette()
    {
        Palette p = Palette::defaults();
        p.fill = {qRgb(16, 32, 48),  qRgb(200, 100, 50), qRgb(192, 192, 192),
                  qRgb(255, 128, 0), qRgb(64, 128, 192), qRgb(0, 0, 128)};
        p.light = {qRgb(0, 0, 0),       qRgb(71, 227, 177),  qRgb(255, 255, 255),
                   qRgb(255, 255, 255), qRgb(191, 255, 255), qRgb(0, 0, 255)};
        return p;
    }

    // Three entries with their name tails and filler bytes set, as another program may write them.
    static QByteArray startRecords()
    {
        QByteArray table;
        const std::pair<QString, int32_t> entries[] = {{QStringLiteral("Чемпион"), 2147483647},
                                                       {QStringLiteral("Второй"), 2},
                                                       {QStringLiteral("Третий"), 1}};
        for (const auto &[name, points] : entries) {
            QByteArray entry = QByteArray(1, static_cast<char>(name.size())) + toCp1251(name);
            entry += QByteArray(21 - entry.size(), '\x11') + QByteArray::fromHex("AABBCC");
            for (int i = 0; i < 4; ++i)
                entry += static_cast<char>(static_cast<uint32_t>(points) >> (8 * i));
            table += entry;
        }
        return table;
    }

    // The board's device pixels once nothing of the game's covers them any more (a tooltip goes
    // after its two seconds): the golden picture `name` at this scale, exactly. `wanted` tells,
    // from the board's own pixels, when there is a picture to write.
    ::testing::AssertionResult matchesGolden(const GameRun &run, const QString &name,
                                             const std::function<bool(const QImage &)> &wanted) const
    {
        const QString file = QStringLiteral("board-%1-%2x.png").arg(name).arg(run.scale);
        const QImage golden(goldenPath(file));
        QImage shown;
        std::optional<QPoint> mismatch = QPoint(-1, -1);
        const bool settled = waitUntil(
            [&] {
                std::vector<QRect> covered;
                shown = photograph(run, &covered);
                if (shown.isNull() || !covered.empty())
                    return false;
                if (writing())
                    return wanted(shrink(shown, run.scale));
                mismatch = firstMismatch(shown, golden, 1);
                return !mismatch;
            },
            15s, 30ms);
        if (writing()) {
            if (!settled)
                return ::testing::AssertionFailure()
                    << "the board never showed what " << file.toStdString() << " holds";
            if (!shown.convertToFormat(QImage::Format_RGB32).save(goldenPath(file)))
                return ::testing::AssertionFailure() << "cannot write " << goldenPath(file).toStdString();
            std::cout << "written: " << goldenPath(file).toStdString() << '\n';
            return ::testing::AssertionSuccess();
        }
        if (!mismatch)
            return ::testing::AssertionSuccess();
        const QString kept = QDir::current().absoluteFilePath(QStringLiteral("e2e-golden-%1").arg(file));
        shown.save(kept);
        if (golden.isNull())
            return ::testing::AssertionFailure() << "no golden picture " << goldenPath(file).toStdString();
        if (mismatch->x() < 0)
            return ::testing::AssertionFailure()
                << "the board is " << shown.width() << "x" << shown.height() << ", " << file.toStdString()
                << " " << golden.width() << "x" << golden.height() << " (" << kept.toStdString() << ")";
        return ::testing::AssertionFailure()
            << "device pixel " << mismatch->x() << "," << mismatch->y() << " of the board is #"
            << QString::number(shown.pixel(*mismatch) & RGB_MASK, 16).toStdString() << ", in "
            << file.toStdString() << " #"
            << QString::number(golden.pixel(*mismatch) & RGB_MASK, 16).toStdString()
            << " (shown: " << kept.toStdString() << ")";
    }

    // The file the game left at `path` holds exactly the golden file `name`.
    ::testing::AssertionResult matchesGoldenFile(const QString &path, const QString &name) const
    {
        const QByteArray stored = readFile(path);
        if (writing()) {
            if (!writeFile(goldenPath(name), stored))
                return ::testing::AssertionFailure() << "cannot write " << goldenPath(name).toStdString();
            std::cout << "written: " << goldenPath(name).toStdString() << '\n';
            return ::testing::AssertionSuccess();
        }
        const QByteArray golden = readFile(goldenPath(name));
        if (stored == golden && !golden.isEmpty())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
            << name.toStdString() << " differs:\nstored " << stored.toHex(' ').toStdString() << "\ngolden "
            << golden.toHex(' ').toStdString();
    }
};

TEST_P(EndToEndGolden, AKnownGameLooksAndStoresExactlyAsBefore)
{
    const int scale = GetParam();
    const QString folder = makeGameFolder();
    ASSERT_FALSE(folder.isEmpty());
    const QString iniPath = QDir(folder).filePath(QStringLiteral("Grimzy.ini"));
    const QString recordPath = QDir(folder).filePath(QStringLiteral("Record.dat"));
    ASSERT_TRUE(writeFile(iniPath, startSettings()));
    ASSERT_TRUE(writeFile(recordPath, startRecords()));
    std::map<QString, QString> settings = {{QStringLiteral("GRIMZY_SEED"), QString::fromLatin1(Seed)}};
    if (scale != 1)
        settings[QStringLiteral("QT_SCALE_FACTOR")] = QString::number(scale);
    GameRun &game = launch(folder, settings, scale);
    ASSERT_NE(game.window, 0u) << "no window captioned '" << scoreCaption(0).toStdString() << "' appeared";
    ASSERT_EQ(game.frame.topLeft(), Position);
    ASSERT_EQ(game.frame.width(), BoardWidth * scale);

    const Palette palette = startPalette();
    const auto shows = [&](const std::function<bool(const BoardShot &)> &wanted) {
        return [&palette, wanted](const QImage &pixels) {
            const BoardShot shot(pixels, QPoint(0, 0), palette);
            return shot.isValid() && shot.count(Look::Unknown) == 0 && wanted(shot);
        };
    };
    const auto allRaised = [](const BoardShot &s) { return s.count(Look::Raised) == Cols * Rows; };
    EXPECT_TRUE(matchesGolden(game, QStringLiteral("start"), shows(allRaised)));
    const BoardShot start = waitForShot(game, palette, allRaised);
    ASSERT_EQ(start.count(Look::Raised), Cols * Rows) << start.text().toStdString();
    Grid board = start.grid();

    // The largest group pressed under the pointer, then the keyboard's mark on the same cube.
    const std::vector<Group> groups = groupsOfTwoOrMore(board);
    ASSERT_FALSE(groups.empty());
    const Group largest = *std::max_element(
        groups.begin(), groups.end(), [](const Group &a, const Group &b) { return a.size() < b.size(); });
    ASSERT_TRUE(m_desktop->movePointer(game.centre(largest.front())));
    EXPECT_TRUE(matchesGolden(game, QStringLiteral("hover"),
                              shows([&](const BoardShot &s) { return s.showsPressed(board, largest); })));
    ASSERT_TRUE(m_desktop->focus(game.window));
    ASSERT_TRUE(m_desktop->key(QStringLiteral("Right")));
    // The mark's first dot, two pixels inside the cell's top-left corner, is none of the colours
    // drawn there.
    const Cell marked = largest.front();
    const int value = board.at(marked.col, marked.row);
    const QPoint firstDot((marked.col - 1) * CellSize + 2, (marked.row - 1) * CellSize + 2);
    EXPECT_TRUE(matchesGolden(game, QStringLiteral("mark"), [&](const QImage &pixels) {
        const QRgb dot = pixels.pixel(firstDot) & RGB_MASK;
        return shows([&](const BoardShot &s) { return s.showsPressed(board, largest); })(pixels)
            && dot != (palette.fill[value] & RGB_MASK) && dot != (palette.light[value] & RGB_MASK)
            && dot != (palette.frame & RGB_MASK) && dot != (palette.fill[0] & RGB_MASK);
    }));

    // Then always the first group a column-by-column scan finds, to the end of the game.
    int score = 0;
    int moves = 0;
    while (hasMove(board)) {
        const Group group = groupsOfTwoOrMore(board).front();
        // Off the board first: the group under the pointer is found when the pointer moves.
        ASSERT_TRUE(m_desktop->movePointer({0, 0}));
        ASSERT_TRUE(m_desktop->click(game.centre(group.front())));
        score += static_cast<int>(group.size() * group.size());
        ++moves;
        ASSERT_TRUE(waitForCaption(game, scoreCaption(score)))
            << "after move " << moves << " the caption is '"
            << m_desktop->windowName(game.window).toStdString() << "'";
        board = removeAndSettle(board, group);
    }
    std::cout << "game over after " << moves << " moves, " << score << " points\n";
    ASSERT_NO_FATAL_FAILURE(enterTheLeaderTable(game, palette, board, score, recordPath,
                                                QStringLiteral("Гость 5"), startRecords()));
    EXPECT_TRUE(matchesGolden(game, QStringLiteral("end"),
                              shows([&](const BoardShot &s) { return s.showsRaised(board); })));

    ASSERT_EQ(quit(game), std::optional<int>(0));
    EXPECT_TRUE(matchesGoldenFile(iniPath, QStringLiteral("Grimzy.ini")));
    EXPECT_TRUE(matchesGoldenFile(recordPath, QStringLiteral("Record.dat")));
}

// The same pictures enlarged twice are golden pictures of their own: the toolkit's enlargement is
// part of what the player sees. The files must come out the same at both scales.
INSTANTIATE_TEST_SUITE_P(Scales, EndToEndGolden, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return "Scale" + std::to_string(info.param);
                         });

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ScreenKeeper);
    if (argc < 2) {
        std::cerr << "usage: e2e_tests [gtest options] GAME [FILE BESIDE IT...]\n";
        return 2;
    }
    g_gamePath = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    for (int i = 2; i < argc; ++i)
        g_companionPaths += QFileInfo(QString::fromLocal8Bit(argv[i])).absoluteFilePath();
    return RUN_ALL_TESTS();
}

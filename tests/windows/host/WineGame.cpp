// The Windows game under Wine, driven from outside on the test run's X server.
#include "WineGame.h"

#include "CellPainter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstring>

namespace wine {

namespace {

// Lets game::Game run for its board alone: whatever the model asks to have drawn or captioned goes
// nowhere. dealtBoard() and afterMove() each make one, which has to outlive the Game it is given
// to.
struct NullView final : BoardView
{
    void DrawCell(int, int, bool) override { }
    void present() override { }
    void setCaption(const std::string &) override { }
    bool animates() const override { return false; }
};

// Puts four bytes together most significant first, whatever the host's own order: 00 00 00 64
// gives 100. It checks no bounds, so the caller must know that offset + 4 bytes are there.
uint32_t bigEndian(const QByteArray &bytes, int offset)
{
    const auto *b = reinterpret_cast<const uchar *>(bytes.constData() + offset);
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}

// The shift that brings a channel's mask down to bit 0: 0xFF0000 gives 16. The test of the mask
// itself ends the loop for a mask of 0, which gives 0.
int lowestBit(uint32_t mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

} // namespace

// One set for the whole process, handed out by reference for the host program to fill in. That has
// to happen before sessionEnvironment() or a WineGame needs the values.
Paths &paths()
{
    static Paths given;
    return given;
}

// The process's own environment with the session file's exports laid over it. The file is read
// again on each call; if it cannot be opened, the plain environment comes back and no error is
// told.
QProcessEnvironment sessionEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QFile file(paths().sessionFile);
    if (!file.open(QIODevice::ReadOnly))
        return env;
    // Takes names of capitals and underscores only, and the value as it stands to the end of the
    // line, quotes included: "export DISPLAY=:7" sets DISPLAY to ":7".
    static const QRegularExpression line(QStringLiteral("^export ([A-Z_]+)=(.*)$"));
    for (const QByteArray &text : file.readAll().split('\n')) {
        const QRegularExpressionMatch match = line.match(QString::fromUtf8(text));
        if (match.hasMatch())
            env.insert(match.captured(1), match.captured(2));
    }
    return env;
}

// Turns an xwd dump into an RGB32 image. A dump it cannot read gives a null image, which callers
// must expect.
QImage readXwd(const QByteArray &bytes)
{
    // The fixed part of an XWD header is 100 bytes; this check covers all the bigEndian() reads
    // below, the last of which ends at byte 80.
    if (bytes.size() < 100)
        return {};
    const uint32_t headerSize = bigEndian(bytes, 0);
    const uint32_t format = bigEndian(bytes, 8);
    const int width = int(bigEndian(bytes, 16));
    const int height = int(bigEndian(bytes, 20));
    const uint32_t byteOrder = bigEndian(bytes, 28);
    const uint32_t bitsPerPixel = bigEndian(bytes, 44);
    const uint32_t bytesPerLine = bigEndian(bytes, 48);
    const uint32_t masks[3] = {bigEndian(bytes, 56), bigEndian(bytes, 60), bigEndian(bytes, 64)};
    const uint32_t colours = bigEndian(bytes, 76);
    // The pixels follow the header, whose size includes the window's name, and a colour table of
    // 12 bytes an entry: a header of 110 bytes and 256 colours put them at 110 + 3072 = 3182.
    const qsizetype data = qsizetype(headerSize) + qsizetype(colours) * 12;
    // Format 2 is XWD's ZPixmap, whole pixels one after the other. The last test turns down a dump
    // cut short before its final row.
    if (format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24) || width <= 0 || height <= 0
        || data + qsizetype(bytesPerLine) * height > bytes.size())
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    const int step = int(bitsPerPixel / 8);
    for (int y = 0; y < height; ++y) {
        // Rows are bytesPerLine apart, which can be more than width × step when they are padded.
        const auto *row = reinterpret_cast<const uchar *>(bytes.constData() + data + qsizetype(bytesPerLine) * y);
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const uchar *p = row + x * step;
            uint32_t pixel = 0;
            // Byte order 0 is least significant first: the bytes 10 20 30 00 make 0x00302010.
            // Otherwise the first byte goes to the top.
            for (int i = 0; i < step; ++i)
                pixel |= uint32_t(p[i]) << (byteOrder == 0 ? 8 * i : 8 * (step - 1 - i));
            // With the masks 0xFF0000, 0xFF00 and 0xFF, the pixel 0x302010 gives red 0x30, green
            // 0x20 and blue 0x10. Nothing is scaled, so a channel is taken to be eight bits wide.
            int channel[3];
            for (int c = 0; c < 3; ++c)
                channel[c] = int((pixel & masks[c]) >> lowestBit(masks[c]));
            out[x] = qRgb(channel[0], channel[1], channel[2]);
        }
    }
    return image;
}

// Has xwd dump the one window to its output, without its bells. A failed tool and an unreadable
// dump look the same to the caller: a null image.
QImage grabWindow(const QProcessEnvironment &env, WindowId window)
{
    const e2e::Outcome shot = e2e::runTool(
        QStringLiteral("xwd"), {QStringLiteral("-silent"), QStringLiteral("-id"), QString::number(window)}, env,
        20s);
    return shot.ok() ? readXwd(shot.out) : QImage();
}

// The classic table with two entries changed, for a corePicture() that is to be compared with what
// Wine shows.
display::SystemColorTable wineSystemColors()
{
    display::SystemColorTable table = display::classicSystemColors();
    table[6] = display::rgbColor(158, 158, 158); // window frame
    table[20] = display::rgbColor(255, 255, 255); // button highlight
    return table;
}

namespace {

// Draws the expected picture with the game's own cell painter, cell by cell. The system colours
// are shared by the whole process: they are changed for the painting and then set to the classic
// ones, not to whatever was set before the call.
QImage paint(const game::Grid &board, const display::SystemColorTable &system, display::ColorScheme scheme,
             const e2e::Group &pressed)
{
    // The system table goes in first, so that both the scheme's light colours and the cells are
    // worked out under it. The scheme is a copy; the caller's is left alone.
    display::setSystemColors(system);
    scheme.updateLightColors();
    display::BoardImage image;
    for (int col = 1; col <= game::Cols; ++col) {
        for (int row = 1; row <= game::Rows; ++row) {
            // An empty group finds no cell here, so the whole board is drawn unpressed.
            const bool down = std::find(pressed.begin(), pressed.end(), e2e::Cell{col, row}) != pressed.end();
            display::paintCell(image.view(), scheme, col, row, board(col, row), down, display::PressedLook::Sunken);
        }
    }
    display::setSystemColors(display::classicSystemColors());
    QImage picture(display::BoardWidth, display::BoardHeight, QImage::Format_RGB32);
    for (int y = 0; y < display::BoardHeight; ++y)
        std::memcpy(picture.scanLine(y), image.data() + size_t(y) * display::BoardWidth, display::BoardWidth * 4);
    return picture;
}

display::ColorScheme defaultScheme()
{
    display::ColorScheme scheme;
    scheme.DefaultColors();
    return scheme;
}

} // namespace

// The board in the default colours, with the cells of `pressed` drawn sunken.
QImage corePicture(const game::Grid &board, const display::SystemColorTable &system, const e2e::Group &pressed)
{
    return paint(board, system, defaultScheme(), pressed);
}

// The board in a scheme of the caller's, with nothing pressed.
QImage corePicture(const game::Grid &board, const display::SystemColorTable &system, display::ColorScheme scheme)
{
    return paint(board, system, scheme, {});
}

// Deals with the game's own model, so the board can be known without looking at the screen. The
// seed is set once and the earlier games are dealt too: game 3 is one deal by the window and two
// by the player. Game 0 deals nothing.
game::Grid dealtBoard(uint32_t seed, int game)
{
    NullView view;
    game::Game dealer(view);
    dealer.seed(seed);
    for (int n = 0; n < game; ++n)
        dealer.NewGameClick(n == 0 ? game::StartedBy::Window : game::StartedBy::Player);
    return dealer.Board;
}

// Copied cell by cell between the two grid types, so that the e2e group functions can work on the
// model's board. Both count columns and rows from 1.
e2e::Grid toE2e(const game::Grid &board)
{
    e2e::Grid grid;
    for (int col = 1; col <= game::Cols; ++col)
        for (int row = 1; row <= game::Rows; ++row)
            grid.at(col, row) = board(col, row);
    return grid;
}

// Holds the seed alone, not a whole environment: it is meant to be laid over the session's, as
// start() does with `extra`.
QProcessEnvironment seeded(uint32_t seed)
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("GRIMZY_SEED"), QString::number(seed));
    return env;
}

// Of equally big groups the first one found stays, so the choice is the same for the same board:
// sizes 4, 7, 7 give the second. An empty group means that no move is left.
e2e::Group biggestGroup(const game::Grid &board)
{
    e2e::Group best;
    for (const e2e::Group &group : e2e::groupsOfTwoOrMore(toE2e(board))) {
        if (group.size() > best.size())
            best = group;
    }
    return best;
}

// Searches column by column, each from the top, and gives the first cube that is a group of its
// own. Empty cells hold 0 and are passed over.
std::optional<e2e::Cell> loneCube(const game::Grid &board)
{
    const e2e::Grid grid = toE2e(board);
    for (int col = 1; col <= game::Cols; ++col)
        for (int row = 1; row <= game::Rows; ++row)
            if (grid.at(col, row) != 0 && e2e::groupAt(grid, {col, row}).size() == 1)
                return e2e::Cell{col, row};
    return std::nullopt;
}

// Has the model itself make the move, so the rules are not written a second time here. The hover
// comes first, as PlayMove() is given no cell. The caller's board stays as it was.
game::Grid afterMove(const game::Grid &board, e2e::Cell cell)
{
    NullView view;
    game::Game model(view, [](int) { return 0; });
    model.Board = board;
    model.hoverCell(cell.col, cell.row);
    model.PlayMove();
    return model.Board;
}

std::vector<WindowId> topLevelWindows(const QProcessEnvironment &env)
{
    // "     0x1000003 (has no name): ("grimzy.exe" "grimzy.exe")  1x1+0+0  +0+0"
    const e2e::Outcome tree
        = e2e::runTool(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")}, env);
    std::vector<WindowId> windows;
    // Only the children's lines have a hexadecimal id straight after the blanks; "Root window id:"
    // and the count of children do not match. Unmapped windows are listed too, hence isMapped().
    static const QRegularExpression line(QStringLiteral("^\\s+(0x[0-9a-f]+) "));
    for (const QByteArray &text : tree.out.split('\n')) {
        const QRegularExpressionMatch match = line.match(QString::fromUtf8(text));
        if (match.hasMatch())
            windows.push_back(match.captured(1).toULongLong(nullptr, 16));
    }
    return windows;
}

// Viewable means that the window and all its ancestors are mapped. A window that has gone by now
// makes the tool fail, which counts as not mapped.
bool isMapped(const QProcessEnvironment &env, WindowId window)
{
    const e2e::Outcome info = e2e::runTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)}, env);
    return info.ok() && info.out.contains("Map State: IsViewable");
}

// The session file is read here, so paths().sessionFile must be set before a WineGame is made.
WineGame::WineGame(const QString &sharedFolder)
    : m_shared(sharedFolder), m_env(sessionEnvironment()), m_desktop(m_env)
{ }

WineGame::~WineGame()
{
    stop();
}

QString WineGame::file(const QString &name) const
{
    return QDir(folder()).filePath(name);
}

// Replaces a file of that name. A write that takes fewer bytes than given counts as failed.
bool WineGame::writeFile(const QString &name, const QByteArray &bytes) const
{
    QFile out(file(name));
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}

// A missing file and an empty one both give an empty array.
QByteArray WineGame::readFile(const QString &name) const
{
    QFile in(file(name));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// Lays out the folder, notes the windows already there, starts the program and waits for its
// mapped window. On failure `why` says which of these went wrong.
bool WineGame::start(QString *why, const QProcessEnvironment &extra, bool withClick, bool laidOut)
{
    // A shared folder, or one the caller says is laid out, is used as it is. Otherwise the program
    // is copied in, and the sound if asked for. QFile::copy() does not overwrite, so a second
    // start in the same folder needs laidOut.
    laidOut = laidOut || !m_shared.isEmpty()
        || (m_folder.isValid() && QFile::copy(paths().exe, file(QStringLiteral("grimzy.exe")))
            && (!withClick || QFile::copy(paths().clickSound, file(QStringLiteral("ClickSnd.wav")))));
    if (!laidOut) {
        *why = QStringLiteral("cannot lay out the game in ") + folder();
        return false;
    }
    QProcessEnvironment env = m_env;
    // Wine's own errors in the game's log: a start that fails says why.
    env.insert(QStringLiteral("GRIMZY_WINEDEBUG"), QStringLiteral("fixme-all"));
    // Laid over last, so the caller's values win over the session's and the one above.
    env.insert(extra);
    // A window that opens under the pointer gets a pointer move at once: the board would show the
    // group there pressed. The pointer waits in the screen's corner, off every window.
    m_desktop.movePointer({5, 5});
    // Must come before the start: newWindows() leaves out what is listed here, and the game's
    // window would be left out with it.
    m_before = topLevelWindows(m_env);
    m_process = std::make_unique<e2e::Child>();
    // Kept out of the folder: the game's files are all that should be there.
    m_log = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("grimzy-wine-XXXXXX.log")));
    // The file gets its real name only when opened, and the start below needs that name.
    m_log->open();
    if (!m_process->start(paths().wineRun, {file(QStringLiteral("grimzy.exe"))}, env, folder(), m_log->fileName())) {
        *why = QStringLiteral("cannot start ") + paths().wineRun;
        return false;
    }
    // Wine starts a program in a second or two while its server runs, far longer on a busy machine.
    const bool found = e2e::waitUntil(
        [&] {
            for (const WindowId window : newWindows()) {
                // Only the beginning is compared, as the caption goes on with the score: "Гримзы
                // 30x20 (Очки:16)".
                if (m_desktop.windowName(window).startsWith(QStringLiteral("Гримзы 30x20")) && isMapped(m_env, window)) {
                    m_window = window;
                    return true;
                }
            }
            // A program that has ended stops the wait at once instead of after 90 seconds.
            return !m_process->isRunning();
        },
        90s, 100ms);
    // The wait also succeeds when the program ended, so m_window has to be asked as well.
    if (!found || !m_window) {
        // What did come up instead: a dialog of Wine's own, a window of another name.
        QStringList shown;
        for (const WindowId window : newWindows())
            shown << QStringLiteral("%1 \"%2\"%3").arg(window).arg(m_desktop.windowName(window),
                                                        isMapped(m_env, window) ? QString() : QStringLiteral(" (unmapped)"));
        *why = QStringLiteral("no game window: ") + report() + QStringLiteral("; new windows: ")
            + (shown.isEmpty() ? QStringLiteral("none") : shown.join(QStringLiteral(", ")));
        return false;
    }
    return true;
}

// What has appeared since m_before was taken, by whichever program: callers still have to check
// the name.
std::vector<WindowId> WineGame::newWindows() const
{
    std::vector<WindowId> fresh;
    for (const WindowId window : topLevelWindows(m_env)) {
        if (std::find(m_before.begin(), m_before.end(), window) == m_before.end())
            fresh.push_back(window);
    }
    return fresh;
}

// The name must match in full, unlike in start(). If several windows have it, the last one listed
// is given; none by the deadline gives nullopt.
std::optional<WindowId> WineGame::waitForWindow(const QString &name, Duration deadline) const
{
    std::optional<WindowId> found;
    e2e::waitUntil(
        [&] {
            for (const WindowId window : newWindows()) {
                if (m_desktop.windowName(window) == name && isMapped(m_env, window))
                    found = window;
            }
            return found.has_value();
        },
        deadline);
    return found;
}

// Sends the keys in order in a single xdotool run. They go to whatever has the X keyboard focus,
// so activate() comes first.
bool WineGame::keys(const QStringList &names) const
{
    return e2e::runTool(QStringLiteral("xdotool"), QStringList{QStringLiteral("key")} + names, m_desktop.environment(),
                        60s)
        .ok();
}

bool WineGame::activate() const
{
    // Right of the last menu's title: the menu bar's own, empty place. With no window manager
    // nobody gives the clicked window X's keyboard focus: that is done here, as one would.
    const QRect window = m_desktop.geometry(m_window);
    // For a window 600 wide at 240,110 the click lands at 820,115. The pointer then leaves for the
    // corner, so that it holds no group pressed, and the focus comes last. The first step to fail
    // ends the chain.
    return m_desktop.click(window.topLeft() + QPoint(window.width() - 20, 5)) && m_desktop.movePointer({5, 5})
        && m_desktop.focus(m_window);
}

// Plays the biggest group again and again until none is left, and returns the score. `board` must
// be what the game shows at the start; from there this copy is moved on beside the game, and the
// caption is checked after each move.
std::optional<int> WineGame::playToTheEndByKeys(game::Grid board, QString *why) const
{
    // The first arrow only puts the frame down: on the bottom-left cell, with the pointer away.
    if (!keys({QStringLiteral("Left")})) {
        *why = QStringLiteral("xdotool failed");
        return std::nullopt;
    }
    // Follows the frame by counting the presses sent; the frame is never looked up on the screen.
    e2e::Cell at{1, game::Rows};
    int score = 0;
    for (;;) {
        const e2e::Group group = biggestGroup(board);
        if (group.empty())
            return score;
        // Onto the group's cube nearest the frame, then Return.
        e2e::Cell target = group.front();
        // The distance is the number of arrow presses needed; of equally near cubes the first
        // stays.
        for (const e2e::Cell &cell : group) {
            if (std::abs(cell.col - at.col) + std::abs(cell.row - at.row)
                < std::abs(target.col - at.col) + std::abs(target.row - at.row))
                target = cell;
        }
        // From column 1, row 20 to column 4, row 18: Right three times, Up twice, then Return. The
        // loops leave `at` on the target, where the next move begins.
        QStringList presses;
        for (; at.col < target.col; ++at.col)
            presses << QStringLiteral("Right");
        for (; at.col > target.col; --at.col)
            presses << QStringLiteral("Left");
        for (; at.row < target.row; ++at.row)
            presses << QStringLiteral("Down");
        for (; at.row > target.row; --at.row)
            presses << QStringLiteral("Up");
        presses << QStringLiteral("Return");
        // A group scores the square of its size: 5 cubes give 25.
        score += int(group.size() * group.size());
        board = afterMove(board, target);
        if (!keys(presses)) {
            *why = QStringLiteral("xdotool failed");
            return std::nullopt;
        }
        const QString caption = QStringLiteral("Гримзы 30x20 (Очки:%1)").arg(score);
        // Besides checking the score, this holds the next keys back until the game has made the
        // move.
        if (!waitForCaption(caption)) {
            *why = QStringLiteral("the caption says \"%1\", not \"%2\"").arg(this->caption(), caption);
            return std::nullopt;
        }
    }
}

// True for any end of the program, whatever its exit code; false if it was never started or still
// runs at the deadline.
bool WineGame::waitForExit(Duration deadline)
{
    return m_process && m_process->waitForExit(deadline).has_value();
}

// Does nothing when the program was not started or has ended, so the destructor can call it after
// a test already has.
void WineGame::stop()
{
    if (m_process && m_process->isRunning())
        m_process->stop();
}

bool WineGame::running() const
{
    return m_process && m_process->isRunning();
}

QString WineGame::report() const
{
    return m_process ? m_process->state() + QStringLiteral(": ") + QString::fromUtf8(m_process->output())
                     : QStringLiteral("not started");
}

QString WineGame::caption() const
{
    return m_desktop.windowName(m_window);
}

bool WineGame::waitForCaption(const QString &caption, Duration deadline) const
{
    return e2e::waitUntil([&] { return this->caption() == caption; }, deadline);
}

// Device pixels to one board pixel, in whole numbers: a window 1200 wide over a board of 600 gives
// 2. At least 1, since waitForBoard() divides by it.
int WineGame::scale() const
{
    return std::max(1, m_desktop.geometry(m_window).width() / display::BoardWidth);
}

QRect WineGame::boardRect() const
{
    // With no window manager Wine's window is the client area with the menu bar above it.
    const QRect window = m_desktop.geometry(m_window);
    // Measured up from the bottom edge, so the menu bar's height need not be known.
    // QRect::bottom() is the last row inside, hence the + 1: y 110 and height 420 give 529, and
    // the board's top is 530 - 400 = 130.
    const int s = scale();
    return QRect(window.x(), window.bottom() + 1 - display::BoardHeight * s, display::BoardWidth * s,
                 display::BoardHeight * s);
}

// A screen position, ready for the pointer. Cells are 20 board pixels wide and counted from 1:
// column 3, row 2 at scale 2 lies (100, 60) from the board's corner.
QPoint WineGame::cellCentre(int col, int row) const
{
    const int s = scale();
    return boardRect().topLeft() + QPoint(((col - 1) * 20 + 10) * s, ((row - 1) * 20 + 10) * s);
}

QImage WineGame::board() const
{
    const QImage window = grabWindow(m_env, m_window);
    const int s = scale();
    // A failed grab has width 0 and ends here too, as does a window whose width is no whole
    // multiple of the board's.
    if (window.width() != display::BoardWidth * s || window.height() < display::BoardHeight * s)
        return {};
    return window.copy(0, window.height() - display::BoardHeight * s, display::BoardWidth * s,
                       display::BoardHeight * s);
}

// Takes the board anew until it equals `picture`, which is at scale 1. Each failed try overwrites
// `why`, so after the deadline it tells of the last one; success clears it.
bool WineGame::waitForBoard(const QImage &picture, QString *why, Duration deadline) const
{
    return e2e::waitUntil(
        [&] {
            const QImage shown = board();
            if (shown.isNull()) {
                *why = QStringLiteral("the board could not be taken");
                return false;
            }
            // The mismatch is in device pixels, so the message divides it by the scale to find the
            // expected colour: (301, 45) at scale 2 is (150, 22) in the picture.
            const std::optional<QPoint> wrong = e2e::firstMismatch(shown, picture, scale());
            if (!wrong) {
                why->clear();
                return true;
            }
            *why = QStringLiteral("device pixel (%1, %2) is %3, not %4")
                       .arg(wrong->x())
                       .arg(wrong->y())
                       .arg(QString::number(shown.pixel(*wrong) & 0xFFFFFF, 16),
                            QString::number(picture.pixel(wrong->x() / scale(), wrong->y() / scale()) & 0xFFFFFF, 16));
            return false;
        },
        deadline, 100ms);
}

} // namespace wine

namespace wine {

// The server goes first, as programs still running in the prefix could write files into it during
// the removal.
OwnPrefix::~OwnPrefix()
{
    endServer();
    QDir(m_path).removeRecursively();
}

// Only the prefix's own variable, to be laid over the session's environment, as wine() does.
QProcessEnvironment OwnPrefix::environment() const
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("GRIMZY_WINEPREFIX"), m_path);
    return env;
}

e2e::Outcome OwnPrefix::wine(const QStringList &args, Duration deadline) const
{
    QProcessEnvironment env = sessionEnvironment();
    env.insert(environment());
    return e2e::runTool(paths().wineRun, args, env, deadline);
}

// Calls wineserver itself and not the runner, so the prefix goes in Wine's own WINEPREFIX. The
// outcome is not looked at: without a server there is nothing to end.
void OwnPrefix::endServer() const
{
    QProcessEnvironment env = sessionEnvironment();
    env.insert(QStringLiteral("WINEPREFIX"), m_path);
    e2e::runTool(QStringLiteral("wineserver"), {QStringLiteral("-k")}, env, 30s);
}

// Begins with an empty place: whatever was in the folder is deleted.
bool OwnPrefix::make(QString *why)
{
    QDir(m_path).removeRecursively();
    const e2e::Outcome boot = wine({QStringLiteral("wineboot"), QStringLiteral("-i")}, 300s);
    if (!boot.ok()) {
        *why = QStringLiteral("wineboot failed: ") + QString::fromUtf8(boot.err);
        return false;
    }
    // wineboot returns before what it started has finished setting the prefix up; ending the
    // server in the middle of that (setDpi does) leaves a prefix that the next start updates
    // again. Its server goes by itself once the last of them is done.
    QProcessEnvironment env = sessionEnvironment();
    env.insert(QStringLiteral("WINEPREFIX"), m_path);
    e2e::runTool(QStringLiteral("wineserver"), {QStringLiteral("-w")}, env, 120s);
    // As the session's prefix: Wine's own fonts, which Debian's Wine does not find by itself.
    const QDir fonts(QStringLiteral("/usr/share/wine/fonts"));
    const QString target = QDir(m_path).filePath(QStringLiteral("drive_c/windows/Fonts"));
    // Fonts the prefix already has stay, as QFile::copy() does not overwrite. Without the source
    // folder the list is empty, and make() still succeeds.
    for (const QString &font : fonts.entryList(QDir::Files))
        QFile::copy(fonts.filePath(font), QDir(target).filePath(font));
    return true;
}

// Needs a prefix that make() has set up. In Windows' terms 96 is normal size and 192 twice that;
// /f overwrites an earlier value without asking.
bool OwnPrefix::setDpi(int dpi, QString *why)
{
    const e2e::Outcome set = wine({QStringLiteral("reg"), QStringLiteral("add"),
                                   QStringLiteral("HKCU\\Control Panel\\Desktop"), QStringLiteral("/v"),
                                   QStringLiteral("LogPixels"), QStringLiteral("/t"), QStringLiteral("REG_DWORD"),
                                   QStringLiteral("/d"), QString::number(dpi), QStringLiteral("/f")},
                                  60s);
    if (!set.ok()) {
        *why = QStringLiteral("reg add failed: ") + QString::fromUtf8(set.err);
        return false;
    }
    // A program started after this gets a new server and reads the new value from the start.
    endServer();
    return true;
}

} // namespace wine

namespace wine {

// Runs grimzy_probe.exe, looked for beside the game's own program and not in a test's folder.
// `extra` can carry OwnPrefix::environment() to run it in that prefix.
e2e::Outcome probe(const QStringList &args, const QProcessEnvironment &extra)
{
    QProcessEnvironment env = sessionEnvironment();
    env.insert(extra);
    const QString exe = QFileInfo(paths().exe).dir().filePath(QStringLiteral("grimzy_probe.exe"));
    return e2e::runTool(paths().wineRun, QStringList{exe} + args, env, 60s);
}

} // namespace wine

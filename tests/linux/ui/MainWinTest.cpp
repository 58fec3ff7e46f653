// The main window driven by real mouse and key events on the offscreen platform.
#include "MainWin.h"

#include "AboutWin.h"
#include "BoardRows.h"
#include "GameFlow.h"
#include "ColorWin.h"
#include "HintLabel.h"
#include "KeyboardCell.h"
#include "LinuxFiles.h"
#include "Paths.h"
#include "QtDisplay.h"
#include "RecWin.h"
#include "SoundCue.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using display::resolveColor;

Q_DECLARE_METATYPE(game::Cell)

namespace game {
char *toString(const Cell &cell)
{
    return QTest::toString(QStringLiteral("(%1, %2)").arg(cell.col).arg(cell.row));
}
} // namespace game

namespace {

constexpr int WaitMs = 20000; // any wait for another process is bounded by this

struct CountingCue final : SoundCue
{
    int plays = 0;
    std::function<void()> onPlay; // runs inside the move, just before the cubes go
    void play() override
    {
        ++plays;
        if (onPlay)
            onPlay();
    }
};

QPoint centre(int col, int row)
{
    return display::toQRect(display::cellRect(col, row)).center();
}

QRgb rgbOf(display::Color c)
{
    return QColor(display::toQColor(c)).rgb();
}

QRgb pixel(const TMainFrm &w, int x, int y)
{
    return w.BoardBmp.pixel(x, y) | 0xFF000000u;
}

// The look of one cell in the board image.
enum class Look { Raised, Sunken, Flat, Empty };

Look lookOf(const TMainFrm &w, int col, int row)
{
    const QRect r = display::toQRect(display::cellRect(col, row));
    const uint8_t v = w.Game.Board(col, row);
    const QRgb frame = rgbOf(display::clWindowFrame);
    const QRgb light = v ? rgbOf(w.Scheme.LightColors[v]) : 0;
    const QRgb topLeft = pixel(w, r.left(), r.top());
    const QRgb topRight = pixel(w, r.right(), r.top());
    if (v == 0)
        return topLeft == rgbOf(w.Scheme.Colors[0]) && topRight == topLeft ? Look::Empty : Look::Raised;
    if (topLeft == light && topRight == frame)
        return Look::Raised;
    if (topLeft == frame && topRight == light)
        return Look::Sunken;
    if (topLeft == rgbOf(w.Scheme.Colors[v]) && topRight == topLeft)
        return Look::Flat;
    return Look::Empty;
}

// Written as another copy of the game writes it.
void saveTable(const QString &path, const store::RecordTable &table)
{
    files::LinuxFiles files;
    store::saveRecordsFile(files, files::toPath(path), table);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs `action` on the next modal window that opens (message box, leader window, dialog).
void onNextModal(std::function<void(QWidget *)> action)
{
    auto *poll = new QTimer(qApp);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            poll->stop();
            poll->deleteLater();
            action(modal);
        }
    });
    poll->start();
}

// Types `name` into the leader window that opens next and confirms it with Enter.
void answerLeaders(const QString &name)
{
    onNextModal([name](QWidget *modal) {
        auto *leaders = qobject_cast<TRecFrm *>(modal);
        QVERIFY(leaders);
        leaders->NameEd->insert(name); // keyClicks takes Latin letters only
        QTest::keyClick(leaders->NameEd, Qt::Key_Return);
    });
}

} // namespace

class MainWinTest : public QObject
{
    Q_OBJECT

public:
    // Qt keeps the colour picker's custom colours in the user's settings; a test run must not
    // touch the real ones.
    static void initMain() { QStandardPaths::setTestModeEnabled(true); }

private:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TMainFrm> w;
    CountingCue cue;

    void start() { startWith(store::FilePlaces::beside(files::toPath(dir->path()))); }
    void startWith(const store::FilePlaces &places)
    {
        w = std::make_unique<TMainFrm>(places);
        w->setSoundCue(&cue);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    // Qt drops a move to where the pointer already is, so come from a neighbouring pixel.
    void hover(int col, int row) { moveTo(centre(col, row)); }
    void moveTo(QPoint at)
    {
        QTest::mouseMove(w->board(), at + QPoint(1, 1));
        QTest::mouseMove(w->board(), at);
    }
    void click(int col, int row, Qt::MouseButton button = Qt::LeftButton)
    {
        hover(col, row);
        QTest::mouseClick(w->board(), button, {}, centre(col, row));
    }
    // The pointer where no window of the game is.
    static void pointerAway() { QCursor::setPos(0, 0); }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(w.get(), key, modifiers);
    }
    // Walks the keyboard's cell to `to` with arrows; the first arrow places it, at (1, 20) with
    // the pointer away.
    void keysTo(game::Cell to)
    {
        if (!w->keyboardCell().inUse())
            key(Qt::Key_Up);
        while (w->keyboardCell().cell().col < to.col)
            key(Qt::Key_Right);
        while (w->keyboardCell().cell().col > to.col)
            key(Qt::Key_Left);
        while (w->keyboardCell().cell().row < to.row)
            key(Qt::Key_Down);
        while (w->keyboardCell().cell().row > to.row)
            key(Qt::Key_Up);
    }
    // What the board last put on the screen, not a fresh painting of it; other windows left out.
    QImage screen() const
    {
        const QPoint at = w->board()->mapTo(w.get(), QPoint(0, 0));
        return w->screen()
            ->grabWindow(w->winId(), at.x(), at.y(), 600, 400)
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // The board image with the keyboard's mark over it while the keyboard is in use.
    QImage imageWithMark() const
    {
        QImage image = w->BoardBmp.convertToFormat(QImage::Format_RGB32);
        if (w->keyboardCell().inUse()) {
            const game::Cell c = w->keyboardCell().cell();
            QPainter painter(&image);
            display::drawKeyMark(painter, w->Scheme, c.col, c.row, w->Game.Board(c.col, c.row));
        }
        return image;
    }
    // A table of players "Другой1", "Другой2"... with `points` from the top, the rest defaults.
    static store::RecordTable tableOfNames(const QList<int> &points)
    {
        store::RecordTable table{};
        store::resetRecords(table);
        for (qsizetype i = 0; i < points.size(); ++i) {
            table[size_t(i)].setName(QStringLiteral("Другой%1").arg(i + 1).toStdString());
            table[size_t(i)].Points = points[i];
        }
        return table;
    }
    // Such a table written as another copy of the game writes it.
    void writeTableOfNames(const QList<int> &points) const
    {
        saveTable(dir->filePath(QStringLiteral("Record.dat")), tableOfNames(points));
    }
    // Starts another copy of the game holding the lock of `file`; true once it holds it.
    static bool holdLock(QProcess &holder, const QString &file)
    {
        holder.start(QStringLiteral(GRIMZY_LOCK_HOLDER), {file});
        return holder.waitForStarted(WaitMs)
            && QTest::qWaitFor([&] { return holder.canReadLine() || holder.state() == QProcess::NotRunning; },
                               WaitMs)
            && holder.readLine() == "locked\n";
    }
    // A leader table whose every entry holds `points`, written as another copy of the game would.
    void writeTableOfPoints(int32_t points) const
    {
        store::RecordTable table{};
        store::resetRecords(table);
        for (auto &record : table)
            record.Points = points;
        saveTable(dir->filePath(QStringLiteral("Record.dat")), table);
    }
    QRect cellOnScreen(game::Cell c) const
    {
        const QRect r = display::toQRect(display::cellRect(c.col, c.row));
        return QRect(w->board()->mapToGlobal(r.topLeft()), r.size());
    }

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        cue.plays = 0;
        cue.onPlay = nullptr;
        pointerAway();
        start();
    }
    void cleanup()
    {
        if (w)
            w->setSoundCue(nullptr);
        w.reset();
        dir.reset();
    }

    void settlingPacedToTheDisplay_data()
    {
        QTest::addColumn<int>("above"); // striped cubes above the pair of 1s in column 1
        QTest::addColumn<int>("moves");
        QTest::newRow("a fall, a frame a move") << 5 << 10;
        QTest::newRow("columns closing, moves sharing frames") << 0 << 29 * 20;
    }
    /// With smooth animation the settling is paced to the display: a long one shows its moves
    /// several to a frame, at most a third of a second of frames; every frame is presented whole,
    /// so that the screen shows the board as drawn so far, and then waits out its frame.
    void settlingPacedToTheDisplay()
    {
        QFETCH(int, above);
        QFETCH(int, moves);
        std::vector<std::string> rows(game::Rows, std::string(game::Cols, '.'));
        for (int r = 0; r < game::Rows; ++r)
            for (int col = 2; col <= game::Cols; ++col)
                rows[size_t(r)][size_t(col - 1)] = char('2' + (col + r) % 2);
        for (int r = game::Rows - 2 - above; r < game::Rows - 2; ++r)
            rows[size_t(r)][0] = char('4' + r % 2);
        rows[game::Rows - 2][0] = rows[game::Rows - 1][0] = '1';
        rows[game::Rows - 1][1] = rows[game::Rows - 1][2] = '2'; // a pair that keeps the game going
        std::vector<const char *> literal;
        for (const std::string &row : rows)
            literal.push_back(row.c_str());
        setBoard(*w, literal);
        QVERIFY(w->AnimMI->isChecked());

        int paints = 0;
        std::vector<int> paintsAtFrame;
        bool screenAsDrawn = true;
        struct PaintCounter : QObject
        {
            int &count;
            explicit PaintCounter(int &count) : count(count) { }
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::Paint)
                    ++count;
                return false;
            }
        } counter(paints);
        w->board()->installEventFilter(&counter);
        w->setFrameWait([&] {
            paintsAtFrame.push_back(paints);
            screenAsDrawn = screenAsDrawn && screen() == w->BoardBmp.convertToFormat(QImage::Format_RGB32);
        });
        hover(1, 20);
        paints = 0;
        QTest::mouseClick(w->board(), Qt::LeftButton, {}, centre(1, 20));
        w->board()->removeEventFilter(&counter);
        w->setFrameWait(nullptr);

        QCOMPARE(w->Game.Score, 4);
        const int rate = qRound(w->screen()->refreshRate());
        const int perFrame = flow::movesPerFrame(moves, rate);
        const int frames = (moves + perFrame - 1) / perFrame;
        QVERIFY(frames <= flow::settleFrames(rate));
        // One move a frame where that fits, else the fewest moves to a frame that fit.
        const int most = flow::settleFrames(rate);
        if (moves <= most)
            QCOMPARE(perFrame, 1);
        else
            QVERIFY((perFrame - 1) * most < moves);
        QCOMPARE(int(paintsAtFrame.size()), frames);
        for (int f = 0; f < frames; ++f)
            QCOMPARE(paintsAtFrame[size_t(f)], f + 1); // one present a frame
        QVERIFY(screenAsDrawn);
        QCOMPARE(paints, frames); // and nothing more after the settling
    }

    /// A first start without a settings file: caption, size, position, option marks, a full board.
    void firstStart()
    {
        QCOMPARE(w->windowTitle(), QStringLiteral("Гримзы 30x20 (Очки:0)"));
        QCOMPARE(w->board()->size(), QSize(600, 400));
        QCOMPARE(w->BoardBmp.size(), QSize(600, 400));
        QCOMPARE(w->pos(), QPoint(240, 110));
        QVERIFY(w->AnimMI->isChecked());
        QVERIFY(!w->KonturMI->isChecked());
        QVERIFY(w->SoundMI->isChecked());
        for (int c = 1; c <= 30; ++c)
            for (int r = 1; r <= 20; ++r) {
                const uint8_t v = w->Game.Board(c, r);
                QVERIFY(v >= 1 && v <= 5);
                QCOMPARE(lookOf(*w, c, r), Look::Raised);
                QCOMPARE(pixel(*w, (c - 1) * 20 + 5, (r - 1) * 20 + 5), rgbOf(w->Scheme.Colors[v]));
            }
        QCOMPARE(w->board()->grab().toImage().convertToFormat(QImage::Format_RGB32),
                 w->BoardBmp.convertToFormat(QImage::Format_RGB32));
    }

    void hoverDrawsGroupPressed_data()
    {
        QTest::addColumn<bool>("blocks");
        QTest::newRow("sunken") << false;
        QTest::newRow("blocks") << true;
    }
    /// Hovering draws exactly the group under the pointer pressed and shows its value.
    void hoverDrawsGroupPressed()
    {
        QFETCH(bool, blocks);
        w->KonturMI->setChecked(blocks);
        setBoard(*w, {"1123", "1453", "2243"});
        hover(1, 18);
        QCOMPARE(w->Game.GroupSize, 3);
        QCOMPARE(w->hint(), QStringLiteral("9"));
        const Look pressed = blocks ? Look::Flat : Look::Sunken;
        for (int c = 1; c <= 4; ++c)
            for (int r = 18; r <= 20; ++r) {
                const bool inGroup = (c == 1 && r <= 19) || (c == 2 && r == 18);
                QCOMPARE(lookOf(*w, c, r), inGroup ? pressed : Look::Raised);
            }
        // Moving within the group changes nothing.
        hover(2, 18);
        QCOMPARE(w->hint(), QStringLiteral("9"));
        // Onto a lone cube: the group is released and the hint cleared.
        hover(3, 18);
        QCOMPARE(w->hint(), QString());
        QCOMPARE(lookOf(*w, 1, 18), Look::Raised);
        QCOMPARE(lookOf(*w, 3, 18), Look::Raised);
        // Onto another group, then an empty cell.
        hover(4, 19);
        QCOMPARE(w->hint(), QStringLiteral("9"));
        hover(5, 20);
        QCOMPARE(w->hint(), QString());
        QCOMPARE(lookOf(*w, 4, 19), Look::Raised);
        QCOMPARE(w->Game.GroupSize, 0);
    }

    /// The tooltip shows at once beside the pointer, comes afresh for every group, even one of
    /// the same value, and goes at once on a lone cube, an empty cell, a press or leaving.
    void hintWindowFollowsTheGroups()
    {
        setBoard(*w, {"11.22", "34.56"});
        const HintLabel *label = w->hintLabel();
        hover(1, 19);
        QVERIFY(label->isVisible());
        QCOMPARE(label->text(), QStringLiteral("4"));
        const QPoint pointer = w->board()->mapToGlobal(centre(1, 19));
        QVERIFY(label->geometry().top() > pointer.y());
        QVERIFY(qAbs(label->x() - pointer.x()) < 20);
        const QPoint first = label->pos();

        QTest::qWait(500);
        hover(4, 19); // another pair worth 4
        QVERIFY(label->isVisible());
        QCOMPARE(label->text(), QStringLiteral("4"));
        QCOMPARE(label->pos(), first + QPoint(60, 0));
        QVERIFY(label->remainingMs() > 1600); // a fresh 2000 ms, not what was left of the first
        QTRY_VERIFY_WITH_TIMEOUT(!label->isVisible(), 4000); // and then it goes by itself

        hover(1, 19);
        QVERIFY(label->isVisible());
        hover(1, 20); // a lone cube
        QVERIFY(!label->isVisible());
        hover(1, 19);
        hover(3, 19); // an empty cell
        QVERIFY(!label->isVisible());
        hover(1, 19);
        QTest::mousePress(w->board(), Qt::RightButton, {}, centre(1, 19));
        QVERIFY(!label->isVisible());
        QCOMPARE(w->hint(), QStringLiteral("4"));
        QTest::mouseRelease(w->board(), Qt::RightButton, {}, centre(1, 19));
        hover(4, 19);
        QVERIFY(label->isVisible());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(w->board(), &leave);
        QVERIFY(!label->isVisible());
    }

    /// The pixels a player sees follow the image after a hover.
    void hoverReachesTheScreen()
    {
        setBoard(*w, {"11"});
        hover(1, 20);
        const QImage shown = w->board()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.pixel(0, 380), rgbOf(display::clWindowFrame));
        QCOMPARE(shown.pixel(19, 380), rgbOf(w->Scheme.LightColors[1]));
    }

    /// A click on a group removes it, scores it, settles the board and plays the cue once.
    void clickPlaysMove()
    {
        setBoard(*w, {"2...", "1123", "2213"});
        click(1, 19);
        QCOMPARE(w->Game.Score, 4);
        QCOMPARE(w->windowTitle(), QStringLiteral("Гримзы 30x20 (Очки:4)"));
        QCOMPARE(cue.plays, 1);
        // Column 1 keeps 2 over 2; column 2 keeps 2; columns 3 and 4 unchanged.
        QCOMPARE(int(w->Game.Board(1, 20)), 2);
        QCOMPARE(int(w->Game.Board(1, 19)), 2);
        QCOMPARE(int(w->Game.Board(1, 18)), 0);
        QCOMPARE(int(w->Game.Board(2, 20)), 2);
        QCOMPARE(int(w->Game.Board(2, 19)), 0);
        for (int c = 1; c <= 4; ++c)
            for (int r = 17; r <= 20; ++r)
                QCOMPARE(lookOf(*w, c, r), w->Game.Board(c, r) ? Look::Raised : Look::Empty);
        // A second click at the same spot with no move in between plays nothing.
        QTest::mouseClick(w->board(), Qt::LeftButton, {}, centre(1, 19));
        QCOMPARE(w->Game.Score, 4);
    }

    /// The pointer leaving the board and coming back onto the very pixel it left from finds
    /// the group that settled there meanwhile, so the next click plays it.
    void comingBackSearchesAgain()
    {
        setBoard(*w, {"2...", "1123", "2213"});
        click(1, 19);
        QCOMPARE(w->Game.Score, 4);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(w->windowHandle(), &leave);
        const QPoint at = centre(1, 19);
        // The window system's point relative to the window is what counts: the screen point
        // here is a cell off, as where a window manager misreports where the window stands.
        const QPoint inWindow = w->board()->mapTo(w.get(), at);
        QEnterEvent enter(inWindow, inWindow, w->board()->mapToGlobal(at + QPoint(20, 0)));
        QCoreApplication::sendEvent(w->windowHandle(), &enter);
        QCOMPARE(w->Game.GroupSize, 3);
        QCOMPARE(lookOf(*w, 1, 19), Look::Sunken);
        QTest::mouseClick(w->board(), Qt::LeftButton, {}, at);
        QCOMPARE(w->Game.Score, 4 + 9);
    }

    void releasePlaces_data()
    {
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<QPoint>("release");
        QTest::addColumn<bool>("plays");
        // Cell (1, 20) spans x 0..19, y 380..399; its closed square reaches x 20 and y 400.
        QTest::newRow("same cell") << QPoint(5, 385) << QPoint(15, 395) << true;
        QTest::newRow("right border line") << QPoint(5, 385) << QPoint(20, 390) << true;
        QTest::newRow("top border line") << QPoint(5, 385) << QPoint(10, 380) << true;
        QTest::newRow("next cell of the group") << QPoint(5, 385) << QPoint(25, 390) << false;
        QTest::newRow("other group") << QPoint(5, 385) << QPoint(45, 390) << false;
    }
    /// A move is played only when the release lies in the closed square of the press cell.
    void releasePlaces()
    {
        QFETCH(QPoint, press);
        QFETCH(QPoint, release);
        QFETCH(bool, plays);
        setBoard(*w, {"22", "113"});
        moveTo(press);
        QTest::mousePress(w->board(), Qt::LeftButton, {}, press);
        QTest::mouseRelease(w->board(), Qt::LeftButton, {}, release);
        QCOMPARE(w->Game.Score, plays ? 4 : 0);
        QCOMPARE(cue.plays, plays ? 1 : 0);
    }

    /// Right and middle buttons play nothing.
    void otherButtons()
    {
        setBoard(*w, {"11"});
        click(1, 20, Qt::RightButton);
        click(1, 20, Qt::MiddleButton);
        QCOMPARE(w->Game.Score, 0);
        QCOMPARE(cue.plays, 0);
    }

    /// F5 starts a new game at any time, also after the game is over, and shows it at once.
    void f5StartsNewGame()
    {
        setBoard(*w, {"1", "2"});
        w->Game.GameOver = true;
        w->Game.Score = 77;
        QTest::keyClick(w.get(), Qt::Key_F5);
        QVERIFY(!w->Game.GameOver);
        QCOMPARE(w->Game.Score, 0);
        QCOMPARE(w->windowTitle(), QStringLiteral("Гримзы 30x20 (Очки:0)"));
        QCOMPARE(w->board()->grab().toImage().convertToFormat(QImage::Format_RGB32),
                 w->BoardBmp.convertToFormat(QImage::Format_RGB32));
        // A click without moving plays nothing: no group is marked after a new game.
        QTest::mouseClick(w->board(), Qt::LeftButton, {}, centre(1, 20));
        QCOMPARE(w->Game.Score, 0);
    }

    /// The option items flip their own mark and leave the board image alone.
    void optionItems()
    {
        const QImage before = w->BoardBmp.copy(); // a snapshot: BoardBmp shows the board's live pixels
        for (QAction *item : {w->AnimMI, w->KonturMI, w->SoundMI}) {
            const bool was = item->isChecked();
            item->trigger();
            QCOMPARE(item->isChecked(), !was);
            item->trigger();
            QCOMPARE(item->isChecked(), was);
        }
        QCOMPARE(w->BoardBmp, before);
        QCOMPARE(cue.plays, 0);
    }

    /// With sound off, a move is silent; ticking it again takes effect at the next cue.
    void soundOption()
    {
        w->SoundMI->trigger();
        setBoard(*w, {"33", "11", "22"});
        click(1, 20);
        QCOMPARE(w->Game.Score, 4);
        QCOMPARE(cue.plays, 0);
        w->SoundMI->trigger();
        click(1, 20);
        QCOMPARE(cue.plays, 1);
    }

    /// The last move ends the game; a score that enters the table asks for a name and writes the file.
    void gameOverEntersTable()
    {
        setBoard(*w, {"12", "11"});
        onNextModal([](QWidget *modal) {
            auto *leaders = qobject_cast<TRecFrm *>(modal);
            QVERIFY(leaders);
            QCOMPARE(leaders->NameEd->y(), 8);
            leaders->NameEd->insert(QStringLiteral("  Маша ")); // keyClicks takes Latin letters only
            QTest::keyClick(leaders->NameEd, Qt::Key_Return);
        });
        click(1, 20);
        QVERIFY(w->Game.GameOver);
        QCOMPARE(w->Game.Score, 9);
        QCOMPARE(cue.plays, 3); // the move, the leader window opening and closing
        QCOMPARE(QString::fromStdString(w->Records[0].name()), QStringLiteral("Маша"));
        QCOMPARE(w->Records[0].Points, 9);
        QFile file(dir->filePath(QStringLiteral("Record.dat")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.size(), 280);
        // Over: a release plays nothing, hovering finds only lone cubes.
        hover(1, 20);
        QCOMPARE(w->hint(), QString());
        QTest::mouseClick(w->board(), Qt::LeftButton, {}, centre(1, 20));
        QCOMPARE(cue.plays, 3);
    }

    /// A score that does not enter shows the game-over message and leaves the file alone.
    void gameOverMessage()
    {
        writeTableOfPoints(1000);
        const QByteArray table = readFile(dir->filePath(QStringLiteral("Record.dat")));
        setBoard(*w, {"11"});
        QString text;
        onNextModal([&text](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            text = box->text();
            QCOMPARE(box->windowTitle(), QStringLiteral("Гримзы"));
            box->accept();
        });
        click(1, 20);
        QCOMPARE(text, QStringLiteral("Игра окончена..."));
        QCOMPARE(readFile(dir->filePath(QStringLiteral("Record.dat"))), table);
        QCOMPARE(cue.plays, 1);
    }

    void anotherCopyWritesTheTable_data()
    {
        QTest::addColumn<QList<int>>("before"); // points another copy wrote before the game ended
        QTest::addColumn<QList<int>>("meanwhile"); // points it wrote while the name was typed
        QTest::addColumn<int>("boxRow"); // where the name box stood
        QTest::addColumn<int>("row"); // where the score of 9 went in the file; 0: not written
        QTest::newRow("no other copy") << QList<int>{} << QList<int>{} << 1 << 1;
        QTest::newRow("before the game ended") << QList<int>{20, 15} << QList<int>{} << 3 << 3;
        QTest::newRow("a better score while the name is typed") << QList<int>{} << QList<int>{20} << 1 << 2;
        QTest::newRow("pushed out while the name is typed") << QList<int>{} << QList<int>(10, 50) << 1 << 0;
    }
    /// Another copy of the game finishes its games too: the score is tested against the table
    /// as the file holds it when the game ends, and put in where it enters in what the file holds
    /// once the name is typed, the other copy's entries kept. A score pushed out by then is not
    /// written, and no error shows. The table shown is the file.
    void anotherCopyWritesTheTable()
    {
        QFETCH(QList<int>, before);
        QFETCH(QList<int>, meanwhile);
        QFETCH(int, boxRow);
        QFETCH(int, row);
        const QString file = dir->filePath(QStringLiteral("Record.dat"));
        if (!before.isEmpty())
            writeTableOfNames(before);
        setBoard(*w, {"12", "11"});
        int shownRow = 0;
        onNextModal([&](QWidget *modal) {
            auto *leaders = qobject_cast<TRecFrm *>(modal);
            QVERIFY(leaders);
            shownRow = (leaders->NameEd->y() + 17) / 25;
            if (!meanwhile.isEmpty())
                writeTableOfNames(meanwhile);
            leaders->NameEd->insert(QStringLiteral("Маша"));
            QTest::keyClick(leaders->NameEd, Qt::Key_Return);
        });
        click(1, 20);
        QVERIFY(w->Game.GameOver);
        QCOMPARE(shownRow, boxRow);
        QVERIFY(!QApplication::activeModalWidget());

        QList<int> others = meanwhile.isEmpty() ? before : meanwhile;
        store::RecordTable expected = tableOfNames(others);
        if (row > 0) {
            store::insertScore(expected, row, 9);
            expected[size_t(row - 1)].setName("Маша");
        }
        QCOMPARE(readFile(file), QByteArray::fromStdString(store::serializeRecords(expected)));
        QCOMPARE(QByteArray::fromStdString(store::serializeRecords(w->Records)), readFile(file));
    }

    /// The leader-table command shows the file as it is when the window opens.
    void leaderWindowReadsTheFile()
    {
        writeTableOfNames({30, 20, 10});
        store::RecordTable shown{};
        onNextModal([&](QWidget *modal) {
            QVERIFY(qobject_cast<TRecFrm *>(modal));
            shown = w->Records; // what the window paints
            QTest::mouseClick(modal, Qt::LeftButton, {}, QPoint(100, 250));
        });
        w->RecordsMI->trigger();
        QCOMPARE(QByteArray::fromStdString(store::serializeRecords(shown)),
                 QByteArray::fromStdString(store::serializeRecords(tableOfNames({30, 20, 10}))));
    }

    /// A lock left by a copy that was killed while it saved is taken over at once.
    void staleLockIsTakenOver()
    {
        const QString file = dir->filePath(QStringLiteral("Record.dat"));
        QProcess holder;
        QVERIFY2(holdLock(holder, file), "the other copy never took the lock");
        holder.kill();
        QVERIFY(holder.waitForFinished(WaitMs));
        QVERIFY(QFile::exists(file + QStringLiteral(".lock")));

        setBoard(*w, {"12", "11"});
        answerLeaders(QStringLiteral("Маша"));
        click(1, 20);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(QString::fromStdString(w->Records[0].name()), QStringLiteral("Маша"));
        QCOMPARE(readFile(file), QByteArray::fromStdString(store::serializeRecords(w->Records)));
        QVERIFY(!QFile::exists(file + QStringLiteral(".lock")));
    }

    /// A copy that keeps the table locked is waited for a few seconds; then the usual error box
    /// shows, nothing is written, and the game stays over. The new entry stays in the table shown,
    /// and goes into the file with the next score written.
    void lockOfARunningCopy()
    {
        const QString file = dir->filePath(QStringLiteral("Record.dat"));
        QProcess holder;
        QVERIFY2(holdLock(holder, file), "the other copy never took the lock");
        setBoard(*w, {"12", "11"});
        QString error;
        onNextModal([&error](QWidget *modal) {
            auto *leaders = qobject_cast<TRecFrm *>(modal);
            QVERIFY(leaders);
            leaders->NameEd->insert(QStringLiteral("Маша"));
            onNextModal([&error](QWidget *next) {
                auto *box = qobject_cast<QMessageBox *>(next);
                QVERIFY(box);
                QCOMPARE(box->icon(), QMessageBox::Critical);
                error = box->text();
                box->accept();
            });
            QTest::keyClick(leaders->NameEd, Qt::Key_Return);
        });
        click(1, 20);
        QVERIFY(w->Game.GameOver);
        QCOMPARE(error,
                 QStringLiteral("Unable to write to ") + QFileInfo(file).absoluteFilePath()
                     + QStringLiteral(": Resource temporarily unavailable"));
        QVERIFY(!QFile::exists(file));
        QCOMPARE(QString::fromStdString(w->Records[0].name()), QStringLiteral("Маша"));

        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(WaitMs));
        store::RecordTable shown{};
        onNextModal([&](QWidget *modal) {
            shown = w->Records;
            QTest::mouseClick(modal, Qt::LeftButton, {}, QPoint(100, 250));
        });
        w->RecordsMI->trigger();
        QCOMPARE(QString::fromStdString(shown[0].name()), QStringLiteral("Маша"));

        w->NewGame->trigger(); // the next game, of 4 points
        setBoard(*w, {"11"});
        answerLeaders(QStringLiteral("Петя"));
        click(1, 20);
        QCOMPARE(QString::fromStdString(w->Records[0].name()), QStringLiteral("Маша"));
        QCOMPARE(QString::fromStdString(w->Records[1].name()), QStringLiteral("Петя"));
        QCOMPARE(readFile(file), QByteArray::fromStdString(store::serializeRecords(w->Records)));
    }

    /// Esc closes the window and writes the settings; a restart reads them back.
    void escWritesSettings()
    {
        w->SoundMI->trigger();
        w->move(300, 200);
        w->Scheme.Colors[0] = 0x00123456;
        w->Scheme.Colors[3] = display::clBtnHighlight; // a system colour survives as itself
        QTest::keyClick(w.get(), Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        const QString ini = dir->filePath(QStringLiteral("Grimzy.ini"));
        QVERIFY(QFile::exists(ini));
        w.reset();
        start();
        QVERIFY(!w->SoundMI->isChecked());
        QVERIFY(w->AnimMI->isChecked());
        QVERIFY(!w->KonturMI->isChecked());
        QCOMPARE(w->pos(), QPoint(300, 200));
        QCOMPARE(w->Scheme.Colors[0], display::Color(0x00123456));
        QCOMPARE(w->Scheme.Colors[3], display::clBtnHighlight);
        QCOMPARE(w->Scheme.LightColors[3], display::LightColor(display::clBtnHighlight));
        // Cubes of colour 3 now draw in the button-highlight colour, white.
        int whiteCubes = 0;
        for (int c = 1; c <= 30; ++c)
            for (int r = 1; r <= 20; ++r)
                if (w->Game.Board(c, r) == 3) {
                    QCOMPARE(pixel(*w, (c - 1) * 20 + 10, (r - 1) * 20 + 10), qRgb(255, 255, 255));
                    ++whiteCubes;
                }
        QVERIFY(whiteCubes > 0);
    }

    /// A game that may not write beside itself reads the files shipped there until the player
    /// has files of their own, and writes only the player's, making their folders.
    void playersFilesOverShippedOnes()
    {
        // The shipped files, as a portable game leaves them: sound off, a position, a table.
        const QString shipped = dir->filePath(QStringLiteral("shipped"));
        QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("shipped")));
        w.reset();
        startWith(store::FilePlaces::beside(files::toPath(shipped)));
        w->SoundMI->trigger();
        w->move(300, 200);
        QTest::keyClick(w.get(), Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        store::RecordTable table{};
        store::resetRecords(table);
        table[0].setName("Админ");
        table[0].Points = 50;
        saveTable(shipped + QStringLiteral("/Record.dat"), table);
        const QByteArray shippedIni = readFile(shipped + QStringLiteral("/Grimzy.ini"));
        const QByteArray shippedTable = readFile(shipped + QStringLiteral("/Record.dat"));

        const QString ownIni = dir->filePath(QStringLiteral("config/grimzy/Grimzy.ini"));
        const QString ownTable = dir->filePath(QStringLiteral("data/grimzy/Record.dat"));
        const store::FilePlaces places{
            {files::toPath(ownIni), files::toPath(shipped + QStringLiteral("/Grimzy.ini"))},
            {files::toPath(ownTable), files::toPath(shipped + QStringLiteral("/Record.dat"))}};
        w.reset();
        startWith(places);
        QVERIFY(!w->SoundMI->isChecked());
        QCOMPARE(w->pos(), QPoint(300, 200));
        QCOMPARE(QString::fromStdString(w->Records[0].name()), QStringLiteral("Админ"));

        setBoard(*w, {"12", "11"});
        answerLeaders(QStringLiteral("Маша"));
        click(1, 20);
        QVERIFY(w->Game.GameOver);
        store::RecordTable written{};
        store::parseRecords(readFile(ownTable).toStdString(), written);
        QCOMPARE(readFile(ownTable).size(), 280);
        QCOMPARE(QString::fromStdString(written[0].name()), QStringLiteral("Админ"));
        QCOMPARE(QString::fromStdString(written[1].name()), QStringLiteral("Маша"));
        QCOMPARE(written[1].Points, 9);

        w->SoundMI->trigger();
        QVERIFY(w->close());
        QVERIFY(QFile::exists(ownIni));
        QCOMPARE(readFile(shipped + QStringLiteral("/Grimzy.ini")), shippedIni);
        QCOMPARE(readFile(shipped + QStringLiteral("/Record.dat")), shippedTable);
        // From now on the player's own files count, whatever the shipped ones say.
        w.reset();
        startWith(places);
        QVERIFY(w->SoundMI->isChecked());
        QCOMPARE(QString::fromStdString(w->Records[1].name()), QStringLiteral("Маша"));
    }

    /// Something other than a file in the settings file's place reads as no settings file.
    void folderInPlaceOfSettingsFile()
    {
        w.reset();
        QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("Grimzy.ini")));
        start();
        QCOMPARE(w->pos(), QPoint(240, 110));
        QVERIFY(w->AnimMI->isChecked());
        QVERIFY(!w->KonturMI->isChecked());
        QVERIFY(w->SoundMI->isChecked());
    }

    /// A settings file that cannot be written keeps the window open and says why.
    void failedSettingsWriteKeepsWindowOpen()
    {
        // A folder where the settings file should be: it can be neither replaced nor written.
        QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("Grimzy.ini")));
        QString text;
        onNextModal([&text](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            QCOMPARE(box->icon(), QMessageBox::Critical);
            text = box->text();
            box->accept();
        });
        w->close();
        QVERIFY(w->isVisible());
        QVERIFY(text.startsWith(QStringLiteral("Unable to write to ")));
        QVERIFY(text.endsWith(QStringLiteral("Grimzy.ini")));
    }

    /// After the colour dialog's Ok every cell is drawn plain and shown; the game itself is untouched.
    void colourDialogRedrawsPlain()
    {
        setBoard(*w, {"33", "11", "22"});
        hover(1, 19);
        QCOMPARE(lookOf(*w, 1, 19), Look::Sunken);
        const game::Grid marks = w->Game.Marks;
        onNextModal([](QWidget *modal) {
            auto *dialog = qobject_cast<TColorFrm *>(modal);
            QVERIFY(dialog);
            QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        });
        w->ColoMI->trigger();
        QCOMPARE(cue.plays, 2);
        for (int c = 1; c <= 2; ++c)
            for (int r = 18; r <= 20; ++r)
                QCOMPARE(lookOf(*w, c, r), Look::Raised);
        QCOMPARE(w->Game.GroupSize, 2);
        QVERIFY(w->Game.Marks == marks);
        QCOMPARE(w->board()->grab().toImage().convertToFormat(QImage::Format_RGB32),
                 w->BoardBmp.convertToFormat(QImage::Format_RGB32));
    }

    /// Cancelling the colour dialog leaves the scheme and the image alone.
    void colourDialogCancel()
    {
        const display::ColorScheme scheme = w->Scheme;
        const QImage image = w->BoardBmp.copy(); // a snapshot: BoardBmp shows the board's live pixels
        onNextModal([](QWidget *modal) {
            auto *dialog = qobject_cast<TColorFrm *>(modal);
            QVERIFY(dialog);
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        });
        w->ColoMI->trigger();
        QVERIFY(w->Scheme == scheme);
        QCOMPARE(w->BoardBmp, image);
        QCOMPARE(cue.plays, 2);
    }

    /// The About box closes on a click, with a cue on each side; with sound off, silently.
    void aboutBox()
    {
        for (const bool sound : {true, false}) {
            w->SoundMI->setChecked(sound);
            cue.plays = 0;
            onNextModal([](QWidget *modal) {
                QVERIFY(qobject_cast<TAboutFrm *>(modal));
                QTest::mouseClick(modal, Qt::LeftButton, {}, QPoint(150, 70));
            });
            w->AboutMI->trigger();
            QVERIFY(!QApplication::activeModalWidget());
            QCOMPARE(cue.plays, sound ? 2 : 0);
        }
    }

    /// The leader-table command shows the window without the name box, with a cue on each side.
    void recordsCommand()
    {
        onNextModal([](QWidget *modal) {
            auto *leaders = qobject_cast<TRecFrm *>(modal);
            QVERIFY(leaders);
            QVERIFY(!leaders->NameEd->isVisible());
            QTest::mouseClick(leaders, Qt::LeftButton, {}, QPoint(100, 250));
        });
        w->RecordsMI->trigger();
        QCOMPARE(cue.plays, 2);
    }

    void keyboardPlacement_data()
    {
        QTest::addColumn<QString>("pointer"); // away, board or menu
        QTest::addColumn<QPoint>("at"); // where on the board, for "board"
        QTest::addColumn<int>("arrow");
        QTest::addColumn<game::Cell>("placed");
        QTest::newRow("pointer away, Left") << "away" << QPoint() << int(Qt::Key_Left) << game::Cell{1, 20};
        QTest::newRow("pointer away, Down") << "away" << QPoint() << int(Qt::Key_Down) << game::Cell{1, 20};
        QTest::newRow("pointer on the menu bar, Up")
            << "menu" << QPoint() << int(Qt::Key_Up) << game::Cell{1, 20};
        QTest::newRow("pointer on (17, 5), Right")
            << "board" << centre(17, 5) << int(Qt::Key_Right) << game::Cell{17, 5};
        QTest::newRow("pointer on the bottom-right pixel, Right")
            << "board" << QPoint(599, 399) << int(Qt::Key_Right) << game::Cell{30, 20};
        QTest::newRow("pointer on a border line, Up")
            << "board" << QPoint(40, 100) << int(Qt::Key_Up) << game::Cell{2, 5};
    }
    /// The first arrow only places the keyboard's cell: under the pointer over the board, else at
    /// (1, 20). There it does what a pointer move onto the cell does; the next arrow moves it.
    void keyboardPlacement()
    {
        QFETCH(QString, pointer);
        QFETCH(QPoint, at);
        QFETCH(int, arrow);
        QFETCH(game::Cell, placed);
        w->Game.Board.fill(1); // one group over the whole board, so every cell shows what searched
        w->Game.Marks.fill(0);
        w->redrawBoard();
        if (pointer == "board")
            moveTo(at);
        else if (pointer == "menu")
            QCursor::setPos(w->menuBar()->mapToGlobal(w->menuBar()->rect().center()));
        const QImage before = w->BoardBmp.copy(); // a snapshot: BoardBmp shows the board's live pixels
        key(Qt::Key(arrow));
        QVERIFY(w->keyboardCell().inUse());
        QCOMPARE(w->keyboardCell().cell(), placed);
        QCOMPARE(w->Game.GroupSize, 600);
        QCOMPARE(lookOf(*w, placed.col, placed.row), Look::Sunken);
        if (pointer == "board") {
            // The pointer had found the group already: nothing new to draw or say.
            QCOMPARE(w->BoardBmp, before);
        } else {
            QCOMPARE(w->hint(), QStringLiteral("360000"));
            QVERIFY(w->hintLabel()->isVisible());
        }
        // The next arrow moves it one cell, or keeps it at the edge.
        key(Qt::Key(arrow));
        game::Cell next = placed;
        if (arrow == Qt::Key_Left)
            next.col = std::max(1, next.col - 1);
        else if (arrow == Qt::Key_Right)
            next.col = std::min(game::Cols, next.col + 1);
        else if (arrow == Qt::Key_Up)
            next.row = std::max(1, next.row - 1);
        else
            next.row = std::min(game::Rows, next.row + 1);
        QCOMPARE(w->keyboardCell().cell(), next);
    }

    void keyboardArrival_data()
    {
        QTest::addColumn<game::Cell>("from");
        QTest::addColumn<int>("arrow");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("redraws");
        // Rows 18 to 20: a group of three 1s, three 3s down column 4, a pair of 2s at the bottom,
        // lone cubes between and nothing from column 5 on.
        QTest::newRow("onto another group") << game::Cell{3, 20} << int(Qt::Key_Left) << "4" << true;
        QTest::newRow("onto a group from an empty cell")
            << game::Cell{5, 19} << int(Qt::Key_Left) << "9" << true;
        QTest::newRow("within the group") << game::Cell{1, 20} << int(Qt::Key_Right) << "4" << false;
        QTest::newRow("onto a lone cube") << game::Cell{2, 20} << int(Qt::Key_Right) << "" << true;
        QTest::newRow("onto an empty cell") << game::Cell{4, 20} << int(Qt::Key_Right) << "" << true;
        QTest::newRow("from a lone cube onto a lone cube")
            << game::Cell{3, 19} << int(Qt::Key_Down) << "" << false;
        QTest::newRow("against the left edge") << game::Cell{1, 18} << int(Qt::Key_Left) << "9" << false;
        QTest::newRow("against the bottom edge") << game::Cell{2, 20} << int(Qt::Key_Down) << "4" << false;
    }
    /// An arrow onto a cell does exactly what a pointer move onto it does, the tooltip shown
    /// below the keyboard's cell instead of beside the pointer.
    void keyboardArrival()
    {
        QFETCH(game::Cell, from);
        QFETCH(int, arrow);
        QFETCH(QString, hint);
        QFETCH(bool, redraws);
        const std::vector<const char *> rows = {"1123", "1453", "2243"};
        setBoard(*w, rows);
        keysTo(from);
        const QImage before = w->BoardBmp.copy(); // a snapshot: BoardBmp shows the board's live pixels
        key(Qt::Key(arrow));
        const game::Cell to = w->keyboardCell().cell();
        QCOMPARE(w->hint(), hint);
        QCOMPARE(w->BoardBmp != before, redraws);
        const HintLabel *label = w->hintLabel();
        if (redraws) {
            QCOMPARE(label->isVisible(), !hint.isEmpty());
            if (!hint.isEmpty()) {
                QCOMPARE(label->text(), hint);
                QVERIFY(label->remainingMs() > 1600); // shown afresh, for its whole time
                // Beside the keyboard's cell: near it, never over it.
                QVERIFY(!label->geometry().intersects(cellOnScreen(to)));
                // (The offscreen platform gives even a tooltip a two-pixel frame.)
                QVERIFY(label->geometry().adjusted(-6, -6, 6, 6).intersects(cellOnScreen(to)));
            }
        }
        QCOMPARE(screen(), imageWithMark());
        const QImage image = w->BoardBmp.copy(); // a snapshot: BoardBmp shows the board's live pixels
        const game::Grid marks = w->Game.Marks;
        const int size = w->Game.GroupSize;

        // The pointer, from the same cell onto the same one, leaves exactly the same state.
        setBoard(*w, rows);
        hover(from.col, from.row);
        hover(to.col, to.row);
        QCOMPARE(w->BoardBmp, image);
        QVERIFY(w->Game.Marks == marks);
        QCOMPARE(w->Game.GroupSize, size);
        QCOMPARE(w->hint(), hint);
    }

    /// The keyboard's tooltip goes by itself after its time, like the pointer's.
    void keyboardHintGoesByItself()
    {
        setBoard(*w, {"11"});
        key(Qt::Key_Left);
        QVERIFY(w->hintLabel()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!w->hintLabel()->isVisible(), 4000);
        QCOMPARE(w->hint(), QStringLiteral("4"));
    }

    void playKeys_data()
    {
        QTest::addColumn<int>("playKey");
        QTest::addColumn<bool>("keypad");
        QTest::newRow("Return") << int(Qt::Key_Return) << false;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << true;
        QTest::newRow("Space") << int(Qt::Key_Space) << false;
    }
    /// Each play key plays the keyboard's group as a click on its cell would; the group that
    /// settles under the cell is found at once, so the same key plays on without an arrow.
    void playKeys()
    {
        QFETCH(int, playKey);
        QFETCH(bool, keypad);
        const auto play = [&] { key(Qt::Key(playKey), keypad ? Qt::KeypadModifier : Qt::NoModifier); };
        setBoard(*w, {"2...", "1123", "2213"});
        key(Qt::Key_Left); // placed at (1, 20), on the pair of 2s
        QCOMPARE(w->hint(), QStringLiteral("4"));
        play();
        QCOMPARE(w->Game.Score, 4);
        QCOMPARE(w->windowTitle(), QStringLiteral("Гримзы 30x20 (Очки:4)"));
        QCOMPARE(cue.plays, 1);
        QCOMPARE(int(w->Game.DownCol), 1);
        QCOMPARE(int(w->Game.DownRow), 20);
        // Settled: 2 over 1 in column 1, 1 in column 2. The three 1s along row 20 are under the cell.
        QCOMPARE(int(w->Game.Board(1, 19)), 2);
        QCOMPARE(w->Game.GroupSize, 3);
        QCOMPARE(w->hint(), QStringLiteral("9"));
        QVERIFY(w->hintLabel()->isVisible());
        for (int c = 1; c <= 3; ++c)
            QCOMPARE(lookOf(*w, c, 20), Look::Sunken);
        QCOMPARE(w->keyboardCell().cell(), (game::Cell{1, 20}));
        QCOMPARE(screen(), imageWithMark());
        play();
        QCOMPARE(w->Game.Score, 13);
        QCOMPARE(cue.plays, 2);
        QCOMPARE(screen(), imageWithMark());
    }

    void playKeyPlaysNothing_data()
    {
        QTest::addColumn<game::Cell>("at");
        QTest::addColumn<bool>("over");
        QTest::newRow("lone cube") << game::Cell{3, 19} << false;
        QTest::newRow("empty cell") << game::Cell{5, 20} << false;
        QTest::newRow("group, game over") << game::Cell{1, 20} << true;
    }
    /// The play keys play nothing where a click would play nothing.
    void playKeyPlaysNothing()
    {
        QFETCH(game::Cell, at);
        QFETCH(bool, over);
        setBoard(*w, {"2...", "1123", "2213"});
        keysTo(at);
        w->Game.GameOver = over;
        const QImage image = w->BoardBmp.copy(); // a snapshot: BoardBmp shows the board's live pixels
        key(Qt::Key_Return);
        key(Qt::Key_Enter, Qt::KeypadModifier);
        key(Qt::Key_Space);
        QCOMPARE(w->Game.Score, 0);
        QCOMPARE(cue.plays, 0);
        QCOMPARE(w->BoardBmp, image);
        QCOMPARE(w->keyboardCell().cell(), at);
    }

    /// Keys that arrive while the board settles wait for it and then act on the settled board.
    void keysDuringTheSettlingWaitForIt()
    {
        setBoard(*w, {"3.", "22", "11"});
        key(Qt::Key_Left);
        cue.onPlay = [this] {
            QCoreApplication::postEvent(w.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier));
            QCoreApplication::postEvent(w.get(),
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
        };
        key(Qt::Key_Return); // the 1s go; the 2s fall to row 20 and the 3 to row 19
        cue.onPlay = nullptr;
        QCOMPARE(w->Game.Score, 4);
        QCoreApplication::sendPostedEvents(w.get(), QEvent::KeyPress);
        // The 1s went, not the 2s that an early Up would have found.
        QCOMPARE(int(w->Game.Board(1, 20)), 2);
        QCOMPARE(int(w->Game.Board(2, 20)), 2);
        // Up from (1, 20) found the 3 alone at (1, 19): Return played nothing.
        QCOMPARE(w->keyboardCell().cell(), (game::Cell{1, 19}));
        QCOMPARE(int(w->Game.Board(1, 19)), 3);
        QCOMPARE(w->Game.Score, 4);
        QCOMPARE(cue.plays, 1);
    }

    /// The mark is a dotted square inside the keyboard's cell, on the screen only, in a colour
    /// of its own; it follows the cell.
    void keyboardMark()
    {
        setBoard(*w, {"12", "11"});
        QCOMPARE(screen(), w->BoardBmp.convertToFormat(QImage::Format_RGB32));
        key(Qt::Key_Right); // placed at (1, 20)
        const QImage shown = screen();
        QVERIFY(shown != w->BoardBmp.convertToFormat(QImage::Format_RGB32));
        QCOMPARE(shown, imageWithMark());
        // Only pixels inside the cell differ, and none of its edges or the middle of its face.
        const QRect cell = display::toQRect(display::cellRect(1, 20));
        const QRgb mark = display::toQColor(display::markColor(w->Scheme, 1)).rgb();
        int marked = 0;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 600; ++x)
                if (shown.pixel(x, y) != pixel(*w, x, y)) {
                    QVERIFY(cell.adjusted(2, 2, -2, -2).contains(x, y));
                    QVERIFY(!cell.adjusted(3, 3, -3, -3).contains(x, y));
                    QCOMPARE(shown.pixel(x, y), mark);
                    ++marked;
                }
        QCOMPARE(marked, 30); // every other pixel of the 60 on the square
        for (const QRgb around : {rgbOf(w->Scheme.Colors[1]), rgbOf(w->Scheme.LightColors[1]),
                                  rgbOf(display::clWindowFrame), rgbOf(w->Scheme.Colors[0])})
            QVERIFY(mark != around);
        key(Qt::Key_Right);
        QCOMPARE(w->keyboardCell().cell(), (game::Cell{2, 20}));
        QCOMPARE(screen(), imageWithMark()); // and gone from (1, 20)
    }

    void keyboardUseEnds_data()
    {
        QTest::addColumn<QString>("by");
        QTest::newRow("pointer move") << "pointer";
        QTest::newRow("F5") << "F5";
        QTest::newRow("leader table") << "leaders";
        QTest::newRow("About box") << "about";
        QTest::newRow("colour dialog") << "colours";
        QTest::newRow("game over message") << "message";
        QTest::newRow("leader table name entry") << "entry";
    }
    /// The pointer moving over the board, a new game and any modal window end keyboard use: the
    /// mark goes, and the next arrow places the cell afresh.
    void keyboardUseEnds()
    {
        QFETCH(QString, by);
        if (by == "message")
            writeTableOfPoints(1000);
        setBoard(*w, {"3", "4", "11"});
        keysTo({1, 18});
        QVERIFY(w->keyboardCell().inUse());
        bool markGoneWhileOpen = false;
        const auto whileOpen = [&](QWidget *modal) {
            markGoneWhileOpen
                = !w->keyboardCell().inUse() && screen() == w->BoardBmp.convertToFormat(QImage::Format_RGB32);
            auto *leaders = qobject_cast<TRecFrm *>(modal);
            if (leaders && leaders->NameEd->isVisible())
                QTest::keyClick(leaders->NameEd, Qt::Key_Return);
            else if (leaders)
                QTest::mouseClick(leaders, Qt::LeftButton, {}, QPoint(100, 250));
            else if (auto *dialog = qobject_cast<TColorFrm *>(modal))
                QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
            else if (auto *box = qobject_cast<QMessageBox *>(modal))
                box->accept();
            else
                QTest::mouseClick(modal, Qt::LeftButton, {}, QPoint(150, 70));
        };
        if (by == "pointer") {
            hover(3, 20);
            QCOMPARE(w->Game.GroupSize, 0);
        } else if (by == "F5") {
            key(Qt::Key_F5);
        } else {
            onNextModal(whileOpen);
            if (by == "leaders")
                w->RecordsMI->trigger();
            else if (by == "about")
                w->AboutMI->trigger();
            else if (by == "colours")
                w->ColoMI->trigger();
            else {
                keysTo({1, 20}); // the last pair: the game ends
                key(Qt::Key_Return);
                QVERIFY(w->Game.GameOver);
            }
            QVERIFY(markGoneWhileOpen);
        }
        QVERIFY(!w->keyboardCell().inUse());
        QCOMPARE(screen(), w->BoardBmp.convertToFormat(QImage::Format_RGB32));
        // Placed afresh: under the pointer when it is over the board, else at (1, 20).
        key(Qt::Key_Up);
        QCOMPARE(w->keyboardCell().cell(), (by == "pointer" ? game::Cell{3, 20} : game::Cell{1, 20}));
    }

    /// A press on the board with no pointer move since keyboard play plays the group under the
    /// pointer, not the keyboard's group elsewhere.
    void pressAfterKeysPlaysUnderThePointer()
    {
        setBoard(*w, {"22.33", "11.44"});
        hover(1, 20);
        key(Qt::Key_Right); // placed under the pointer, on the 1s
        for (int i = 0; i < 3; ++i)
            key(Qt::Key_Right); // onto the 4s
        QCOMPARE(w->hint(), QStringLiteral("4"));
        QCOMPARE(w->Game.SelColor, uint8_t(4));
        QTest::mouseClick(w->board(), Qt::LeftButton, {}, centre(1, 20));
        QVERIFY(!w->keyboardCell().inUse());
        QCOMPARE(w->Game.Score, 4);
        QCOMPARE(int(w->Game.Board(1, 20)), 2); // the 1s went, the 2s fell
        QCOMPARE(int(w->Game.Board(3, 20)), 4); // and the 4s are still there
    }

    /// Played with the pointer alone, nothing is new: no mark, no keyboard state, and keys that
    /// are not the game's, or play keys with no keyboard cell, change nothing.
    void pointerPlayerSeesNothingNew()
    {
        setBoard(*w, {"1123", "1453", "2243"});
        const auto unchanged = [&] {
            QVERIFY(!w->keyboardCell().inUse());
            QCOMPARE(screen(), w->BoardBmp.convertToFormat(QImage::Format_RGB32));
        };
        hover(1, 18);
        unchanged();
        const QImage image = w->BoardBmp.copy(); // a snapshot: BoardBmp shows the board's live pixels
        const game::Grid marks = w->Game.Marks;
        const QPoint label = w->hintLabel()->pos();
        const std::pair<Qt::Key, Qt::KeyboardModifiers> others[] = {
            {Qt::Key_Return, Qt::NoModifier},    {Qt::Key_Space, Qt::NoModifier},
            {Qt::Key_Enter, Qt::KeypadModifier}, {Qt::Key_Left, Qt::ShiftModifier},
            {Qt::Key_Up, Qt::ControlModifier},   {Qt::Key_A, Qt::NoModifier},
            {Qt::Key_Tab, Qt::NoModifier},       {Qt::Key_Home, Qt::NoModifier},
        };
        for (const auto &[k, modifiers] : others)
            key(k, modifiers);
        unchanged();
        QCOMPARE(w->BoardBmp, image);
        QVERIFY(w->Game.Marks == marks);
        QCOMPARE(w->hint(), QStringLiteral("9"));
        QCOMPARE(w->hintLabel()->pos(), label);
        QCOMPARE(w->Game.Score, 0);
        click(4, 19);
        unchanged();
        QCOMPARE(w->Game.Score, 9);
        hover(1, 19);
        unchanged();
    }
};

QTEST_MAIN(MainWinTest)
#include "MainWinTest.moc"

// Soak: thousands of whole random games through the main window's own mouse handlers,
// with the rules' invariants checked after every move.
#include "MainWin.h"

#include "QtDisplay.h"
#include "SoundCue.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <random>

namespace {

struct SilentCue final : SoundCue
{
    int plays = 0;
    void play() override { ++plays; }
};

QString boardText(const game::Game &g)
{
    QString text;
    for (int r = 1; r <= game::Rows; ++r) {
        for (int c = 1; c <= game::Cols; ++c)
            text += g.Board(c, r) ? QChar('0' + g.Board(c, r)) : QChar('.');
        text += '\n';
    }
    return text;
}

// Empty when the state holds; otherwise what is wrong.
QString invariantBreach(const game::Game &g, int32_t expectedScore)
{
    int marked = 0;
    bool columnEmptySeen = false;
    for (int c = 1; c <= game::Cols; ++c) {
        bool cubeSeen = false;
        for (int r = 1; r <= game::Rows; ++r) {
            const uint8_t v = g.Board(c, r);
            if (v > 5)
                return QStringLiteral("cell value %1 at %2,%3").arg(v).arg(c).arg(r);
            if (g.Marks(c, r) > 1)
                return QStringLiteral("mark %1 at %2,%3").arg(g.Marks(c, r)).arg(c).arg(r);
            marked += g.Marks(c, r);
            if (v)
                cubeSeen = true;
            else if (cubeSeen)
                return QStringLiteral("gap under a cube at %1,%2").arg(c).arg(r);
        }
        if (!cubeSeen)
            columnEmptySeen = true;
        else if (columnEmptySeen)
            return QStringLiteral("empty column left of column %1").arg(c);
    }
    if (marked != g.GroupSize)
        return QStringLiteral("%1 marks but GroupSize %2").arg(marked).arg(g.GroupSize);
    if (g.Score != expectedScore)
        return QStringLiteral("score %1, expected %2").arg(g.Score).arg(expectedScore);
    return {};
}

// The cells whose group holds two or more cubes.
std::vector<display::CellPos> playableCells(const game::Game &g)
{
    std::vector<display::CellPos> cells;
    for (int c = 1; c <= game::Cols; ++c)
        for (int r = 1; r <= game::Rows; ++r) {
            const uint8_t v = g.Board(c, r);
            if (v
                && ((c > 1 && g.Board(c - 1, r) == v) || (c < game::Cols && g.Board(c + 1, r) == v)
                    || (r > 1 && g.Board(c, r - 1) == v) || (r < game::Rows && g.Board(c, r + 1) == v)))
                cells.push_back({c, r});
        }
    return cells;
}

} // namespace

class SoakTest : public QObject
{
    Q_OBJECT

private slots:
    /// Random whole games to the end: every move keeps the board settled and the score exact.
    void randomGames()
    {
        const int games = 2000;
        const auto seed = std::random_device{}();
        qInfo("soak seed %u, %d games", seed, games);
        std::mt19937 rng(seed);

        QTemporaryDir dir;
        TMainFrm w(dir.path());
        SilentCue cue;
        w.setSoundCue(&cue);
        // Every 25th game settles with smooth animation: paced, but without waiting for a display.
        w.setFrameWait([] { });
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        // Every game ends in a modal window (name entry or the game-over message): close it.
        int modalsClosed = 0;
        QTimer closer;
        closer.setInterval(0);
        connect(&closer, &QTimer::timeout, [&] {
            if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                modal->accept();
                ++modalsClosed;
            }
        });
        closer.start();

        long moves = 0;
        for (int n = 0; n < games; ++n) {
            w.AnimMI->setChecked(n % 25 == 0);
            w.KonturMI->setChecked(n % 2 == 1);
            w.NewGameClick();
            int32_t expected = 0;
            while (!w.Game.GameOver) {
                const auto cells = playableCells(w.Game);
                QVERIFY2(
                    !cells.empty(),
                    qPrintable(QStringLiteral("seed %1, game %2: no move but not over\n").arg(seed).arg(n)
                               + boardText(w.Game)));
                const auto cell = cells[std::uniform_int_distribution<size_t>(0, cells.size() - 1)(rng)];
                const QPoint at = display::toQRect(display::cellRect(cell.col, cell.row)).topLeft()
                    + QPoint(1 + int(rng() % 20), 1 + int(rng() % 20)); // right and bottom lines too
                // Now and then wander over an empty corner or press the wrong button first.
                if (rng() % 8 == 0) {
                    w.FormMouseMove(599, 0);
                    w.FormMouseDown(Qt::RightButton, at.x(), at.y());
                    w.FormMouseUp(Qt::RightButton, at.x(), at.y());
                }
                w.FormMouseMove(at.x(), at.y());
                const int32_t size = w.Game.GroupSize;
                QVERIFY2(size >= 2,
                         qPrintable(QStringLiteral("seed %1: hover found %2 at %3,%4")
                                        .arg(seed)
                                        .arg(size)
                                        .arg(cell.col)
                                        .arg(cell.row)));
                w.FormMouseDown(Qt::LeftButton, at.x(), at.y());
                w.FormMouseUp(Qt::LeftButton, at.x(), at.y());
                expected += size * size;
                ++moves;
                const QString breach = invariantBreach(w.Game, expected);
                QVERIFY2(breach.isEmpty(),
                         qPrintable(QStringLiteral("seed %1, game %2, move %3: %4\n")
                                        .arg(seed)
                                        .arg(n)
                                        .arg(moves)
                                        .arg(breach)
                                    + boardText(w.Game)));
            }
            QVERIFY(playableCells(w.Game).empty());
        }
        closer.stop();
        QCOMPARE(modalsClosed, games);
        // One cue per move, two more for each game that entered the leader table.
        QVERIFY(cue.plays >= moves && (cue.plays - moves) % 2 == 0);
        qInfo("%ld moves in %d games", moves, games);
    }
};

QTEST_MAIN(SoakTest)
#include "SoakTest.moc"

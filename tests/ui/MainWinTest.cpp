// The main window driven by real mouse and key events on the offscreen platform.
#include "MainWin.h"

#include "AboutWin.h"
#include "CellPainter.h"
#include "ColorWin.h"
#include "HintLabel.h"
#include "RecWin.h"
#include "SoundCue.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

using display::resolveColor;

namespace {

struct CountingCue final : SoundCue
{
    int plays = 0;
    void play() override { ++plays; }
};

// Puts literal rows on the board ('.' empty, '1'..'5' cubes), bottom-aligned and left-aligned,
// everything else empty, and shows it.
void setBoard(TMainFrm &w, const std::vector<const char *> &rows)
{
    w.Game.Board.fill(0);
    w.Game.Marks.fill(0);
    w.Game.GroupSize = 0;
    w.Game.GameOver = false;
    const int top = game::Rows - int(rows.size()) + 1;
    for (int i = 0; i < int(rows.size()); ++i)
        for (int c = 0; rows[i][c]; ++c)
            w.Game.Board(c + 1, top + i) = rows[i][c] == '.' ? 0 : uint8_t(rows[i][c] - '0');
    w.redrawBoard();
}

QPoint centre(int col, int row)
{
    return display::cellRect(col, row).center();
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
    const QRect r = display::cellRect(col, row);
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

    void start()
    {
        w = std::make_unique<TMainFrm>(dir->path());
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

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        cue.plays = 0;
        start();
    }
    void cleanup()
    {
        if (w)
            w->setSoundCue(nullptr);
        w.reset();
        dir.reset();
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
        const QImage before = w->BoardBmp;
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
        QCOMPARE(w->Records[0].name(), QStringLiteral("Маша"));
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
        for (auto &record : w->Records)
            record.Points = 1000;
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
        QVERIFY(!QFile::exists(dir->filePath(QStringLiteral("Record.dat"))));
        QCOMPARE(cue.plays, 1);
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
        const QImage image = w->BoardBmp;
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
};

QTEST_MAIN(MainWinTest)
#include "MainWinTest.moc"

// The main window on a desktop that enlarges windows by a whole factor, on the offscreen platform:
// the board reaches the screen in whole squares, the pointer finds its cell at every device pixel
// and the settings keep device pixels. The factor comes from the environment (see CMakeLists.txt),
// as a player's desktop gives it.
#include "MainWin.h"

#include "AboutWin.h"
#include "AppIcon.h"
#include "BoardRows.h"
#include "ColorWin.h"
#include "FramePlace.h"
#include "QtDisplay.h"
#include "RecWin.h"
#include "SoundCue.h"
#include "WholeScale.h"

#include <QAccessible>
#include <QBackingStore>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <QtGui/qpa/qplatformbackingstore.h>
#include <QtGui/qpa/qplatformwindow.h>
#include <QtGui/qpa/qwindowsysteminterface.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

struct SilentCue final : SoundCue
{
    void play() override { }
};

// The board's pixel under device pixel `d` at factor `s`: the image's pixels are s × s squares.
int imagePixel(int d, int s)
{
    return d / s;
}

QByteArray iniPosition(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray position;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith("X=") || trimmed.startsWith("Y="))
            position += trimmed + ' ';
    }
    return position.trimmed();
}

} // namespace

class MainWinScaleTest : public QObject
{
    Q_OBJECT

public:
    // As the game's own start does, before the application object exists.
    static void initMain() { scale::useWholeFactors(); }

private:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TMainFrm> w;
    SilentCue cue;
    int s = 1;

    void start()
    {
        w = std::make_unique<TMainFrm>(dir->path());
        w->setSoundCue(&cue);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    // Where device pixel (dx, dy) of the board is in the window and on the screen, in device
    // pixels, as the window system reports pointer positions.
    QPointF inWindow(int dx, int dy) const
    {
        return QPointF(w->board()->mapTo(w.get(), QPoint(0, 0)) * s + QPoint(dx, dy));
    }
    QPointF onScreen(const QPointF &local) const
    {
        return QPointF(w->windowHandle()->handle()->mapToGlobal(QPoint(0, 0))) + local;
    }
    // A pointer event at device pixel (dx, dy) of the board, handed to the toolkit the way the
    // window system hands it over, in device pixels: the toolkit converts it to its own units
    // and finds the widget, as it does for the player's pointer. (The offscreen platform's own
    // pointer cannot stand on an odd device pixel.)
    void pointer(QEvent::Type type, int dx, int dy, Qt::MouseButton button = Qt::NoButton)
    {
        const QPointF local = inWindow(dx, dy);
        const Qt::MouseButtons held
            = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
            w->windowHandle(), local, onScreen(local), held, button, type);
    }
    // Read from the window's backing store: the offscreen platform's own screen grab clips an
    // enlarged window to its size in the toolkit's units.
    QImage screen() const
    {
        const QPoint at = w->board()->mapTo(w.get(), QPoint(0, 0)) * s;
        const QImage window = w->backingStore()->handle()->toImage();
        return window.copy(QRect(at, QSize(display::BoardWidth * s, display::BoardHeight * s)))
            .convertToFormat(QImage::Format_RGB32);
    }
    // Every device pixel of the screen is the board image's pixel of its s × s square.
    void compareWithImage(const QImage &shown)
    {
        QCOMPARE(shown.size(), QSize(display::BoardWidth * s, display::BoardHeight * s));
        const QImage image = w->BoardBmp.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) != image.pixel(imagePixel(x, s), imagePixel(y, s)))
                    QFAIL(qPrintable(QStringLiteral("device pixel %1,%2 is not image pixel %3,%4")
                                         .arg(x)
                                         .arg(y)
                                         .arg(imagePixel(x, s))
                                         .arg(imagePixel(y, s))));
    }

private slots:
    void initTestCase()
    {
        const int expected = qEnvironmentVariableIntValue("GRIMZY_TEST_SCALE");
        QVERIFY2(expected > 1, "GRIMZY_TEST_SCALE names the whole factor the environment should give");
        dir = std::make_unique<QTemporaryDir>();
        start();
        const qreal ratio = w->devicePixelRatio();
        QCOMPARE(ratio, qreal(expected));
        s = expected;
        w.reset();
    }
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        start();
    }
    void cleanup()
    {
        if (w)
            w->setSoundCue(nullptr);
        w.reset();
        dir.reset();
    }

    /// The whole board, then the part a hover presents, reach the screen as s × s squares of
    /// the image's pixels: sharp edges and whole-pixel bevels.
    void boardReachesTheScreenInSquares()
    {
        compareWithImage(screen());
        setBoard(*w, {"1123", "1453", "2243"});
        pointer(QEvent::MouseMove, 5 * s + s - 1, 350 * s);
        QCOMPARE(w->Game.GroupSize, 3);
        compareWithImage(screen());
        // Cell (1, 18) pressed: its dark edge reaches the screen s pixels wide.
        const QRgb frame = QColor(display::toQColor(display::clWindowFrame)).rgb();
        for (int d = 0; d < s; ++d)
            QCOMPARE(screen().pixel(d, 340 * s + s), frame);
    }

    /// Every device pixel across the board and down it finds the cell of its image pixel, a
    /// pixel on a border line going to the lower column or row: at s = 2 device pixels 40 and 41
    /// are image pixel 20, in column 1, 42 is in column 2, and 1198 and 1199 are in column 30.
    void everyDevicePixelFindsItsCell()
    {
        // Pairs of one colour next to pairs of another, along row 20 and up column 1 from it.
        std::vector<const char *> rows(game::Rows);
        for (int r = 1; r < game::Rows; ++r)
            rows[r - 1] = (game::Rows - r - 1) / 2 % 2 == 0 ? "2" : "3";
        rows.back() = "112233445511223344551122334455";
        setBoard(*w, rows);
        // The group searched holds the cell of the device pixel's image pixel, and so not the
        // cell across the border, which is of another group.
        auto check = [&](int dx, int dy) {
            pointer(QEvent::MouseMove, dx, dy);
            const auto cell = display::cellAt(imagePixel(dx, s), imagePixel(dy, s));
            return cell && w->Game.Marks(cell->col, cell->row) == 1
                && w->Game.SelColor == w->Game.Board(cell->col, cell->row);
        };
        const int middleOfRow20 = 390 * s + s - 1;
        for (int d = 0; d < display::BoardWidth * s; ++d)
            QVERIFY2(check(d, middleOfRow20), qPrintable(QStringLiteral("device pixel %1 across").arg(d)));
        // Up column 1 to the border line of row 20, whose pixels belong to row 19.
        const int middleOfColumn1 = 10 * s;
        for (int d = 0; d < (display::BoardHeight - display::CellSize + 1) * s; ++d)
            QVERIFY2(check(middleOfColumn1, d), qPrintable(QStringLiteral("device pixel %1 down").arg(d)));
    }

    void releaseOnDevicePixels_data()
    {
        QTest::addColumn<int>("releaseX"); // device pixel, in units of s: the same image pixel
        QTest::addColumn<int>("releaseOffset"); // plus this many device pixels
        QTest::addColumn<bool>("plays");
        // Pressed in cell (1, 20), image pixels 0..19; its closed square reaches image pixel 20.
        QTest::newRow("last device pixel of the cell") << 20 << -1 << true;
        QTest::newRow("first device pixel of the border line") << 20 << 0 << true;
        QTest::newRow("last device pixel of the border line") << 21 << -1 << true;
        QTest::newRow("first device pixel past it") << 21 << 0 << false;
    }
    /// A release in the closed square of the press cell plays, counted in device pixels.
    void releaseOnDevicePixels()
    {
        QFETCH(int, releaseX);
        QFETCH(int, releaseOffset);
        QFETCH(bool, plays);
        // Two groups side by side in row 20: three 1s, then a pair of 2s.
        setBoard(*w, {"11122"});
        pointer(QEvent::MouseMove, 10 * s, 390 * s);
        pointer(QEvent::MouseButtonPress, 10 * s, 390 * s, Qt::LeftButton);
        pointer(QEvent::MouseButtonRelease, releaseX * s + releaseOffset, 390 * s, Qt::LeftButton);
        QCOMPARE(w->Game.Score, plays ? 9 : 0);
    }

    /// Coming back into the window onto a device pixel finds that pixel's cell.
    void enteringFindsTheDevicePixelsCell()
    {
        setBoard(*w, {"12", "12"});
        QWindowSystemInterface::handleLeaveEvent<QWindowSystemInterface::SynchronousDelivery>(
            w->windowHandle());
        // Device pixel 20s + s - 1 is image pixel 20, on the border line of column 1: the pair
        // of 1s. Rounding would say 21, column 2, the pair of 2s.
        const QPointF local = inWindow(20 * s + s - 1, 390 * s);
        QWindowSystemInterface::handleEnterEvent<QWindowSystemInterface::SynchronousDelivery>(
            w->windowHandle(), local, onScreen(local));
        QCOMPARE(w->Game.GroupSize, 2);
        QCOMPARE(w->Game.SelColor, uint8_t(1));
    }

    /// The About box's icon is the picture of the title bars, each pixel a square.
    void aboutIconInSquares()
    {
        TAboutFrm about(w.get());
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        const QImage shown = about.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage icon = appIconImage().convertToFormat(QImage::Format_RGB32);
        const QPoint at = about.Image->pos() * s;
        for (int y = 0; y < icon.height() * s; ++y)
            for (int x = 0; x < icon.width() * s; ++x)
                QCOMPARE(shown.pixel(at + QPoint(x, y)), icon.pixel(x / s, y / s));
    }

    /// The thin frame a flat button of the colour dialog shows under the pointer is one pixel of
    /// the dialog wide, a square of device pixels each, on all four sides.
    void colourButtonFrameInSquares()
    {
        TColorFrm dialog(w->Scheme, w.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QWidget *button = dialog.swatchButton(1);
        const QPointF local(button->geometry().center() * s);
        const QPointF global = QPointF(dialog.windowHandle()->handle()->mapToGlobal(QPoint(0, 0))) + local;
        QWindowSystemInterface::handleEnterEvent<QWindowSystemInterface::SynchronousDelivery>(
            dialog.windowHandle(), local, global);
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
            dialog.windowHandle(), local, global, Qt::NoButton, Qt::NoButton, QEvent::MouseMove);
        QTRY_VERIFY(button->underMouse());
        const QImage shown = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb light = QColor(display::toQColor(display::clBtnHighlight)).rgb();
        const QRgb dark = QColor(display::toQColor(0x80000010)).rgb(); // the buttons' shaded side
        const QRect r = button->geometry();
        auto square = [&](int x, int y, QRgb colour) {
            for (int dy = 0; dy < s; ++dy)
                for (int dx = 0; dx < s; ++dx)
                    if (shown.pixel(x * s + dx, y * s + dy) != colour)
                        return false;
            return true;
        };
        for (int x = r.left() + 1; x < r.right(); ++x) {
            QVERIFY2(square(x, r.top(), light), qPrintable(QStringLiteral("top, at %1").arg(x)));
            QVERIFY2(square(x, r.bottom(), dark), qPrintable(QStringLiteral("bottom, at %1").arg(x)));
        }
        for (int y = r.top() + 1; y < r.bottom(); ++y) {
            QVERIFY2(square(r.left(), y, light), qPrintable(QStringLiteral("left, at %1").arg(y)));
            QVERIFY2(square(r.right(), y, dark), qPrintable(QStringLiteral("right, at %1").arg(y)));
        }
    }

    /// Assistive technology reads every place the game gives it in device pixels, as the window
    /// system reports the window: a magnifier following the keyboard's frame goes to the cube the
    /// frame stands on. Each device pixel of a cell finds that cell, a border line the lower one.
    void accessiblePlacesInDevicePixels()
    {
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(w.get());
        QCOMPARE(window->rect(), w->windowHandle()->handle()->geometry());
        QAccessibleInterface *board = QAccessible::queryAccessibleInterface(w->board());
        const QPoint boardAt = onScreen(inWindow(0, 0)).toPoint();
        QCOMPARE(board->rect(), QRect(boardAt, QSize(display::BoardWidth * s, display::BoardHeight * s)));
        const int side = display::CellSize * s;
        for (const game::Cell c :
             {game::Cell{1, 1}, game::Cell{30, 20}, game::Cell{7, 13}, game::Cell{1, 20}}) {
            QAccessibleInterface *cell = board->tableInterface()->cellAt(c.row - 1, c.col - 1);
            const QPoint at = boardAt + QPoint((c.col - 1) * side, (c.row - 1) * side);
            QCOMPARE(cell->rect(), QRect(at, QSize(side, side)));
            // From the first device pixel past its top and left lines, which belong to the cells
            // above and to the left, to the last of its own bottom and right lines, where the
            // board has them.
            QList<QPoint> inside{at + QPoint(s, s), at + QPoint(side - 1, side - 1)};
            if (c.col < game::Cols && c.row < game::Rows)
                inside << at + QPoint(side + s - 1, side + s - 1);
            for (const QPoint &p : inside)
                QCOMPARE(board->childAt(p.x(), p.y()), cell);
            if (c.col < game::Cols) {
                QAccessibleInterface *next = board->tableInterface()->cellAt(c.row - 1, c.col);
                QCOMPARE(board->childAt(at.x() + side + s, at.y() + s), next);
            }
        }

        // The leader window's rows, each where it is painted.
        w->RecFrm->hideNameBox();
        w->RecFrm->show();
        QVERIFY(QTest::qWaitForWindowExposed(w->RecFrm));
        const QPoint recAt = w->RecFrm->windowHandle()->handle()->mapToGlobal(QPoint(0, 0));
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(w->RecFrm)->child(0);
        for (int row = 1; row <= 10; ++row) {
            const QRect painted = w->RecFrm->rowRect(row);
            QCOMPARE(list->child(row - 1)->rect(), QRect(recAt + painted.topLeft() * s, painted.size() * s));
        }
        w->RecFrm->hide();

        // The colour dialog's buttons, where the keyboard goes in that dialog.
        TColorFrm dialog(w->Scheme, w.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QPoint dialogAt = dialog.windowHandle()->handle()->mapToGlobal(QPoint(0, 0));
        QCOMPARE(QAccessible::queryAccessibleInterface(&dialog)->rect(), QRect(dialogAt, dialog.size() * s));
        for (QWidget *button : {dialog.swatchButton(0), dialog.swatchButton(5), dialog.cancelButton()}) {
            const QRect r = button->geometry();
            QCOMPARE(QAccessible::queryAccessibleInterface(button)->rect(),
                     QRect(dialogAt + r.topLeft() * s, r.size() * s));
        }
    }

    /// The settings keep the frame's corner in device pixels, odd ones too: where the file put
    /// the window, and where it was moved to since.
    void positionStaysInDevicePixels()
    {
        w.reset();
        const QString ini = dir->filePath(QStringLiteral("Grimzy.ini"));
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[\xcf\xee\xe7\xe8\xf6\xe8\xff]\r\nX=123\r\nY=45\r\n"); // [Позиция]
        file.close();
        start();
        QCOMPARE(frame::framePosition(w.get()), QPoint(123, 45));
        QPlatformWindow *native = w->windowHandle()->handle();
        QCOMPARE(native->geometry().topLeft(),
                 QPoint(123, 45) + QPoint(native->frameMargins().left(), native->frameMargins().top()));
        QTest::keyClick(w.get(), Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        QCOMPARE(iniPosition(ini), QByteArray("X=123 Y=45"));

        // Moved to another odd device position, as a window manager would after a drag.
        start();
        native = w->windowHandle()->handle();
        native->setGeometry(QRect(QPoint(301, 203), native->geometry().size()));
        QTRY_COMPARE(frame::framePosition(w.get()), QPoint(301, 203));
        QTest::keyClick(w.get(), Qt::Key_Escape);
        QCOMPARE(iniPosition(ini), QByteArray("X=301 Y=203"));
    }
};

QTEST_MAIN(MainWinScaleTest)
#include "MainWinScaleTest.moc"

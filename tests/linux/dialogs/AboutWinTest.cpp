// The About box: its layout, its icon, and that a click anywhere on it closes it.
#include "AboutWin.h"

#include "AppIcon.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

// Checks the About box, TAboutFrm, in size, window flags, position, drawn colours, closing by
// mouse and keyboard, and the text it gives to assistive technology. Each test builds its own box,
// so no state passes from one to the next. A slot ending in _data supplies rows, and the slot of
// the same name without that ending runs once per row. Tests that send input open the box and wait
// for its window first, because the events go to the native window handle.
class AboutWinTest : public QObject
{
    Q_OBJECT
private slots:
    void frame();
    void centredOnTheScreenNotOverItsOwner();
    void labels_data();
    void labels();
    void imageShowsTheApplicationIcon();
    void clickCloses_data();
    void clickCloses();
    void otherButtonsDoNotClose();
    void keysClose_data();
    void keysClose();
    void readByAScreenReader();
};

namespace {

// Every name other than the three labels gives the icon, so a row for a further control needs its
// own branch here.
QLabel *control(TAboutFrm &box, const QString &name)
{
    if (name == "Label1")
        return box.Label1;
    if (name == "Label3")
        return box.Label3;
    if (name == "Label4")
        return box.Label4;
    return box.Image;
}

// Whether every lit pixel of `area` in `image` has the hue of `color` (a pure mix of its channels).
bool inkHasHue(const QImage &image, const QRect &area, const QColor &color, int *lit)
{
    *lit = 0;
    // QRect's bottom() and right() are the last row and column inside it, hence <= in both loops.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel == Qt::black)
                continue;
            ++*lit;
            // Smoothed text on black is the label's colour at partial strength, so the strongest
            // channel gives the strength and the others must follow it. For yellow (255, 255, 0),
            // a pixel (128, 128, 0) has level 128 and passes, while (128, 100, 0) fails on green.
            const int level = std::max({pixel.red(), pixel.green(), pixel.blue()});
            const auto channel = [&](int full) { return full ? level : 0; };
            if (pixel.red() != channel(color.red()) || pixel.green() != channel(color.green())
                || pixel.blue() != channel(color.blue()))
                return false;
        }
    }
    return true;
}

} // namespace

void AboutWinTest::frame()
{
    TAboutFrm box;
    QCOMPARE(box.windowTitle(), QStringLiteral("О программе"));
    QCOMPARE(box.size(), QSize(200, 78));
    QCOMPARE(box.minimumSize(), box.maximumSize());
    const Qt::WindowFlags flags = box.windowFlags();
    // Window types share bits, so the whole masked value is compared; testing the Tool bits alone
    // would also be non-zero for a plain dialog.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY(!(flags & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint)));
    QCOMPARE(box.cursor().shape(), Qt::PointingHandCursor);
    // A child with no cursor of its own reports its parent's, so this holds whether the cursor is
    // set on the child or only on the box.
    for (QWidget *child : {static_cast<QWidget *>(box.Label1), static_cast<QWidget *>(box.Label3),
                           static_cast<QWidget *>(box.Label4), static_cast<QWidget *>(box.Image)})
        QCOMPARE(child->cursor().shape(), Qt::PointingHandCursor);

    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The frame includes the title bar, whose size is known only once the window is up, so this
    // check follows the wait.
    QCOMPARE(box.frameGeometry().center(), area.center());
    box.close();
}

// The owner is the main window, which may stand anywhere; the box still opens mid-screen.
void AboutWinTest::centredOnTheScreenNotOverItsOwner()
{
    QWidget owner;
    // The owner's centre is near (159, 119), away from the middle of an ordinary screen, so a box
    // centred on its owner would fail below.
    owner.setGeometry(10, 20, 300, 200);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    TAboutFrm box(&owner);
    // open() returns at once, whereas exec() would block the test until the box closed.
    box.open();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(box.frameGeometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());
    box.close();
}

void AboutWinTest::labels_data()
{
    // The column names and types must match the QFETCH lines in labels().
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("topLeft");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("pixelSize");
    QTest::newRow("title") << "Label1" << QPoint(73, 8) << QColor(0, 255, 255) << 13;
    QTest::newRow("first credit") << "Label3" << QPoint(58, 33) << QColor(255, 255, 0) << 11;
    QTest::newRow("second credit") << "Label4" << QPoint(72, 53) << QColor(255, 255, 0) << 11;
}

// Each label sits at its place, fits inside the box, and draws its text in its colour on black.
void AboutWinTest::labels()
{
    QFETCH(QString, name);
    QFETCH(QPoint, topLeft);
    QFETCH(QColor, color);
    QFETCH(int, pixelSize);
    TAboutFrm box;
    QLabel *label = control(box, name);
    QCOMPARE(label->pos(), topLeft);
    QVERIFY(!label->text().isEmpty());
    QCOMPARE(label->font().pixelSize(), pixelSize);
    // right() is the last column covered, so in a box 200 wide a label may reach column 199 but
    // not 200.
    QVERIFY2(label->geometry().right() < box.width(), qPrintable(label->text()));
    QVERIFY(label->geometry().bottom() < box.height());

    const QImage image = box.grab().toImage();
    int lit = 0;
    QVERIFY(inkHasHue(image, label->geometry(), color, &lit));
    // inkHasHue() also accepts an area that is wholly black, so this is what proves that text was
    // drawn.
    QVERIFY(lit > 0);
}

void AboutWinTest::imageShowsTheApplicationIcon()
{
    TAboutFrm box;
    QCOMPARE(box.Label1->text(), QStringLiteral("Игра \"Гримзы\""));
    QCOMPARE(box.Image->geometry(), QRect(5, 5, 32, 32));
    // Images of different formats compare unequal, so both sides are converted to one format
    // first.
    const QImage shown = box.grab().toImage().copy(5, 5, 32, 32).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown, appIconImage().convertToFormat(QImage::Format_RGB32));
}

void AboutWinTest::clickCloses_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("title") << "Label1";
    QTest::newRow("first credit") << "Label3";
    QTest::newRow("second credit") << "Label4";
    QTest::newRow("icon") << "Image";
    QTest::newRow("bare window") << "";
}

// Clicks go in through the window, so they land on whatever control lies under the point.
void AboutWinTest::clickCloses()
{
    QFETCH(QString, target);
    TAboutFrm box;
    box.open();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // The point (20, 65) lies below the icon, which ends at row 36, and left of the labels, which
    // start at column 58 or beyond.
    const QPoint point = target.isEmpty() ? QPoint(20, 65) : control(box, target)->geometry().center();
    // Proves that the click will land on the intended control, or on no child at all for the bare
    // window.
    QCOMPARE(box.childAt(point), target.isEmpty() ? nullptr : control(box, target));
    QTest::mouseClick(box.windowHandle(), Qt::LeftButton, {}, point);
    QVERIFY(!box.isVisible());
    QCOMPARE(box.result(), int(QDialog::Rejected));
}

void AboutWinTest::otherButtonsDoNotClose()
{
    TAboutFrm box;
    box.open();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QTest::mouseClick(box.windowHandle(), Qt::RightButton, {}, QPoint(20, 65));
    QTest::mouseClick(box.windowHandle(), Qt::RightButton, {}, box.Label1->geometry().center());
    QVERIFY(box.isVisible());
    box.close();
}

void AboutWinTest::keysClose_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Esc") << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << true;
    QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << true;
    // The keypad's Enter is a different key code from Return and arrives with the keypad modifier.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << true;
    QTest::newRow("Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << true;
    QTest::newRow("a letter") << int(Qt::Key_A) << Qt::KeyboardModifiers() << false;
    QTest::newRow("an arrow") << int(Qt::Key_Down) << Qt::KeyboardModifiers() << false;
    QTest::newRow("Tab") << int(Qt::Key_Tab) << Qt::KeyboardModifiers() << false;
}

// Keys reach the box through its window, as the keyboard's do; those that close it end it as a
// click does.
void AboutWinTest::keysClose()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, closes);
    TAboutFrm box;
    box.open();
    // Key presses go to the active window's focus, so being exposed is not enough here.
    QVERIFY(QTest::qWaitForWindowActive(&box));
    QTest::keyClick(box.windowHandle(), Qt::Key(key), modifiers);
    QCOMPARE(box.isVisible(), !closes);
    if (closes)
        QCOMPARE(box.result(), int(QDialog::Rejected));
    box.close();
}

// A screen reader finds the box's text in its labels and, for one that reads the window alone,
// in the window's description; the icon is named.
void AboutWinTest::readByAScreenReader()
{
    TAboutFrm box;
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&box);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("О программе"));
    QCOMPARE(window->text(QAccessible::Description),
             QStringLiteral("Игра \"Гримзы\". Игра-головоломка. Версия 1.0"));
    QStringList texts;
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface *child = window->child(i);
        // Children with another role stay out of the list, which is then compared for number and
        // order as well as wording.
        if (child->role() == QAccessible::StaticText)
            texts << child->text(QAccessible::Name);
    }
    QCOMPARE(texts,
             (QStringList{QStringLiteral("Игра \"Гримзы\""), QStringLiteral("Игра-головоломка"),
                          QStringLiteral("Версия 1.0")}));
    QCOMPARE(QAccessible::queryAccessibleInterface(box.Image)->text(QAccessible::Name),
             QStringLiteral("Значок игры"));
}

QTEST_MAIN(AboutWinTest)
#include "AboutWinTest.moc"

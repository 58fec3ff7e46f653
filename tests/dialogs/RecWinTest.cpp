// The leader window: where the table is painted, where the name box goes, and what closes it.
#include "RecWin.h"

#include "Look.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

using store::RecordTable;

// Checks the leader window from outside, through its grabbed pixels, simulated keys and clicks,
// and its accessibility tree. Qt Test runs the private slots; one ending in _data fills a table of
// cases first, and the slot it is named after then runs once per case, reading the values with
// QFETCH. Each test builds its own record table and window, so no state passes between tests.
// Tests that send input place or hide the name box, open the window and wait for it to be exposed
// before the first event.
class RecWinTest : public QObject
{
    Q_OBJECT
private slots:
    void frameAndNameBoxAsMade();
    void paintsTheTable_data();
    void paintsTheTable();
    void nameBoxPlace_data();
    void nameBoxPlace();
    void nameBoxTakesTwentyCharacters();
    void focusGoesToTheVisibleNameBox();
    void keysThatClose_data();
    void keysThatClose();
    void otherKeysDoNotClose();
    void clickOnClientAreaCloses_data();
    void clickOnClientAreaCloses();
    void clickInsideNameBoxDoesNotClose();
    void reopensAfterClosing();
    void readAsAList();
};

struct Entry
{
    QString name;
    int points;
};
// Lets a QVariant hold an Entry, which the QList<Entry> test column relies on. The macro has to
// stand at global scope, so Entry lives outside the unnamed namespace below.
Q_DECLARE_METATYPE(Entry)

namespace {

// Rows past the end of the list keep what resetRecords gave them, so tableOf({}) is the freshly
// reset table. The list must not be longer than the table, because the loop indexes by the list's
// size.
RecordTable tableOf(const QList<Entry> &entries)
{
    RecordTable table;
    store::resetRecords(table);
    for (int i = 0; i < entries.size(); ++i) {
        // toStdString encodes as UTF-8, and the paint test decodes with fromStdString, so Cyrillic
        // names survive the round trip.
        table[i].setName(entries[i].name.toStdString());
        table[i].Points = entries[i].points;
    }
    return table;
}

// The smallest rectangle holding every pixel of `area` that is not black; empty when all are.
QRect inkBox(const QImage &image, const QRect &area)
{
    // A default QRect is null, and uniting a null rectangle with a pixel gives just that pixel, so
    // the first inked pixel starts the box. Without any ink it stays null and isEmpty() holds.
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixelColor(x, y) != Qt::black)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// Left edge of the text in the number, name and score columns. Together with ColumnEnd, which is
// exclusive, it gives column widths of 30, 110 and 52 pixels.
constexpr int TextLeft[] = {10, 40, 150};
constexpr int ColumnEnd[] = {40, 150, 202};

// Rows count from 1 and are 25 pixels apart: row 1 starts at y = 10, row 10 at y = 235.
int rowTop(int row)
{
    return 25 * row - 15;
}

// Clicks through the window, so a point over the name box lands on the box.
void clickAt(TRecFrm &window, const QPoint &point, Qt::MouseButton button = Qt::LeftButton)
{
    // windowHandle() is null until the native window exists, so the window has to be shown before
    // this is called.
    QTest::mouseClick(window.windowHandle(), button, {}, point);
}

} // namespace

void RecWinTest::frameAndNameBoxAsMade()
{
    // Declared before the window, so it is destroyed after it; the window goes on reading the
    // table while it lives.
    RecordTable table = tableOf({});
    TRecFrm window(table);
    QCOMPARE(window.windowTitle(), QStringLiteral("Таблица лидеров"));
    QCOMPARE(window.size(), QSize(202, 260));
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    const Qt::WindowFlags flags = window.windowFlags();
    // The type is a multi-bit value: Qt::Tool contains the bits of Qt::Dialog and Qt::Popup.
    // Masking and comparing the whole value tells them apart, which testing single bits would not.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY(!(flags & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint)));
    QCOMPARE(window.cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(!window.windowIcon().isNull());

    QCOMPARE(window.NameEd->geometry(), QRect(30, 80, 100, 21));
    QCOMPARE(window.NameEd->maxLength(), 20);
    QCOMPARE(window.NameEd->font().pixelSize(), 11);
    // isHidden() reports the box's own state, while isVisible() would still be false here because
    // the window has not been shown yet.
    QVERIFY(!window.NameEd->isHidden());
    QCOMPARE(window.nextInFocusChain(), window.NameEd);

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.frameGeometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());
    window.close();
}

void RecWinTest::paintsTheTable_data()
{
    QTest::addColumn<QList<Entry>>("entries");
    QTest::newRow("defaults") << QList<Entry>{};
    // Ten entries, so every row of the reset table is replaced.
    QTest::newRow("names, an empty one and a negative score")
        << QList<Entry>{{"Анна", 900}, {"Bob", 400}, {"", 121},  {"Вера", 64},         {"W", 9},
                        {"ёж", 4},     {"Zed", 0},   {"Ян", -5}, {"Иван Петров", -77}, {"M", -1000}};
}

// Every number, name and score starts exactly where the text's top-left corner belongs, and
// nothing but yellow text lies on the black client area.
void RecWinTest::paintsTheTable()
{
    QFETCH(QList<Entry>, entries);
    RecordTable table = tableOf({});
    TRecFrm window(table);
    // grab() renders child widgets too, so a visible name box would add pixels that the scans
    // below reject.
    window.hideNameBox();
    // The window reads the table as it paints, so a table changed later still shows.
    table = tableOf(entries);
    const QImage image = window.grab().toImage();
    // Also establishes one image pixel per window pixel, which lets the code below use window
    // coordinates as image coordinates.
    QCOMPARE(image.size(), QSize(202, 260));

    const QFontMetrics metrics(look::sansFont(11));
    QRegion textBands;
    for (int n = 1; n <= 10; ++n) {
        const QString texts[] = {QString::number(n), QString::fromStdString(table[n - 1].name()),
                                 QString::number(table[n - 1].Points)};
        for (int column = 0; column < 3; ++column) {
            // The area starts 3 pixels above the text and is as tall as the row spacing, so
            // neighbouring rows meet without overlapping: row 1 covers y 7 to 31, row 2 starts at
            // 32.
            const QRect area(TextLeft[column], rowTop(n) - 3, ColumnEnd[column] - TextLeft[column], 25);
            const QRect ink = inkBox(image, area);
            const QString where = QStringLiteral("row %1 \"%2\"").arg(n).arg(texts[column]);
            // An empty name must leave its column black, and there are no glyph bounds to compare
            // it with.
            if (texts[column].isEmpty()) {
                QVERIFY2(ink.isEmpty(), qPrintable(where));
                continue;
            }
            // Tight glyph bounds relative to the pen position at (left, top + ascent).
            const QRect glyphs = metrics.tightBoundingRect(texts[column])
                                     .translated(TextLeft[column], rowTop(n) + metrics.ascent());
            QVERIFY2(!ink.isEmpty(), qPrintable(where));
            QVERIFY2(qAbs(ink.left() - glyphs.left()) <= 1, qPrintable(where));
            QVERIFY2(qAbs(ink.top() - glyphs.top()) <= 1, qPrintable(where));
            // Twice the tolerance of the edges, since the left and right sides may each be off by
            // one.
            QVERIFY2(qAbs(ink.width() - glyphs.width()) <= 2, qPrintable(where));
        }
        textBands += QRect(0, rowTop(n), 202, metrics.height());
    }

    // A second pass over the whole image finds ink that the column areas miss, such as pixels left
    // of x = 10 or below the last row.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel == Qt::black)
                continue;
            const QString where = QStringLiteral("pixel (%1, %2)").arg(x).arg(y);
            QVERIFY2(textBands.contains(QPoint(x, y)), qPrintable(where));
            // Smoothed glyph edges blend yellow with black into darker yellows, so the test asks
            // for equal red and green and no blue instead of one exact colour.
            QVERIFY2(pixel.red() == pixel.green() && pixel.blue() == 0, qPrintable(where));
        }
    }
}

void RecWinTest::nameBoxPlace_data()
{
    // The box starts 2 pixels above its row's text: row 5 has its text at 25 * 5 - 15 = 110 and
    // its box at 108.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("top");
    QTest::newRow("first") << 1 << 8;
    QTest::newRow("fifth") << 5 << 108;
    QTest::newRow("last") << 10 << 233;
}

void RecWinTest::nameBoxPlace()
{
    QFETCH(int, row);
    QFETCH(int, top);
    RecordTable table = tableOf({});
    TRecFrm window(table);
    window.hideNameBox();
    QVERIFY(window.NameEd->isHidden());
    // Text from an earlier showing, which placeNameBox must clear as it moves and shows the box.
    window.NameEd->setText(QStringLiteral("left over"));
    window.placeNameBox(row);
    QCOMPARE(window.NameEd->geometry(), QRect(30, top, 100, 21));
    QVERIFY(!window.NameEd->isHidden());
    QCOMPARE(window.typedName(), QString());
}

void RecWinTest::nameBoxTakesTwentyCharacters()
{
    RecordTable table = tableOf({});
    TRecFrm window(table);
    window.placeNameBox(2);
    // open() returns at once, so the test can go on to send events while the dialog is up.
    window.open();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Types 25 letters, a to y; the box keeps the first 20, ending at t.
    QTest::keyClicks(window.NameEd, QStringLiteral("abcdefghijklmnopqrstuvwxy"));
    QCOMPARE(window.typedName(), QStringLiteral("abcdefghijklmnopqrst"));
    window.close();
}

void RecWinTest::focusGoesToTheVisibleNameBox()
{
    RecordTable table = tableOf({});
    TRecFrm window(table);
    window.placeNameBox(4);
    window.open();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // focusWidget() names the child that holds focus within this window, so the check does not
    // depend on the window being the active one.
    QCOMPARE(window.focusWidget(), window.NameEd);
    window.close();

    window.hideNameBox();
    window.open();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.focusWidget() != window.NameEd);
    window.close();
}

void RecWinTest::keysThatClose_data()
{
    // Keys travel through the table as int and are cast back to Qt::Key when sent.
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier);
    QTest::newRow("Shift+Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier);
    QTest::newRow("Ctrl+Alt+Return") << int(Qt::Key_Return)
                                     << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier);
    QTest::newRow("Esc, taken as a click") << int(Qt::Key_Escape) << Qt::KeyboardModifiers();
}

// Enter ends the modal showing, and the typed name is there for the caller to take.
void RecWinTest::keysThatClose()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    RecordTable table = tableOf({});
    TRecFrm window(table);
    window.placeNameBox(1);
    window.open();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The spaces on both sides show that typedName() returns the text untrimmed.
    QTest::keyClicks(window.NameEd, QStringLiteral(" Vasya "));
    QTest::keyClick(window.NameEd, Qt::Key(key), modifiers);
    QVERIFY(!window.isVisible());
    // Holds for Esc as well, although a plain QDialog answers that key with Rejected.
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QCOMPARE(window.typedName(), QStringLiteral(" Vasya "));
}

void RecWinTest::otherKeysDoNotClose()
{
    RecordTable table = tableOf({});
    TRecFrm window(table);
    window.placeNameBox(1);
    window.open();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (Qt::Key key : {Qt::Key_A, Qt::Key_Space, Qt::Key_Tab, Qt::Key_Backspace, Qt::Key_F5, Qt::Key_Left})
        QTest::keyClick(window.NameEd, key);
    QVERIFY(window.isVisible());
    window.close();
}

void RecWinTest::clickOnClientAreaCloses_data()
{
    // With the box placed for row 1 it covers x 30 to 129 and y 8 to 28, so (29, 18) and (60, 29)
    // each miss it by one pixel. The last case lies inside the box's initial place, y 80 to 100,
    // where a hidden box must not catch the click.
    QTest::addColumn<bool>("nameBoxShown");
    QTest::addColumn<QPoint>("point");
    QTest::newRow("empty area, box shown") << true << QPoint(100, 250);
    QTest::newRow("on a number, box shown") << true << QPoint(12, 15);
    QTest::newRow("just left of the box") << true << QPoint(29, 18);
    QTest::newRow("just below the box") << true << QPoint(60, 29);
    QTest::newRow("top-left corner, box hidden") << false << QPoint(0, 0);
    QTest::newRow("where the box was made, box hidden") << false << QPoint(60, 90);
}

void RecWinTest::clickOnClientAreaCloses()
{
    QFETCH(bool, nameBoxShown);
    QFETCH(QPoint, point);
    RecordTable table = tableOf({});
    TRecFrm window(table);
    if (nameBoxShown)
        window.placeNameBox(1);
    else
        window.hideNameBox();
    window.open();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Confirms that the point lies on the window itself, so the clicks below do not land on a
    // child.
    QCOMPARE(window.childAt(point), nullptr);
    // The right button goes first because the left click hides the window.
    clickAt(window, point, Qt::RightButton);
    QVERIFY(window.isVisible());
    clickAt(window, point);
    QVERIFY(!window.isVisible());
    QCOMPARE(window.result(), int(QDialog::Accepted));
}

void RecWinTest::clickInsideNameBoxDoesNotClose()
{
    RecordTable table = tableOf({});
    TRecFrm window(table);
    window.placeNameBox(1);
    window.open();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect box = window.NameEd->geometry();
    // QRect's bottomRight() is the last pixel inside, here (129, 28), so the corners test the
    // box's outermost pixels.
    for (const QPoint &point : {box.center(), box.topLeft(), box.bottomRight()}) {
        QCOMPARE(window.childAt(point), window.NameEd);
        clickAt(window, point);
        QVERIFY(window.isVisible());
    }
    window.close();
}

// The window is made once and shown again and again; closing only hides it.
void RecWinTest::reopensAfterClosing()
{
    RecordTable table = tableOf({});
    TRecFrm window(table);
    // A QPointer turns null when its object is destroyed, so it reveals a close that deletes the
    // window.
    QPointer<TRecFrm> guard(&window);
    for (int showing = 0; showing < 3; ++showing) {
        window.placeNameBox(showing + 1);
        window.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Below the boxes of rows 1 to 3, the lowest of which ends at y = 78.
        clickAt(window, QPoint(150, 250));
        QVERIFY(!window.isVisible());
        QVERIFY(guard);
    }
}

/// A screen reader reads the ten rows as a list of place, name and points, each where it is
/// painted, and the name box as an editable text that says which place it is for.
void RecWinTest::readAsAList()
{
    RecordTable table
        = tableOf({{QStringLiteral("Иван"), 441}, {QString(), 49}, {QStringLiteral("Пётр"), 1}});
    // Row 4 gets points but keeps its reset name, so it must read as an empty place, while row 2,
    // whose name was set to an empty string, reads as nameless.
    table[3].Points = 22;
    TRecFrm window(table);
    window.placeNameBox(2);
    window.open();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QAccessibleInterface *dialog = QAccessible::queryAccessibleInterface(&window);
    QVERIFY(dialog);
    QCOMPARE(dialog->role(), QAccessible::Dialog);
    QCOMPARE(dialog->text(QAccessible::Name), QStringLiteral("Таблица лидеров"));
    QAccessibleInterface *list = dialog->child(0);
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->parent(), dialog);
    QCOMPARE(dialog->indexOfChild(list), 0);
    // The scores exercise the three Russian plural forms: 1 and 441 take "очко", 22 takes "очка",
    // 0 and 49 take "очков".
    const QStringList expected{
        QStringLiteral("1 место: Иван, 441 очко"), QStringLiteral("2 место: без имени, 49 очков"),
        QStringLiteral("3 место: Пётр, 1 очко"),   QStringLiteral("4 место: пусто, 22 очка"),
        QStringLiteral("5 место: пусто, 0 очков"), QStringLiteral("6 место: пусто, 0 очков"),
        QStringLiteral("7 место: пусто, 0 очков"), QStringLiteral("8 место: пусто, 0 очков"),
        QStringLiteral("9 место: пусто, 0 очков"), QStringLiteral("10 место: пусто, 0 очков"),
    };
    QCOMPARE(list->childCount(), 10);
    QStringList read;
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface *row = list->child(i);
        QCOMPARE(row->role(), QAccessible::ListItem);
        QCOMPARE(row->parent(), list);
        QCOMPARE(list->indexOfChild(row), i);
        // Asking again must give the same pointer, so the list has to keep its row interfaces and
        // not make new ones for each call.
        QCOMPARE(list->child(i), row);
        // Accessible rectangles are in screen coordinates, hence mapToGlobal. The point tested is
        // the top-left corner of the row's text, (10, 10) in the window for row 1.
        const QRect painted(window.mapToGlobal(QPoint(10, rowTop(i + 1))), QSize(182, 1));
        QVERIFY(row->rect().contains(painted.topLeft()));
        QCOMPARE(list->childAt(row->rect().center().x(), row->rect().center().y()), row);
        read << row->text(QAccessible::Name);
    }
    QCOMPARE(read, expected);

    QAccessibleInterface *box = QAccessible::queryAccessibleInterface(window.NameEd);
    QCOMPARE(box->parent(), dialog);
    QCOMPARE(dialog->child(dialog->indexOfChild(box)), box);
    QCOMPARE(box->role(), QAccessible::EditableText);
    QVERIFY(box->textInterface() && box->editableTextInterface());
    QCOMPARE(box->text(QAccessible::Name), QStringLiteral("Имя"));
    // The place comes from placeNameBox(2) and the points from that row of the table.
    QCOMPARE(box->text(QAccessible::Description),
             QStringLiteral("Новый рекорд: 2 место, 49 очков. Введите имя и нажмите Enter"));
    window.close();
}

// Supplies main() with a QApplication, which widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(RecWinTest)

#include "RecWinTest.moc"

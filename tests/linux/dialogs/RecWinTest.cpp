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
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <vector>

using store::RecordTable;

// Drives a TRecFrm through Qt Test and checks how it is painted, where its name box stands, which
// keys and clicks close it, and what a screen reader is told. Each test builds its own record
// table with tableOf and declares it before the window, because the window goes on reading that
// table and has to be destroyed first. The pixel checks rest on rowTop, TextLeft and ColumnEnd.
// press and clickAt send input through the native window, so the window must be open before they
// are called. The last test also gathers accessibility events in the file-wide list told.
class RecWinTest : public QObject
{
    Q_OBJECT
private slots:
    void frameAndNameBoxAsMade();
    // Qt Test runs a slot ending in _data first, then calls the slot of the same name without the
    // suffix once for each row it made, so the two have to be renamed together.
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
    void keysMoveThroughTheTable_data();
    void keysMoveThroughTheTable();
    void keysThatCloseTheTable_data();
    void keysThatCloseTheTable();
    void keyboardRowShowsOnceAKeyMoves();
    void rowsTakeTheFocusOneByOne();
};

struct Entry
{
    QString name;
    int points;
};
// Lets QVariant hold the type, which the QList<Entry> column in paintsTheTable_data needs.
Q_DECLARE_METATYPE(Entry)

namespace {

// Starts from a reset table and overwrites rows from the top: tableOf({}) is the default table,
// and two entries leave rows 3 to 10 at their defaults. The list must not be longer than the
// table.
RecordTable tableOf(const QList<Entry> &entries)
{
    RecordTable table;
    store::resetRecords(table);
    for (int i = 0; i < entries.size(); ++i) {
        table[i].setName(entries[i].name.toStdString());
        table[i].Points = entries[i].points;
    }
    return table;
}

// The smallest rectangle holding every pixel of `area` that is not black; empty when all are.
QRect inkBox(const QImage &image, const QRect &area)
{
    // A default QRect is null, and uniting null with another rectangle gives the other, so the
    // first lit pixel sets the box. Pixels (12, 14) and (15, 18) alone give a box 4 wide and 5
    // high.
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixelColor(x, y) != Qt::black)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// Left edge of the text in the place, name and score columns. ColumnEnd holds the first pixel past
// each column, which is the next column's text edge or, for the scores, the window's width.
constexpr int TextLeft[] = {10, 40, 150};
constexpr int ColumnEnd[] = {40, 150, 202};

// Top of the text in a row counted from 1: row 1 is at 10, row 2 at 35 and row 10 at 235.
int rowTop(int row)
{
    return 25 * row - 15;
}

// A key as the keyboard gives it: to the window, which hands it to whatever has the focus there.
void press(TRecFrm &window, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    // windowHandle() is null until the widget has a native window, so the window must have been
    // opened first.
    QTest::keyClick(window.windowHandle(), key, modifiers);
}

// Shown from the menu: no name box, and the table has the keyboard.
void openTable(TRecFrm &window)
{
    // Hidden first, so that open() finds no box to give the focus to.
    window.hideNameBox();
    window.open();
    // Waits for active, not just exposed, because the keys that follow need a window that has the
    // keyboard.
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

struct Told
{
    QAccessible::Event type;
    QString name;
    bool operator==(const Told &) const = default;
};
// Kept at file scope because the update handler is a plain function with no argument for a
// context. A test clears it before the steps it wants to check.
std::vector<Told> told;

// Copies the name as it reads at the moment of the event, since the text may change later. An
// event without an interface is kept with an empty name.
void record(QAccessibleEvent *event)
{
    QAccessibleInterface *iface = event->accessibleInterface();
    told.push_back({event->type(), iface ? iface->text(QAccessible::Name) : QString()});
}

// Picks the focus events out of told in order of arrival and keeps repeats, so a row announced
// twice running would show up as two names.
std::vector<QString> focused()
{
    std::vector<QString> names;
    for (const Told &t : told)
        if (t.type == QAccessible::Focus)
            names.push_back(t.name);
    return names;
}

// Clicks through the window, so a point over the name box lands on the box.
void clickAt(TRecFrm &window, const QPoint &point, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(window.windowHandle(), button, {}, point);
}

} // namespace

void RecWinTest::frameAndNameBoxAsMade()
{
    RecordTable table = tableOf({});
    TRecFrm window(table);
    QCOMPARE(window.windowTitle(), QStringLiteral("Таблица лидеров"));
    QCOMPARE(window.size(), QSize(202, 260));
    QCOMPARE(window.minimumSize(), window.maximumSize());
    const Qt::WindowFlags flags = window.windowFlags();
    // The mask cuts out the whole window type. Qt::Tool shares bits with Qt::Dialog and Qt::Popup,
    // so a plain flags & Qt::Tool would be non-zero for those too.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY(!(flags & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint)));
    QCOMPARE(window.cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(!window.windowIcon().isNull());

    // The place before placeNameBox is called, with the top at 80. nameBoxPlace expects the same
    // left edge and size and a new top.
    QCOMPARE(window.NameEd->geometry(), QRect(30, 80, 100, 21));
    QCOMPARE(window.NameEd->maxLength(), 20);
    QCOMPARE(window.NameEd->font().pixelSize(), 11);
    QVERIFY(!window.NameEd->isHidden());
    QCOMPARE(window.nextInFocusChain(), window.NameEd);

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The outer frame is centred, not the client area, and within the part of the screen that
    // panels leave available.
    QCOMPARE(window.frameGeometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());
    window.close();
}

void RecWinTest::paintsTheTable_data()
{
    QTest::addColumn<QList<Entry>>("entries");
    QTest::newRow("defaults") << QList<Entry>{};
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
    // grab() draws visible children too, and the box's pixels would upset the checks below.
    window.hideNameBox();
    // The window reads the table as it paints, so a table changed later still shows.
    table = tableOf(entries);
    const QImage image = window.grab().toImage();
    QCOMPARE(image.size(), QSize(202, 260));

    // Has to match the font the window paints with, because the expected glyph bounds are worked
    // out from it.
    const QFontMetrics metrics(look::sansFont(11));
    QRegion textBands;
    for (int n = 1; n <= 10; ++n) {
        const QString texts[] = {QString::number(n), QString::fromStdString(table[n - 1].name()),
                                 QString::number(table[n - 1].Points)};
        for (int column = 0; column < 3; ++column) {
            // The areas of neighbouring rows touch without overlapping: row 1 covers y 7 to 31 and
            // row 2 starts at 32. Starting 3 pixels above the text lets ink that sits too high be
            // noticed.
            const QRect area(TextLeft[column], rowTop(n) - 3, ColumnEnd[column] - TextLeft[column], 25);
            const QRect ink = inkBox(image, area);
            const QString where = QStringLiteral("row %1 \"%2\"").arg(n).arg(texts[column]);
            if (texts[column].isEmpty()) {
                // An empty name must leave its column black. It has no glyph bounds to compare, so
                // the loop moves on.
                QVERIFY2(ink.isEmpty(), qPrintable(where));
                continue;
            }
            // Tight glyph bounds relative to the pen position at (left, top + ascent).
            const QRect glyphs = metrics.tightBoundingRect(texts[column])
                                     .translated(TextLeft[column], rowTop(n) + metrics.ascent());
            QVERIFY2(!ink.isEmpty(), qPrintable(where));
            // One pixel of slack at the left and top allows for smoothed glyph edges; the width
            // may differ by two, one for either side.
            QVERIFY2(qAbs(ink.left() - glyphs.left()) <= 1, qPrintable(where));
            QVERIFY2(qAbs(ink.top() - glyphs.top()) <= 1, qPrintable(where));
            QVERIFY2(qAbs(ink.width() - glyphs.width()) <= 2, qPrintable(where));
        }
        // Full width and one line of text high, so that the pass below can find ink lying between
        // the rows.
        textBands += QRect(0, rowTop(n), 202, metrics.height());
    }

    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel == Qt::black)
                continue;
            const QString where = QStringLiteral("pixel (%1, %2)").arg(x).arg(y);
            QVERIFY2(textBands.contains(QPoint(x, y)), qPrintable(where));
            // Smoothed edges are darker yellows, so the check is for equal red and green with no
            // blue, not for one exact colour.
            QVERIFY2(pixel.red() == pixel.green() && pixel.blue() == 0, qPrintable(where));
        }
    }
}

void RecWinTest::nameBoxPlace_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("top");
    // The top is 25 * row - 17, two pixels above the row's text: 8 for row 1, 108 for row 5 and
    // 233 for row 10.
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
    // Text left from an earlier entry has to be gone after placeNameBox, which the empty
    // typedName() below shows.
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
    window.open();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // 25 letters go in one key at a time; the first twenty, a to t, stay and the rest are dropped.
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
    QCOMPARE(window.focusWidget(), window.NameEd);
    window.close();

    // The same window is used again, so focus left on the box by the first showing must not carry
    // over into the second.
    window.hideNameBox();
    window.open();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.focusWidget() != window.NameEd);
    window.close();
}

void RecWinTest::keysThatClose_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier);
    QTest::newRow("Shift+Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier);
    QTest::newRow("Ctrl+Alt+Return") << int(Qt::Key_Return)
                                     << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier);
    // QDialog by itself answers Esc with reject(), so the Accepted result expected in
    // keysThatClose shows that the window treats the key its own way.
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
    // The spaces at both ends check that typedName() gives the text untrimmed, even after the
    // window has closed.
    QTest::keyClicks(window.NameEd, QStringLiteral(" Vasya "));
    QTest::keyClick(window.NameEd, Qt::Key(key), modifiers);
    QVERIFY(!window.isVisible());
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
    QTest::addColumn<bool>("nameBoxShown");
    QTest::addColumn<QPoint>("point");
    QTest::newRow("empty area, box shown") << true << QPoint(100, 250);
    QTest::newRow("on a number, box shown") << true << QPoint(12, 15);
    // Placed for row 1, the box covers x 30 to 129 and y 8 to 28, so this point and the next lie
    // one pixel outside it.
    QTest::newRow("just left of the box") << true << QPoint(29, 18);
    QTest::newRow("just below the box") << true << QPoint(60, 29);
    QTest::newRow("top-left corner, box hidden") << false << QPoint(0, 0);
    // Inside the rectangle the box is made with, y 80 to 100: once hidden, the box must not
    // swallow the click.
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
    // childAt() skips hidden children, so null confirms that the click will land on the window
    // itself.
    QCOMPARE(window.childAt(point), nullptr);
    // The right button goes first because it must leave the window open for the left click that
    // follows.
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
    // bottomRight() of a QRect is the last pixel inside it, here (129, 28), so the box is tested
    // right up to its edges.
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
    // QPointer turns null once its object is destroyed, so this would catch a window that deletes
    // itself on closing.
    QPointer<TRecFrm> guard(&window);
    for (int showing = 0; showing < 3; ++showing) {
        window.placeNameBox(showing + 1);
        window.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The box ends at x 129, so this point is clear of it in all three showings.
        clickAt(window, QPoint(150, 250));
        QVERIFY(!window.isVisible());
        QVERIFY(guard);
    }
}

/// A screen reader reads the ten rows as a list of place, name and points, each where it is
/// painted, and the name box as an editable text that says which place it is for.
void RecWinTest::readAsAList()
{
    // Covers two sorts of missing name: a row given an empty name reads "без имени", while a row
    // left at its default reads "пусто". The scores cover the Russian plural forms: 441 and 1 take
    // "очко", 22 "очка", 49 and 0 "очков".
    RecordTable table
        = tableOf({{QStringLiteral("Иван"), 441}, {QString(), 49}, {QStringLiteral("Пётр"), 1}});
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
    // Parent, child and index have to agree in both directions, as a screen reader may walk the
    // tree either way.
    QCOMPARE(dialog->indexOfChild(list), 0);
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
        QCOMPARE(list->child(i), row);
        // Accessible rectangles are in screen coordinates, so the point where the row's text
        // begins is mapped from the window first.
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
    // The place and the points come from row 2, the row handed to placeNameBox.
    QCOMPARE(box->text(QAccessible::Description),
             QStringLiteral("Новый рекорд: 2 место, 49 очков. Введите имя и нажмите Enter"));
    window.close();
}

void RecWinTest::keysMoveThroughTheTable_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("row");
    using Keys = QList<int>;
    QTest::newRow("opened") << Keys{} << 1;
    QTest::newRow("Down") << Keys{Qt::Key_Down} << 2;
    // Parentheses give three copies of the key; braces would make a list of the number 3 and the
    // key.
    QTest::newRow("Down three times") << Keys(3, Qt::Key_Down) << 4;
    // Twelve steps down from row 1 would lead to 13, so the move has to stop at 10.
    QTest::newRow("Down stops at the last row") << Keys(12, Qt::Key_Down) << 10;
    QTest::newRow("Up stops at the first row") << Keys{Qt::Key_Down, Qt::Key_Up, Qt::Key_Up} << 1;
    QTest::newRow("End") << Keys{Qt::Key_End} << 10;
    QTest::newRow("End, Up") << Keys{Qt::Key_End, Qt::Key_Up} << 9;
    QTest::newRow("Page Down, Page Up") << Keys{Qt::Key_PageDown, Qt::Key_PageUp} << 1;
    QTest::newRow("Home") << Keys{Qt::Key_Down, Qt::Key_Down, Qt::Key_Home} << 1;
    QTest::newRow("other keys move nothing") << Keys{Qt::Key_Down, Qt::Key_Left, Qt::Key_Tab, Qt::Key_A} << 2;
}

// Opened from the menu the table has the keyboard, on the first row; Up and Down go through the
// ten rows, Home and End to either end. Each showing starts on the first row again.
void RecWinTest::keysMoveThroughTheTable()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, row);
    RecordTable table = tableOf({});
    TRecFrm window(table);
    for (int showing = 0; showing < 2; ++showing) {
        openTable(window);
        QCOMPARE(window.keyboardRow(), 1);
        for (int key : keys)
            press(window, Qt::Key(key));
        QVERIFY(window.isVisible());
        QCOMPARE(window.keyboardRow(), row);
        window.close();
        // Zero means that no row has the keyboard; rows count from 1.
        QCOMPARE(window.keyboardRow(), 0);
    }

    // Opened for a new entry, the name box keeps the keyboard and the arrows move no row.
    window.placeNameBox(3);
    window.open();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(window.focusWidget(), window.NameEd);
    for (int key : keys)
        press(window, Qt::Key(key));
    QCOMPARE(window.keyboardRow(), 0);
    // Tab is among the keys of one data row, so this also checks that it does not take the focus
    // off the box.
    QCOMPARE(window.focusWidget(), window.NameEd);
    window.close();
}

void RecWinTest::keysThatCloseTheTable_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Esc") << int(Qt::Key_Escape) << Qt::KeyboardModifiers();
    QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier);
}

void RecWinTest::keysThatCloseTheTable()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    RecordTable table = tableOf({});
    TRecFrm window(table);
    openTable(window);
    press(window, Qt::Key_Down);
    press(window, Qt::Key(key), modifiers);
    QVERIFY(!window.isVisible());
    QCOMPARE(window.result(), int(QDialog::Accepted));
}

// The keyboard's row shows nothing until a key moves in the table; then a dotted white frame
// stands around that row, and nothing else changes.
void RecWinTest::keyboardRowShowsOnceAKeyMoves()
{
    RecordTable table = tableOf({{QStringLiteral("Анна"), 900}, {QStringLiteral("Bob"), 400}});
    TRecFrm window(table);
    window.hideNameBox();
    const QImage plain = window.grab().toImage(); // never shown, never had the keyboard
    openTable(window);
    QCOMPARE(window.grab().toImage(), plain);
    // Down to row 3 and back to row 2, so a frame left behind on row 3 would show up below as a
    // change in the wrong place.
    press(window, Qt::Key_Down);
    press(window, Qt::Key_Down);
    press(window, Qt::Key_Up);
    const QImage marked = window.grab().toImage();
    // Three pixels left and right of the row, two above and below, a pixel less where a side
    // would be even: a dot in every corner.
    QRect frame = window.rowRect(2).adjusted(-3, -2, 3, 2);
    // Takes 1 off an even side and 0 off an odd one: 188 becomes 187, and 187 stays. With dots at
    // offsets 0, 2, 4 and so on, an odd side both starts and ends on a dot.
    frame.setSize(frame.size() - QSize(1 - frame.width() % 2, 1 - frame.height() % 2));
    QVERIFY(frame.top() > window.rowRect(1).bottom() && frame.bottom() < window.rowRect(3).top());
    int dots = 0;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            // In the rectangle, but not in the same rectangle shrunk by a pixel all round: that
            // leaves an outline one pixel thick.
            const bool onFrame = frame.contains(x, y) && !frame.adjusted(1, 1, -1, -1).contains(x, y);
            if (marked.pixelColor(x, y) == plain.pixelColor(x, y))
                continue;
            QVERIFY2(onFrame && marked.pixelColor(x, y) == Qt::white,
                     qPrintable(QStringLiteral("pixel (%1, %2)").arg(x).arg(y)));
            ++dots;
        }
    }
    // A side of odd width w carries (w + 1) / 2 dots, so the two long sides have w + 1 together:
    // 188 for a width of 187.
    QVERIFY(dots > frame.width()); // every other pixel of both long sides, at least
    for (const QPoint &corner : {frame.topLeft(), frame.topRight(), frame.bottomLeft(), frame.bottomRight()})
        QCOMPARE(marked.pixelColor(corner), QColor(Qt::white));
    // The pixel beside the corner stays black, which tells a dotted line from a solid one.
    QCOMPARE(marked.pixelColor(frame.topLeft() + QPoint(1, 0)), QColor(Qt::black));
    window.close();
}

/// A screen reader hears the first row as the table comes up and each row the keyboard moves
/// to; only that row says it has the focus. With the name box shown, the box has it instead.
void RecWinTest::rowsTakeTheFocusOneByOne()
{
    // Qt sends accessibility updates only while accessibility is active, which normally waits for
    // an assistive tool to ask, so the test switches it on itself.
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
    QAccessible::installUpdateHandler(record);
    RecordTable table = tableOf({{QStringLiteral("Иван"), 49}, {QStringLiteral("Пётр"), 12}});
    TRecFrm window(table);
    told.clear();
    openTable(window);
    // The focus may be reported a little after the window becomes active, so the comparison is
    // repeated until it holds or times out.
    QTRY_COMPARE(focused(), std::vector<QString>{QStringLiteral("1 место: Иван, 49 очков")});
    press(window, Qt::Key_Down);
    press(window, Qt::Key_Down);
    press(window, Qt::Key_Up);
    press(window, Qt::Key_Home);
    press(window, Qt::Key_Home); // stays: nothing new to tell
    QCOMPARE(focused(),
             (std::vector<QString>{
                 QStringLiteral("1 место: Иван, 49 очков"), QStringLiteral("2 место: Пётр, 12 очков"),
                 QStringLiteral("3 место: пусто, 0 очков"), QStringLiteral("2 место: Пётр, 12 очков"),
                 QStringLiteral("1 место: Иван, 49 очков")}));
    // From row 1 to row 2, which is child 1 of the list, as children count from 0.
    press(window, Qt::Key_Down);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&window)->child(0);
    QCOMPARE(list->focusChild(), list->child(1));
    QCOMPARE(QAccessible::queryAccessibleInterface(&window)->focusChild(), list->child(1));
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(list->child(i)->state().focusable, true);
        QCOMPARE(list->child(i)->state().focused, i == 1);
    }
    window.close();
    // Closing hides the window without destroying it, so list can still be asked, and its row must
    // have given up the focus.
    QVERIFY(!list->child(1)->state().focused);

    told.clear();
    window.placeNameBox(2);
    window.open();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    press(window, Qt::Key_Down);
    QCOMPARE(window.focusWidget(), window.NameEd);
    // Row names contain "место" and the box's name does not, so a focus event for a row is caught
    // here while one for the box is allowed.
    for (const QString &name : focused())
        QVERIFY2(!name.contains(QStringLiteral("место")), qPrintable(name));
    QVERIFY(!list->focusChild());
    window.close();
    // Takes record out again, so that later events are no longer added to told.
    QAccessible::installUpdateHandler(nullptr);
}

// Makes a main() that sets up the application and runs the private slots. The moc include after it
// is needed because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(RecWinTest)

#include "RecWinTest.moc"

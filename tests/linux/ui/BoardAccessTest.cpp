// The board as assistive technology reads it: a table of named cells, the keyboard's frame as the
// focus, and what a move changed. Events are recorded as the toolkit hands them to a screen reader.
#include "MainWin.h"

#include "BoardAccess.h"
#include "BoardRows.h"
#include "QtDisplay.h"

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <memory>
#include <vector>

Q_DECLARE_METATYPE(game::Cell)

namespace {

struct Told
{
    QAccessible::Event type;
    QObject *object;
    int child;
    bool operator==(const Told &) const = default;
};

std::vector<Told> told;
std::vector<QString> news; // what the game announced, or showed as a notification

void record(QAccessibleEvent *event)
{
    told.push_back({event->type(), event->object(), event->child()});
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (event->type() == QAccessible::Announcement)
        news.push_back(static_cast<QAccessibleAnnouncementEvent *>(event)->message());
#endif
    QAccessibleInterface *iface = event->accessibleInterface();
    if (event->type() == QAccessible::ObjectShow && iface && iface->role() == QAccessible::Notification)
        news.push_back(iface->text(QAccessible::Name));
}

int indexOf(game::Cell c)
{
    return (c.row - 1) * game::Cols + (c.col - 1);
}

// As a screen reader on the bus turns it on; QAccessible::setActive alone only tells observers.
void setListening(bool on)
{
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(on);
}

std::vector<Told> ofType(QAccessible::Event type)
{
    std::vector<Told> found;
    for (const Told &t : told)
        if (t.type == type)
            found.push_back(t);
    return found;
}

} // namespace

class BoardAccessTest : public QObject
{
    Q_OBJECT

public:
    static void initMain() { QStandardPaths::setTestModeEnabled(true); }

private:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TMainFrm> w;

    QAccessibleInterface *board() const { return QAccessible::queryAccessibleInterface(w->board()); }
    QAccessibleInterface *cell(game::Cell c) const
    {
        return board()->tableInterface()->cellAt(c.row - 1, c.col - 1);
    }
    QString nameOf(game::Cell c) const { return cell(c)->text(QAccessible::Name); }
    void key(Qt::Key k) { QTest::keyClick(w.get(), k); }

private slots:
    void initTestCase()
    {
        QAccessible::installUpdateHandler(record);
        QVERIFY(QGuiApplicationPrivate::platformIntegration()->accessibility());
        setListening(true);
        QVERIFY(QAccessible::isActive());
    }
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QCursor::setPos(0, 0);
        w = std::make_unique<TMainFrm>(dir->path());
        w->setSoundCue(nullptr);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        told.clear();
        news.clear();
    }
    void cleanup()
    {
        w.reset();
        dir.reset();
    }

    /// The board is a table of 20 rows and 30 columns; each cell knows its row, column, place on
    /// the screen and parent, and asking twice gives the same cell.
    void boardIsATable()
    {
        QAccessibleInterface *table = board();
        QVERIFY(table);
        QCOMPARE(table->role(), QAccessible::Table);
        QCOMPARE(table->text(QAccessible::Name), QStringLiteral("Поле"));
        QAccessibleTableInterface *grid = table->tableInterface();
        QVERIFY(grid);
        QCOMPARE(grid->rowCount(), 20);
        QCOMPARE(grid->columnCount(), 30);
        QCOMPARE(table->childCount(), 600);
        QVERIFY(!grid->cellAt(20, 0));
        QVERIFY(!grid->cellAt(0, 30));
        for (const game::Cell c :
             {game::Cell{1, 1}, game::Cell{30, 1}, game::Cell{7, 13}, game::Cell{30, 20}}) {
            QAccessibleInterface *one = cell(c);
            QVERIFY(one && one->isValid());
            QCOMPARE(one->role(), QAccessible::Cell);
            QAccessibleTableCellInterface *place = one->tableCellInterface();
            QVERIFY(place);
            QCOMPARE(place->rowIndex(), c.row - 1);
            QCOMPARE(place->columnIndex(), c.col - 1);
            QCOMPARE(one->parent(), table);
            QCOMPARE(table->indexOfChild(one), indexOf(c));
            QCOMPARE(table->child(indexOf(c)), one);
            QCOMPARE(cell(c), one);
            const QRect r = display::toQRect(display::cellRect(c.col, c.row));
            QCOMPARE(one->rect(), QRect(w->board()->mapToGlobal(r.topLeft()), r.size()));
            QCOMPARE(table->childAt(one->rect().center().x(), one->rect().center().y()), one);
            QCOMPARE(one->text(QAccessible::Description),
                     QStringLiteral("столбец %1, строка %2").arg(c.col).arg(c.row));
        }
    }

    void cellNames_data()
    {
        QTest::addColumn<std::vector<const char *>>("rows"); // bottom-aligned, as setBoard puts them
        QTest::addColumn<QList<display::Color>>("picked"); // colours 1..5 set by the player, 0 kept
        QTest::addColumn<game::Cell>("at");
        QTest::addColumn<QString>("name");
        using Rows = std::vector<const char *>;
        const QList<display::Color> defaults{0, 0, 0, 0, 0};
        QTest::newRow("empty") << Rows{"1"} << defaults << game::Cell{2, 20} << "пусто";
        QTest::newRow("lone, colour 1")
            << Rows{"12"} << defaults << game::Cell{1, 20} << "зелёный, одиночный";
        QTest::newRow("lone, colour 2")
            << Rows{"21"} << defaults << game::Cell{1, 20} << "фиолетовый, одиночный";
        QTest::newRow("pair, colour 4")
            << Rows{"44"} << defaults << game::Cell{2, 20} << "бирюзовый, 2 кубика, 4 очка";
        QTest::newRow("seven, colour 3") << Rows{"3..", "333", "313", "3.."} << defaults << game::Cell{1, 17}
                                         << "красный, 7 кубиков, 49 очков";
        QTest::newRow("21 cubes, colour 5") << Rows{"5555555", "5555555", "5555555"} << defaults
                                            << game::Cell{3, 19} << "синий, 21 кубик, 441 очко";
        QTest::newRow("picked orange") << Rows{"22"} << QList<display::Color>{0, 0x0080FF, 0, 0, 0}
                                       << game::Cell{1, 20} << "оранжевый № 2, 2 кубика, 4 очка";
        QTest::newRow("picked near a default keeps the number")
            << Rows{"1"} << QList<display::Color>{0x00A000, 0, 0, 0, 0} << game::Cell{1, 20}
            << "зелёный № 1, одиночный";
        // Colour 5 set to colour 1's green: both greens are told apart by their numbers.
        QTest::newRow("two greens, the default one")
            << Rows{"15"} << QList<display::Color>{0, 0, 0, 0, 0x008000} << game::Cell{1, 20}
            << "зелёный № 1, одиночный";
        QTest::newRow("two greens, the picked one")
            << Rows{"15"} << QList<display::Color>{0, 0, 0, 0, 0x008000} << game::Cell{2, 20}
            << "зелёный № 5, одиночный";
    }
    /// A cell is named by what a player sees there: its colour, and for a group its size and
    /// the points a click would earn.
    void cellNames()
    {
        QFETCH(std::vector<const char *>, rows);
        QFETCH(QList<display::Color>, picked);
        QFETCH(game::Cell, at);
        QFETCH(QString, name);
        for (int i = 1; i <= 5; ++i)
            if (picked[i - 1])
                w->Scheme.Colors[i] = picked[i - 1];
        w->Scheme.updateLightColors();
        setBoard(*w, rows);
        QCOMPARE(nameOf(at), name);
    }

    /// Each arrow that moves the frame gives the new cell the focus, which the cell's state
    /// shows; an arrow against the edge tells nothing, and the pointer taking the frame away
    /// gives the focus back to the window.
    void focusFollowsTheFrame()
    {
        setBoard(*w, {"12", "11"});
        const Told toWindow{QAccessible::Focus, w.get(), -1};
        const auto toCell = [&](game::Cell c) { return Told{QAccessible::Focus, w->board(), indexOf(c)}; };
        key(Qt::Key_Up); // placed at (1, 20)
        key(Qt::Key_Up);
        key(Qt::Key_Right);
        key(Qt::Key_Right);
        key(Qt::Key_Down);
        key(Qt::Key_Down); // against the bottom edge
        QCOMPARE(ofType(QAccessible::Focus),
                 (std::vector<Told>{toCell({1, 20}), toCell({1, 19}), toCell({2, 19}), toCell({3, 19}),
                                    toCell({3, 20})}));
        QVERIFY(cell({3, 20})->state().focused);
        QVERIFY(!cell({3, 19})->state().focused);
        QVERIFY(!QAccessible::queryAccessibleInterface(w.get())->state().focused);
        QCOMPARE(board()->focusChild(), cell({3, 20}));

        told.clear();
        QTest::mouseMove(w->board(), display::toQRect(display::cellRect(5, 5)).center());
        QCOMPARE(ofType(QAccessible::Focus), std::vector<Told>{toWindow});
        QVERIFY(!cell({3, 20})->state().focused);
        QVERIFY(!board()->focusChild());
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(w.get());
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), w->windowTitle());
        QVERIFY(window->state().focused);

        told.clear();
        key(Qt::Key_Left); // placed under the pointer
        key(Qt::Key_F5);
        QCOMPARE(ofType(QAccessible::Focus), (std::vector<Told>{toCell({5, 5}), toWindow}));
    }

    /// After a move from the keyboard the news tells what the move earned, the score and what
    /// stands under the frame now; the caption tells the score, and every cell a client has
    /// read tells its new name.
    void moveIsTold()
    {
        setBoard(*w, {"2...", "1123", "2213"});
        for (const game::Cell c :
             {game::Cell{1, 18}, game::Cell{1, 20}, game::Cell{2, 19}, game::Cell{4, 20}})
            nameOf(c);
        QCOMPARE(nameOf({1, 20}), QStringLiteral("фиолетовый, 2 кубика, 4 очка"));
        key(Qt::Key_Left); // (1, 20)
        told.clear();
        key(Qt::Key_Return);
        QCOMPARE(w->windowTitle(), QStringLiteral("Гримзы 30x20 (Очки:4)"));
        // Settled: "....", "2.23", "1113".
        QCOMPARE(nameOf({1, 20}), QStringLiteral("зелёный, 3 кубика, 9 очков"));
        QCOMPARE(news,
                 std::vector<QString>{QStringLiteral(
                     "Ход принёс 4 очка, счёт 4. Под рамкой теперь: зелёный, 3 кубика, 9 очков.")});
        const std::vector<Told> names = ofType(QAccessible::NameChanged);
        const auto named = [&](QObject *object, int child) {
            return std::count(names.begin(), names.end(), Told{QAccessible::NameChanged, object, child});
        };
        QCOMPARE(named(w.get(), -1), 1); // the caption, with the new score
        for (const game::Cell c : {game::Cell{1, 18}, game::Cell{1, 20}, game::Cell{2, 19}})
            QCOMPARE(named(w->board(), indexOf(c)), 1);
        // Neither (4, 20), still in its pair of 3s, nor any cell that nobody read. (The tooltip,
        // a label of the toolkit's, tells its own new text.)
        const auto ours = [&](const Told &t) { return t.object == w.get() || t.object == w->board(); };
        QCOMPARE(std::count_if(names.begin(), names.end(), ours), 4);
        QVERIFY(ofType(QAccessible::Focus).empty()); // the frame stayed where it was

        // A move by the pointer has no frame to tell of.
        news.clear();
        QTest::mouseMove(w->board(), display::toQRect(display::cellRect(2, 20)).center());
        QTest::mouseClick(w->board(), Qt::LeftButton, {},
                          display::toQRect(display::cellRect(2, 20)).center());
        QCOMPARE(w->Game.Score, 13);
        QVERIFY(news.empty());
    }

    /// While nothing listens, the game tells nothing.
    void silentWithoutListeners()
    {
        setListening(false);
        setBoard(*w, {"2...", "1123", "2213"});
        key(Qt::Key_Left);
        key(Qt::Key_Return);
        key(Qt::Key_Right);
        QTest::mouseMove(w->board(), display::toQRect(display::cellRect(5, 5)).center());
        setListening(true);
        const auto mine = [](const Told &t) { return t.type == QAccessible::Focus || t.child >= 0; };
        QCOMPARE(std::count_if(told.begin(), told.end(), mine), 0);
    }
};

QTEST_MAIN(BoardAccessTest)
#include "BoardAccessTest.moc"

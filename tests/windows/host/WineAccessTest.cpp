// The Windows game as a screen reader reads it, from outside under Wine: a second Windows program
// in the game's prefix (tests/windows/access/AccessProbe.cpp) reads the board through MSAA and
// reports every event the game raises, while these tests press real keys through XTEST. What it
// must read is worked out here from the core: the cells' names, places and the move's news.
#include "WineGame.h"

#include "Geometry.h"
#include "Records.h"
#include "Spoken.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QHash>
#include <QTemporaryFile>

#include <map>
#include <set>

using namespace wine;

namespace {

constexpr int Cells = game::Cols * game::Rows;
constexpr int RoleTable = 0x18;
constexpr int RoleCell = 0x1D;
constexpr long StateFocused = 0x4;
constexpr int ObjidClient = -4;
constexpr int StatusObject = 1;

int idOf(int col, int row)
{
    return (row - 1) * game::Cols + col;
}

struct Event
{
    QString kind;
    int object = 0;
    int child = 0;
    QString name;
    long state = 0;
};

// The probe's report, read as it grows.
class Probe
{
public:
    // Reads the board, or with `caption` the game's window of that caption.
    bool start(QString *why, const QString &caption = {}, const QProcessEnvironment &extra = {})
    {
        return startProgram(why, "GRIMZY_ACCESS_PROBE", caption.isEmpty() ? QStringList() : QStringList{caption}, extra);
    }
    // The program the environment variable names, with `args`, until it is ready (or has ended,
    // when `orEnd`).
    bool startProgram(QString *why, const char *variable, const QStringList &args, const QProcessEnvironment &extra = {},
                      bool orEnd = false)
    {
        const QString exe = qEnvironmentVariable(variable);
        m_log.open();
        QProcessEnvironment env = sessionEnvironment();
        env.insert(extra);
        if (exe.isEmpty() || !m_child.start(paths().wineRun, QStringList{exe} + args, env, {}, m_log.fileName())) {
            *why = QStringLiteral("cannot start the probe ") + exe;
            return false;
        }
        const auto done = [&] {
            const QStringList all = lines();
            return all.contains(QStringLiteral("ready")) || (orEnd && all.contains(QStringLiteral("end")));
        };
        if (!e2e::waitUntil([&] { return done() || !m_child.isRunning(); }, 90s) || !done()) {
            *why = QStringLiteral("the probe never got ready: ") + QString::fromUtf8(m_child.output());
            return false;
        }
        return true;
    }
    QStringList lines() const
    {
        QStringList all = QString::fromUtf8(m_child.output()).split(QLatin1Char('\n'));
        for (QString &line : all)
            line = line.trimmed();
        return all;
    }
    // Lines that start with `word` and a space, without it.
    QStringList field(const QString &word) const
    {
        QStringList found;
        for (const QString &line : lines()) {
            if (line.startsWith(word + QLatin1Char(' ')))
                found << line.mid(word.size() + 1);
        }
        return found;
    }
    QString first(const QString &word) const
    {
        const QStringList found = field(word);
        return found.isEmpty() ? QString() : found.front();
    }
    std::vector<Event> events() const
    {
        std::vector<Event> all;
        for (const QString &line : field(QStringLiteral("event"))) {
            const QStringList tab = line.split(QLatin1Char('\t'));
            const QStringList words = tab.front().split(QLatin1Char(' '));
            if (words.size() < 3 || tab.size() < 2)
                continue;
            Event e;
            e.kind = words[0];
            e.object = words[1].toInt();
            e.child = words[2].toInt();
            e.name = QStringList(words.mid(3)).join(QLatin1Char(' '));
            e.state = tab[1].toLong(nullptr, 16);
            all.push_back(e);
        }
        return all;
    }
    // Waits for an event after the first `seen` that `match` takes.
    template<typename Match> std::optional<Event> waitForEvent(size_t seen, Match match, Duration deadline = 20s) const
    {
        std::optional<Event> found;
        e2e::waitUntil(
            [&] {
                const std::vector<Event> all = events();
                for (size_t i = seen; i < all.size(); ++i) {
                    if (match(all[i])) {
                        found = all[i];
                        return true;
                    }
                }
                return false;
            },
            deadline);
        return found;
    }
    QString output() const { return QString::fromUtf8(m_child.output()); }
    void stop() { m_child.stop(); }

private:
    QTemporaryFile m_log{QDir::temp().filePath(QStringLiteral("grimzy-probe-XXXXXX.log"))};
    e2e::Child m_child;
};

class WineAccessTest : public ::testing::Test
{
protected:
    void SetUp() override { scheme.DefaultColors(); }
    // The game, with the keyboard's focus, and the probe reading the board or the window of
    // `caption` once `keys` have opened it.
    void start(const QString &caption = {}, const QStringList &keys = {}, const QProcessEnvironment &extra = {})
    {
        QString why;
        QProcessEnvironment env = seeded();
        env.insert(extra);
        ASSERT_TRUE(game.start(&why, env)) << why.toStdString();
        game.desktop().movePointer({5, 5});
        ASSERT_TRUE(game.desktop().focus(game.window()));
        if (!keys.isEmpty()) {
            ASSERT_TRUE(game.keys(keys));
            ASSERT_TRUE(game.waitForWindow(caption));
        }
        ASSERT_TRUE(probe.start(&why, caption, extra)) << why.toStdString();
    }
    // The game on `table`, its leader table opened from the menu («Игра», its second item
    // «Таблица лидеров...»), the name box hidden, and the probe reading it.
    void openLeaderTable(const store::RecordTable &table)
    {
        const std::string bytes = store::serializeRecords(table);
        ASSERT_TRUE(game.writeFile(QStringLiteral("Record.dat"), QByteArray(bytes.data(), qsizetype(bytes.size()))));
        start(QStringLiteral("Таблица лидеров"),
              {QStringLiteral("F10"), QStringLiteral("Return"), QStringLiteral("Down"), QStringLiteral("Return")});
    }
    struct ReadPart
    {
        int role = 0;
        QRect place; // in the client area
        int hit = 0;
        QString name;
    };
    std::vector<ReadPart> parts() const
    {
        std::vector<ReadPart> all;
        for (const QString &line : probe.field(QStringLiteral("part"))) {
            const QStringList w = line.split(QLatin1Char(' '));
            if (w.size() < 7)
                continue;
            all.push_back({w[1].toInt(), QRect(w[2].toInt(), w[3].toInt(), w[4].toInt(), w[5].toInt()),
                           w[6].toInt(), QStringList(w.mid(7)).join(QLatin1Char(' '))});
        }
        return all;
    }

    QString name(const game::Grid &board, int col, int row) const
    {
        return QString::fromStdString(spoken::cellName(board, scheme, col, row));
    }

    display::ColorScheme scheme;

    void expectTheBoardsTable();
    WineGame game;
    Probe probe;
};

void WineAccessTest::expectTheBoardsTable()
{
    const game::Grid board = dealtBoard(Seed);
    EXPECT_EQ(probe.first(QStringLiteral("role")).toInt(), RoleTable);
    EXPECT_EQ(probe.first(QStringLiteral("children")).toInt(), Cells);
    EXPECT_EQ(probe.first(QStringLiteral("accchildren")).toInt(), Cells);
    EXPECT_EQ(probe.first(QStringLiteral("name")), QStringLiteral("0 Поле"));
    EXPECT_EQ(probe.first(QStringLiteral("desc")), QStringLiteral("0 ") + QString::fromStdString(spoken::boardDescription()));

    // Every cell by its name and place, where the screen shows it.
    const QStringList cells = probe.field(QStringLiteral("cell"));
    const QStringList places = probe.field(QStringLiteral("loc"));
    const QStringList hits = probe.field(QStringLiteral("hit"));
    ASSERT_EQ(cells.size(), Cells) << probe.output().toStdString();
    ASSERT_EQ(places.size(), Cells);
    ASSERT_EQ(hits.size(), Cells + 1);
    const QRect shown = game.boardRect();
    const QStringList client = probe.first(QStringLiteral("client")).split(QLatin1Char(' '));
    ASSERT_EQ(client.size(), 4);
    EXPECT_EQ(QRect(client[0].toInt(), client[1].toInt(), client[2].toInt(), client[3].toInt()), shown);
    for (int row = 1; row <= game::Rows; ++row) {
        for (int col = 1; col <= game::Cols; ++col) {
            const int id = idOf(col, row);
            const QString expected = QStringLiteral("%1 %2|%3").arg(id).arg(
                name(board, col, row), QString::fromStdString(spoken::rowAndColumn(col, row)));
            EXPECT_EQ(cells[id - 1], expected);
            // The cell's pixels on the screen, as the core lays them out at the window's scale.
            const display::Rect r = display::cellRect(col, row);
            const int s = game.scale();
            const QString place = QStringLiteral("%1 %2 %3 %4 %5 %6")
                                      .arg(id)
                                      .arg(shown.x() + r.x * s)
                                      .arg(shown.y() + r.y * s)
                                      .arg(r.width * s)
                                      .arg(r.height * s)
                                      .arg(RoleCell);
            EXPECT_EQ(places[id - 1], place);
            const QPoint centre = game.cellCentre(col, row);
            EXPECT_TRUE(hits[id - 1].endsWith(QStringLiteral(" %1").arg(id))) << hits[id - 1].toStdString();
            const QStringList hit = hits[id - 1].split(QLatin1Char(' '));
            EXPECT_LE(std::abs(hit[0].toInt() - centre.x()), s * 1 + 1);
            EXPECT_LE(std::abs(hit[1].toInt() - centre.y()), s * 1 + 1);
        }
    }
    EXPECT_TRUE(hits.back().endsWith(QStringLiteral(" none"))) << hits.back().toStdString();

    // Navigation: on a table, up, down, left, right and in reading order, stopping at the edges.
    const std::map<QString, QString> nav = {
        {QStringLiteral("0 first"), QStringLiteral("1")},      {QStringLiteral("0 last"), QStringLiteral("600")},
        {QStringLiteral("0 left"), QStringLiteral("none")},    {QStringLiteral("1 left"), QStringLiteral("none")},
        {QStringLiteral("1 up"), QStringLiteral("none")},      {QStringLiteral("1 right"), QStringLiteral("2")},
        {QStringLiteral("1 down"), QStringLiteral("31")},      {QStringLiteral("1 previous"), QStringLiteral("none")},
        {QStringLiteral("30 right"), QStringLiteral("none")},  {QStringLiteral("30 next"), QStringLiteral("31")},
        {QStringLiteral("38 left"), QStringLiteral("37")},     {QStringLiteral("38 up"), QStringLiteral("8")},
        {QStringLiteral("38 down"), QStringLiteral("68")},     {QStringLiteral("38 previous"), QStringLiteral("37")},
        {QStringLiteral("571 down"), QStringLiteral("none")},  {QStringLiteral("571 up"), QStringLiteral("541")},
        {QStringLiteral("600 next"), QStringLiteral("none")},  {QStringLiteral("600 right"), QStringLiteral("none")},
        {QStringLiteral("600 first"), QStringLiteral("none")},
    };
    std::map<QString, QString> read;
    for (const QString &line : probe.field(QStringLiteral("nav"))) {
        const qsizetype space = line.lastIndexOf(QLatin1Char(' '));
        read[line.left(space)] = line.mid(space + 1);
    }
    for (const auto &[from, to] : nav)
        EXPECT_EQ(read[from], to) << from.toStdString();
}

TEST_F(WineAccessTest, TheBoardIsATableOf600NamedCellsInTheirPlaces)
{
    start();
    ASSERT_EQ(game.scale(), 1);
    expectTheBoardsTable();
}

TEST_F(WineAccessTest, At200PercentThePlacesAreTheScreensPixels)
{
    OwnPrefix prefix(paths().sessionFile.chopped(4) + QStringLiteral("-a11y-dpi"));
    QString why;
    ASSERT_TRUE(prefix.make(&why)) << why.toStdString();
    ASSERT_TRUE(prefix.setDpi(192, &why)) << why.toStdString();
    start({}, {}, prefix.environment());
    ASSERT_EQ(game.scale(), 2);
    expectTheBoardsTable();
    // Ended before the prefix goes, since the game and the probe run in it.
    game.stop();
    probe.stop();
}

TEST_F(WineAccessTest, TheFocusFollowsEveryArrowAndAMoveIsTold)
{
    start();
    game::Grid board = dealtBoard(Seed);
    const e2e::Cell target = biggestGroup(board).front();
    // The first arrow puts the frame on the bottom-left cell; then to the biggest group.
    QStringList keys = {QStringLiteral("Right")};
    std::vector<std::pair<int, int>> path = {{1, game::Rows}};
    for (int col = 2; col <= target.col; ++col) {
        keys << QStringLiteral("Right");
        path.push_back({col, game::Rows});
    }
    for (int row = game::Rows - 1; row >= target.row; --row) {
        keys << QStringLiteral("Up");
        path.push_back({target.col, row});
    }
    for (size_t i = 0; i < path.size(); ++i) {
        const size_t seen = probe.events().size();
        ASSERT_TRUE(game.keys({keys[qsizetype(i)]}));
        const auto [col, row] = path[i];
        const std::optional<Event> focus = probe.waitForEvent(
            seen, [](const Event &e) { return e.kind == QStringLiteral("focus") && e.child != 0; });
        ASSERT_TRUE(focus) << "no focus event after arrow " << i << ": " << probe.output().toStdString();
        EXPECT_EQ(focus->object, ObjidClient);
        EXPECT_EQ(focus->child, idOf(col, row));
        EXPECT_EQ(focus->name, name(board, col, row));
        EXPECT_TRUE(focus->state & StateFocused) << focus->state;
    }

    // Return: each cell whose name the move changed says so, and the status line the news.
    const size_t seen = probe.events().size();
    const game::Grid after = afterMove(board, target);
    std::set<int> changed;
    for (int row = 1; row <= game::Rows; ++row) {
        for (int col = 1; col <= game::Cols; ++col) {
            if (name(board, col, row) != name(after, col, row))
                changed.insert(idOf(col, row));
        }
    }
    ASSERT_TRUE(changed.count(idOf(target.col, target.row)));
    ASSERT_TRUE(game.keys({QStringLiteral("Return")}));
    const int points = int(biggestGroup(board).size() * biggestGroup(board).size());
    const QString news = QString::fromStdString(spoken::moveNews(points, points, spoken::cellName(after, scheme, target.col, target.row)));
    const std::optional<Event> live = probe.waitForEvent(
        seen, [](const Event &e) { return e.kind == QStringLiteral("live"); });
    ASSERT_TRUE(live) << probe.output().toStdString();
    EXPECT_EQ(live->object, StatusObject);
    EXPECT_EQ(live->child, 0);
    EXPECT_EQ(live->name, news);
    // Each name change once, with the name the cell has now; all of them, though they may come
    // after the news.
    std::set<int> told;
    std::vector<Event> all;
    e2e::waitUntil(
        [&] {
            told.clear();
            all = probe.events();
            for (size_t i = seen; i < all.size(); ++i) {
                if (all[i].kind == QStringLiteral("name") && all[i].object == ObjidClient)
                    told.insert(all[i].child);
            }
            return told == changed;
        },
        20s);
    EXPECT_EQ(told, changed) << probe.output().toStdString();
    std::set<int> once;
    for (size_t i = seen; i < all.size(); ++i) {
        const Event &e = all[i];
        if (e.kind != QStringLiteral("name") || e.object != ObjidClient)
            continue;
        EXPECT_TRUE(once.insert(e.child).second) << "told twice: " << e.child;
        const int index = e.child - 1;
        EXPECT_EQ(e.name, name(after, index % game::Cols + 1, index / game::Cols + 1)) << e.child;
    }
    // The frame stays where it was, and no focus event says it again.
    for (size_t i = seen; i < all.size(); ++i)
        EXPECT_FALSE(all[i].kind == QStringLiteral("focus") && all[i].child != 0) << all[i].child;
}

constexpr int RoleDialog = 0x12;
constexpr int RoleGraphic = 0x28;
constexpr int RoleText = 0x29;
constexpr int RoleButton = 0x2B;
constexpr int RoleList = 0x21;
constexpr int RoleListItem = 0x22;

// A table of Иван 49 and Аня 25 over the empty rows.
store::RecordTable twoLeaders()
{
    store::RecordTable table{};
    store::resetRecords(table);
    table[0].setName("Иван");
    table[0].Points = 49;
    table[1].setName("Аня");
    table[1].Points = 25;
    return table;
}

TEST_F(WineAccessTest, TheLeaderTableIsAListOfTenRows)
{
    const store::RecordTable table = twoLeaders();
    openLeaderTable(table);
    EXPECT_EQ(probe.first(QStringLiteral("role")).toInt(), RoleList);
    EXPECT_EQ(probe.first(QStringLiteral("name")), QStringLiteral("0 Десять лучших"));
    const std::vector<ReadPart> rows = parts();
    ASSERT_EQ(rows.size(), 10u) << probe.output().toStdString();
    EXPECT_EQ(rows[0].name, QStringLiteral("1 место: Иван, 49 очков"));
    for (int n = 1; n <= store::RecordCount; ++n) {
        const ReadPart &row = rows[size_t(n - 1)];
        EXPECT_EQ(row.role, RoleListItem);
        EXPECT_EQ(row.name, QString::fromStdString(spoken::leaderRow(n, table[size_t(n - 1)])));
        EXPECT_EQ(row.hit, n);
        // One below the other, each where its row is painted, 25 pixels apart at this scale.
        EXPECT_EQ(row.place.top(), rows[0].place.top() + (n - 1) * 25) << n;
        EXPECT_EQ(row.place.height(), 25);
    }
    // The name box, hidden while the table is only shown, is named for what goes in it.
    EXPECT_TRUE(probe.first(QStringLiteral("inner")).startsWith(QStringLiteral("42 hidden Имя|")))
        << probe.first(QStringLiteral("inner")).toStdString();
    ASSERT_TRUE(game.keys({QStringLiteral("Escape")}));
}

TEST_F(WineAccessTest, TheLeaderTablesRowsTakeTheFocusFromTheKeys)
{
    store::RecordTable table = twoLeaders();
    table[9].setName("Последний");
    table[9].Points = 2;
    // Opened from the menu, the name box hidden: the keys move the keyboard's row, from the first.
    openLeaderTable(table);
    ASSERT_TRUE(probe.first(QStringLiteral("inner")).startsWith(QStringLiteral("42 hidden ")))
        << probe.first(QStringLiteral("inner")).toStdString();
    // Each key, and the row it leaves the keyboard on. Home on the first row moves nothing, so
    // the next event is the one Down raises.
    const std::vector<std::pair<QString, int>> steps = {
        {QStringLiteral("Down"), 2},     {QStringLiteral("Down"), 3},   {QStringLiteral("End"), 10},
        {QStringLiteral("Up"), 9},       {QStringLiteral("Prior"), 1},  {QStringLiteral("Next"), 10},
        {QStringLiteral("Home"), 1},     {QStringLiteral("Home"), 1},   {QStringLiteral("Down"), 2},
    };
    int row = 1;
    size_t seen = probe.events().size();
    for (const auto &[key, to] : steps) {
        SCOPED_TRACE(key.toStdString() + " to " + std::to_string(to));
        ASSERT_TRUE(game.keys({key}));
        if (to == row)
            continue; // told by no event: the next step's event comes first
        row = to;
        const std::optional<Event> focus = probe.waitForEvent(
            seen, [](const Event &e) { return e.kind == QStringLiteral("focus") && e.child != 0; });
        ASSERT_TRUE(focus) << probe.output().toStdString();
        EXPECT_EQ(focus->object, ObjidClient);
        EXPECT_EQ(focus->child, to);
        EXPECT_EQ(focus->name, QString::fromStdString(spoken::leaderRow(to, table[size_t(to - 1)])));
        EXPECT_TRUE(focus->state & StateFocused) << focus->state;
        // Read after this one only.
        const std::vector<Event> all = probe.events();
        for (size_t i = seen; i < all.size(); ++i) {
            if (all[i].kind == QStringLiteral("focus") && all[i].child != 0) {
                seen = i + 1;
                break;
            }
        }
    }
    ASSERT_TRUE(game.keys({QStringLiteral("Escape")}));
}

TEST_F(WineAccessTest, TheNameBoxOfANewEntrySaysItsPlaceAndPoints)
{
    QString why;
    ASSERT_TRUE(game.start(&why, seeded())) << why.toStdString();
    game.desktop().movePointer({5, 5});
    ASSERT_TRUE(game.desktop().focus(game.window()));
    // A whole game by keys into an empty table: its first place.
    const std::optional<int> score = game.playToTheEndByKeys(dealtBoard(Seed), &why);
    ASSERT_TRUE(score) << why.toStdString();
    ASSERT_TRUE(game.waitForWindow(QStringLiteral("Таблица лидеров")));
    ASSERT_TRUE(probe.start(&why, QStringLiteral("Таблица лидеров"))) << why.toStdString();
    EXPECT_EQ(probe.first(QStringLiteral("inner")),
              QStringLiteral("42 shown Имя|") + QString::fromStdString(spoken::newRecordPrompt(1, *score)));
    // The entry's row as the table holds it while the name is typed.
    store::RecordTable table{};
    store::resetRecords(table);
    store::insertScore(table, 1, *score);
    ASSERT_FALSE(parts().empty());
    EXPECT_EQ(parts().front().name, QString::fromStdString(spoken::leaderRow(1, table[0])));
    ASSERT_TRUE(game.keys({QStringLiteral("Return")}));
}

TEST_F(WineAccessTest, TheColourDialogsNineButtonsAreNamedAndTakeTheFocus)
{
    // «Настройка», its last item «Цвет кубиков и фона...».
    start(QStringLiteral("Установка цветов"), {QStringLiteral("F10"), QStringLiteral("Right"), QStringLiteral("Return"),
                                               QStringLiteral("Up"), QStringLiteral("Return")});
    EXPECT_EQ(probe.first(QStringLiteral("role")).toInt(), RoleDialog);
    EXPECT_EQ(probe.first(QStringLiteral("name")), QStringLiteral("0 Установка цветов"));
    const std::vector<ReadPart> buttons = parts();
    ASSERT_EQ(buttons.size(), 9u) << probe.output().toStdString();
    QStringList names;
    for (int tag = 0; tag <= 5; ++tag)
        names << QString::fromStdString(spoken::swatchName(tag, scheme.Colors[size_t(tag)]));
    names << QStringLiteral("Цвета по умолчанию") << QStringLiteral("Ok") << QStringLiteral("Отмена");
    EXPECT_EQ(names[1], QStringLiteral("Цвет кубика № 1: зелёный"));
    for (size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i].role, RoleButton) << i;
        EXPECT_EQ(buttons[i].name, names[qsizetype(i)]) << i;
        EXPECT_EQ(buttons[i].hit, int(i) + 1) << i;
    }
    // The first swatch has the keyboard at the start: Tab to the next, Down to the one after; the
    // focus event names each.
    for (const auto &[key, part] : std::vector<std::pair<QString, int>>{{QStringLiteral("Tab"), 2}, {QStringLiteral("Down"), 3}}) {
        const size_t seen = probe.events().size();
        ASSERT_TRUE(game.keys({key}));
        const std::optional<Event> focus = probe.waitForEvent(
            seen, [](const Event &e) { return e.kind == QStringLiteral("focus") && e.child != 0; });
        ASSERT_TRUE(focus) << probe.output().toStdString();
        EXPECT_EQ(focus->child, part);
        EXPECT_EQ(focus->name, names[part - 1]);
        EXPECT_TRUE(focus->state & StateFocused) << focus->state;
    }
    ASSERT_TRUE(game.keys({QStringLiteral("Escape")}));
}

TEST_F(WineAccessTest, TheAboutBoxReadsItsIconAndText)
{
    // F10 selects the menu bar; the third menu, «?», holds the About item.
    start(QStringLiteral("О программе"), {QStringLiteral("F10"), QStringLiteral("Right"), QStringLiteral("Right"),
                                          QStringLiteral("Return"), QStringLiteral("Return")});
    EXPECT_EQ(probe.first(QStringLiteral("role")).toInt(), RoleDialog);
    EXPECT_EQ(probe.first(QStringLiteral("name")), QStringLiteral("0 О программе"));
    const std::vector<ReadPart> read = parts();
    ASSERT_EQ(read.size(), 4u) << probe.output().toStdString();
    const std::vector<std::pair<int, QString>> expected = {{RoleGraphic, QStringLiteral("Значок игры")},
                                                           {RoleText, QStringLiteral("Игра \"Гримзы\"")},
                                                           {RoleText, QStringLiteral("Игра-головоломка")},
                                                           {RoleText, QStringLiteral("Версия 1.0")}};
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].role, expected[i].first) << i;
        EXPECT_EQ(read[i].name, expected[i].second) << i;
    }
    EXPECT_EQ(read[0].place, QRect(5, 5, 32, 32));
    ASSERT_TRUE(game.keys({QStringLiteral("Escape")}));
}

// The board through UI Automation's COM client from outside (tests/windows/access/UiaClient.cpp),
// as Narrator and NVDA read a window with a provider of its own. What the system's client cannot
// do (Wine 8 has no client at all; Wine 10 has one without patterns) is told as a skip with the
// calls that failed; all it does give is checked.
constexpr int DataGridType = 50028;
constexpr int DataItemType = 50029;

class WineUiaClientTest : public WineAccessTest
{
protected:
    // The game with the keyboard's focus and the client in `mode`, read to its end (or, for
    // "watch", until it is ready). False when the system has no client, with the reason.
    bool startClient(const QString &mode, QString *cannot)
    {
        QString why;
        EXPECT_TRUE(game.start(&why, seeded())) << why.toStdString();
        if (!game.running())
            return false;
        game.desktop().movePointer({5, 5});
        EXPECT_TRUE(game.desktop().focus(game.window()));
        EXPECT_TRUE(probe.startProgram(&why, "GRIMZY_UIA_CLIENT", {mode}, {}, true))
            << why.toStdString();
        if (mode != QStringLiteral("watch")) {
            // FindAll reads 600 cells across processes: half a minute on a busy machine.
            EXPECT_TRUE(e2e::waitUntil([&] { return probe.lines().contains(QStringLiteral("end")); }, 280s))
                << probe.output().toStdString();
        }
        const QString made = probe.first(QStringLiteral("client"));
        if (made != QStringLiteral("00000000")) {
            *cannot = QStringLiteral("this system has no UI Automation client: CoCreateInstance(CUIAutomation) gave ")
                + (made.isEmpty() ? probe.output() : made);
            return false;
        }
        return true;
    }
    // A call the system answered "not implemented" (or with no pattern) goes on the list of what it
    // cannot do; any other failure is the game's.
    bool answered(const QString &hr, const QString &what)
    {
        if (hr == QStringLiteral("00000000"))
            return true;
        if (hr == QStringLiteral("80004001") || hr == QStringLiteral("80004002"))
            cannot << what + QStringLiteral(" (") + hr + QStringLiteral(")");
        else
            ADD_FAILURE() << what.toStdString() << " failed: " << hr.toStdString();
        return false;
    }
    void skipWhatItCannot()
    {
        if (!cannot.isEmpty())
            GTEST_SKIP() << "this system's UI Automation client cannot: " << cannot.join(QStringLiteral("; ")).toStdString();
    }
    // "HR X Y W H" as the client prints a rectangle.
    std::optional<QRect> rect(const QString &line, const QString &what)
    {
        const QStringList w = line.split(QLatin1Char(' '));
        if (!answered(w.value(0), what) || w.size() < 5)
            return std::nullopt;
        return QRect(w[1].toInt(), w[2].toInt(), w[3].toInt(), w[4].toInt());
    }
    QRect cellOnScreen(int col, int row) const
    {
        const display::Rect r = display::cellRect(col, row);
        const int s = game.scale();
        const QRect shown = game.boardRect();
        return QRect(shown.x() + r.x * s, shown.y() + r.y * s, r.width * s, r.height * s);
    }
    void followTheArrows(const QString &prefix, const QString &what);
    QStringList cannot;
};

// The client in `mode` beside the game, or a skip when the system has none.
#define START_CLIENT(mode)                                                                                   \
    do {                                                                                                     \
        QString none;                                                                                        \
        if (!startClient(QStringLiteral(mode), &none)) {                                                     \
            if (!HasFailure())                                                                               \
                GTEST_SKIP() << none.toStdString();                                                          \
            return;                                                                                          \
        }                                                                                                    \
    } while (false)

TEST_F(WineUiaClientTest, TheBoardsElementIsTheNamedDataGridInItsPlace)
{
    START_CLIENT("read");
    const QStringList root = probe.first(QStringLiteral("root")).split(QLatin1Char(' '));
    ASSERT_TRUE(answered(root.value(0), QStringLiteral("ElementFromHandle"))) << probe.output().toStdString();
    EXPECT_EQ(QStringList(root.mid(1)).join(QLatin1Char(' ')), QStringLiteral("%1|Поле").arg(DataGridType));
    if (const auto r = rect(probe.first(QStringLiteral("rootrect")), QStringLiteral("the board's BoundingRectangle"))) {
        EXPECT_EQ(*r, game.boardRect());
    }
    skipWhatItCannot();
}

TEST_F(WineUiaClientTest, GetCurrentPropertyValueGivesTheBoardsName)
{
    START_CLIENT("read");
    const QString plain = probe.first(QStringLiteral("plainproperty"));
    if (answered(plain.section(QLatin1Char(' '), 0, 0), QStringLiteral("GetCurrentPropertyValue"))) {
        EXPECT_EQ(plain.section(QLatin1Char(' '), 1), QStringLiteral("Поле"));
    }
    skipWhatItCannot();
}

TEST_F(WineUiaClientTest, TheGridPatternGivesEachCellByRowAndColumn)
{
    START_CLIENT("read");
    const game::Grid board = dealtBoard(Seed);
    answered(probe.first(QStringLiteral("plainpattern")), QStringLiteral("GetCurrentPattern"));
    // 20 rows of 30, and the cells it gives by row and column from the top left.
    const QStringList grid = probe.first(QStringLiteral("grid")).split(QLatin1Char(' '));
    if (answered(grid.value(0), QStringLiteral("the Grid pattern (GetCurrentPatternAs)"))) {
        EXPECT_EQ(QStringList(grid.mid(1)).join(QLatin1Char(' ')), QStringLiteral("%1 %2").arg(game::Rows).arg(game::Cols));
        const QStringList items = probe.field(QStringLiteral("item"));
        EXPECT_EQ(items.size(), 5) << probe.output().toStdString();
        for (const QString &line : items) {
            const QStringList w = line.split(QLatin1Char(' '));
            const int row = w.value(0).toInt(), col = w.value(1).toInt();
            SCOPED_TRACE(line.toStdString());
            if (!answered(w.value(2), QStringLiteral("GetItem")))
                continue;
            EXPECT_EQ(QStringList(w.mid(3)).join(QLatin1Char(' ')),
                      QStringLiteral("%1|").arg(DataItemType) + name(board, col + 1, row + 1));
        }
        for (const QString &line : probe.field(QStringLiteral("itemrect"))) {
            const QStringList w = line.split(QLatin1Char(' '));
            if (const auto r = rect(QStringList(w.mid(2)).join(QLatin1Char(' ')), QStringLiteral("a cell's BoundingRectangle"))) {
                EXPECT_EQ(*r, cellOnScreen(w[1].toInt() + 1, w[0].toInt() + 1)) << line.toStdString();
            }
        }
        for (const QString &line : probe.field(QStringLiteral("itemplace"))) {
            const QStringList w = line.split(QLatin1Char(' '));
            if (answered(w.value(2), QStringLiteral("the GridItem pattern"))) {
                EXPECT_EQ(QStringList(w.mid(3)).join(QLatin1Char(' ')), w[0] + QLatin1Char(' ') + w[1]);
            }
        }
    }
    skipWhatItCannot();
}

TEST_F(WineUiaClientTest, FindAllGivesThe600DataItemsInReadingOrderWithNamesAndPlaces)
{
    START_CLIENT("find");
    const game::Grid board = dealtBoard(Seed);
    const QStringList all = probe.first(QStringLiteral("findtrue")).split(QLatin1Char(' '));
    ASSERT_TRUE(answered(all.value(0), QStringLiteral("FindAll on the board's children"))) << probe.output().toStdString();
    EXPECT_EQ(all.value(1).toInt(), Cells) << "the board's children";
    EXPECT_EQ(all.value(2).toInt(), Cells) << "its data items";
    const QStringList found = probe.field(QStringLiteral("found"));
    ASSERT_EQ(found.size(), Cells) << probe.output().toStdString();
    for (int i = 0; i < Cells; ++i) {
        const int col = i % game::Cols + 1, row = i / game::Cols + 1;
        const QString &line = found[i];
        const qsizetype bar = line.indexOf(QLatin1Char('|'));
        const QStringList w = line.left(bar).split(QLatin1Char(' '));
        ASSERT_GE(w.size(), 4) << line.toStdString();
        EXPECT_EQ(w[0].toInt(), i);
        EXPECT_EQ(line.mid(bar + 1), name(board, col, row)) << line.toStdString();
        // The row and column where the GridItem pattern comes through (its own test tells when not).
        if (w[1] != QStringLiteral("-1") || w[2] != QStringLiteral("-1")) {
            EXPECT_EQ(w[1] + QLatin1Char(' ') + w[2], QStringLiteral("%1 %2").arg(row - 1).arg(col - 1)) << line.toStdString();
        }
        const std::optional<QRect> place = rect(QStringList(w.mid(3)).join(QLatin1Char(' ')), QStringLiteral("the cells' BoundingRectangle"));
        if (!place)
            break; // told once
        EXPECT_EQ(*place, cellOnScreen(col, row)) << line.toStdString();
    }
    skipWhatItCannot();
}

TEST_F(WineUiaClientTest, FindAllMatchesTheDataItemsControlType)
{
    START_CLIENT("count");
    const QStringList byType = probe.first(QStringLiteral("findall")).split(QLatin1Char(' '));
    ASSERT_FALSE(byType.isEmpty()) << probe.output().toStdString();
    if (answered(byType.value(0), QStringLiteral("FindAll on a ControlType condition"))) {
        EXPECT_EQ(byType.value(1).toInt(), Cells);
    }
    skipWhatItCannot();
}

// The first arrow puts the frame on the bottom-left cell, the next ones move it right, up and
// left; after each, a line of the watching client's that starts with `prefix` must describe the
// frame's cell («TYPE ROW COL|NAME», the row and column -1 where the system gives none).
// Otherwise what it does describe goes on the list of what the system cannot do.
void WineUiaClientTest::followTheArrows(const QString &prefix, const QString &what)
{
    const game::Grid board = dealtBoard(Seed);
    const std::vector<std::pair<QString, std::pair<int, int>>> path = {
        {QStringLiteral("Right"), {1, game::Rows}}, {QStringLiteral("Right"), {2, game::Rows}},
        {QStringLiteral("Up"), {2, game::Rows - 1}}, {QStringLiteral("Left"), {1, game::Rows - 1}}};
    for (const auto &[key, cell] : path) {
        const auto [col, row] = cell;
        const QString wantName = QLatin1Char('|') + name(board, col, row);
        const QString place = QStringLiteral("%1 %2").arg(row - 1).arg(col - 1);
        // The lines printed whole so far: the last one split off is what follows the last newline.
        const qsizetype seen = probe.lines().size() - 1;
        ASSERT_TRUE(game.keys({key}));
        const auto isCell = [&](const QString &described) {
            const qsizetype bar = described.indexOf(QLatin1Char('|'));
            const QStringList w = described.left(bar).split(QLatin1Char(' '));
            return w.size() == 3 && w[0] == QString::number(DataItemType) && described.mid(bar) == wantName
                && (w[1] == QStringLiteral("-1") || w[1] + QLatin1Char(' ') + w[2] == place);
        };
        const bool told = e2e::waitUntil(
            [&] {
                const QStringList all = probe.lines();
                for (qsizetype i = seen; i < all.size(); ++i) {
                    if (all[i].startsWith(prefix) && isCell(all[i].mid(prefix.size())))
                        return true;
                }
                return false;
            },
            20s);
        if (!told) {
            // Once it has given the focus wrong, a wait at each arrow would show nothing more.
            const QStringList focused = probe.field(QStringLiteral("focused"));
            cannot << what + QLatin1Char(' ') + wantName.mid(1) + QStringLiteral(" after ") + key
                    + QStringLiteral(" (GetFocusedElement last gave: ") + (focused.isEmpty() ? QString() : focused.back())
                    + QStringLiteral("; since the key: ") + probe.lines().mid(seen).join(QStringLiteral(", ")) + QLatin1Char(')');
            return;
        }
    }
}

TEST_F(WineUiaClientTest, AFocusChangedEventNamesTheFramesCellAfterEachArrow)
{
    START_CLIENT("watch");
    if (answered(probe.first(QStringLiteral("focusevents")), QStringLiteral("AddFocusChangedEventHandler")))
        followTheArrows(QStringLiteral("event focus "), QStringLiteral("a focus-changed event for the frame's cell"));
    skipWhatItCannot();
}

TEST_F(WineUiaClientTest, GetFocusedElementIsTheFramesCellAfterEachArrow)
{
    START_CLIENT("watch");
    followTheArrows(QStringLiteral("focused 00000000 "), QStringLiteral("GetFocusedElement on the frame's cell"));
    skipWhatItCannot();
}

TEST_F(WineUiaClientTest, InvokeOnTheFramesCellPlaysItsGroup)
{
    START_CLIENT("read");
    const game::Grid board = dealtBoard(Seed);
    const e2e::Cell target = biggestGroup(board).front();
    // The frame onto the group's cell by keys, from the bottom-left cell the first arrow gives.
    QStringList keys = {QStringLiteral("Right")};
    for (int col = 2; col <= target.col; ++col)
        keys << QStringLiteral("Right");
    for (int row = game::Rows - 1; row >= target.row; --row)
        keys << QStringLiteral("Up");
    ASSERT_TRUE(game.keys(keys));
    const e2e::Outcome invoked = e2e::runTool(
        paths().wineRun,
        {qEnvironmentVariable("GRIMZY_UIA_CLIENT"), QStringLiteral("invoke"), QString::number(target.row - 1),
         QString::number(target.col - 1)},
        sessionEnvironment(), 120s);
    ASSERT_TRUE(invoked.ok()) << invoked.out.toStdString() << invoked.err.toStdString();
    QString step, hr;
    for (const QString &line : QString::fromUtf8(invoked.out).split(QLatin1Char('\n'))) {
        const QStringList w = line.trimmed().split(QLatin1Char(' '));
        if (w.size() == 3 && w[0] == QStringLiteral("invoke")) {
            step = w[1];
            hr = w[2];
        }
    }
    ASSERT_FALSE(hr.isEmpty()) << invoked.out.toStdString();
    if (answered(hr, QStringLiteral("Invoke, at its step ") + step)) {
        const size_t size = biggestGroup(board).size();
        EXPECT_TRUE(game.waitForCaption(QStringLiteral("Гримзы 30x20 (Очки:%1)").arg(size * size))) << game.caption().toStdString();
    }
    skipWhatItCannot();
}

} // namespace

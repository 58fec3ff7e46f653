// The interfaces assistive technology reads the game through, made by a factory the first time
// the toolkit asks for them. The 600 cells are virtual children, made one by one as they are
// asked for and kept under the toolkit's ids until the board goes; nothing here runs while no
// screen reader or magnifier listens.
#include "BoardAccess.h"

#include "Spoken.h"
#include "Texts.h"
#include "ColorScheme.h"
#include "FramePlace.h"
#include "QtDisplay.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <optional>
#include <vector>

namespace a11y {

namespace {

constexpr int CellCount = game::Cols * game::Rows;

// Children count row by row, as in any table.
int cellIndex(game::Cell cell)
{
    return (cell.row - 1) * game::Cols + (cell.col - 1);
}

game::Cell cellOfIndex(int index)
{
    return {index % game::Cols + 1, index / game::Cols + 1};
}

// The game's state beside the board widget, as its child: it goes with the board.
const QString SourceName = QStringLiteral("a11y-board-source");

class SourceHolder final : public QObject
{
public:
    SourceHolder(QWidget *board, const BoardSource &source) : QObject(board), source(source)
    {
        setObjectName(SourceName);
    }
    BoardSource source;
};

const BoardSource *sourceOf(const QObject *object, Qt::FindChildOptions depth)
{
    const auto *holder = dynamic_cast<const SourceHolder *>(object->findChild<QObject *>(SourceName, depth));
    return holder ? &holder->source : nullptr;
}

// The state shown by `board`, when it is a board given to installBoard().
const BoardSource *boardSource(const QWidget *board)
{
    return board ? sourceOf(board, Qt::FindDirectChildrenOnly) : nullptr;
}

// The state shown by the board in `window`, when it holds one.
const BoardSource *windowSource(const QWidget *window)
{
    return window->isWindow() ? sourceOf(window, Qt::FindChildrenRecursively) : nullptr;
}

// Virtual children, made on the first request and registered with the toolkit, which hands out
// their ids; they go with their owner.
class ChildCache
{
public:
    explicit ChildCache(int size) : m_ids(size_t(size), 0) { }
    ~ChildCache()
    {
        for (const QAccessible::Id id : m_ids) {
            if (id)
                QAccessible::deleteAccessibleInterface(id);
        }
    }
    ChildCache(const ChildCache &) = delete;
    ChildCache &operator=(const ChildCache &) = delete;

    template<typename Make> QAccessibleInterface *child(int index, Make make)
    {
        if (index < 0 || index >= int(m_ids.size()))
            return nullptr;
        if (QAccessibleInterface *made = existing(index))
            return made;
        QAccessibleInterface *made = make();
        m_ids[size_t(index)] = QAccessible::registerAccessibleInterface(made);
        return made;
    }
    QAccessibleInterface *existing(int index) const
    {
        const QAccessible::Id id = m_ids[size_t(index)];
        return id ? QAccessible::accessibleInterface(id) : nullptr;
    }
    int size() const { return int(m_ids.size()); }

private:
    std::vector<QAccessible::Id> m_ids;
};

class CellAccessible;

// The board: a table of 20 rows and 30 columns, one cell child for each square.
class BoardAccessible final : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit BoardAccessible(QWidget *board) : QAccessibleWidget(board, QAccessible::Table) { }

    // What the board shows; none once the board is going.
    const BoardSource *source() const { return boardSource(widget()); }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return QString::fromUtf8(game::texts::spoken::Board);
        case QAccessible::Description:
            return QString::fromStdString(spoken::boardDescription());
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QRect rect() const override { return frame::onScreen(widget()); }
    int childCount() const override { return CellCount; }
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint p = frame::fromScreen(widget(), QPoint(x, y));
        if (!widget()->rect().contains(p))
            return nullptr;
        const auto cell = display::cellAt(p.x(), p.y());
        return cell ? child(cellIndex({cell->col, cell->row})) : nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        const std::optional<game::Cell> cell = keyboardCell();
        return cell ? child(cellIndex(*cell)) : nullptr;
    }

    // QAccessibleTableInterface, 0-based.
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        if (row < 0 || row >= game::Rows || column < 0 || column >= game::Cols)
            return nullptr;
        return child(row * game::Cols + column);
    }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface *> selectedCells() const override { return {}; }
    QString columnDescription(int column) const override
    {
        return QString::fromStdString(spoken::columnName(column + 1));
    }
    QString rowDescription(int row) const override { return QString::fromStdString(spoken::rowName(row + 1)); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return game::Cols; }
    int rowCount() const override { return game::Rows; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override { }

    // Where the keyboard's frame stands while the window is active; none otherwise.
    std::optional<game::Cell> keyboardCell() const
    {
        const BoardSource *shown = source();
        if (!shown || !shown->keys->inUse() || !widget()->isActiveWindow())
            return std::nullopt;
        return shown->keys->cell();
    }

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    // What the last move from the keyboard earned, as a notice that shows for a moment: Qt has
    // no announcements before 6.8.
    QAccessibleInterface *notice(const QString &text);
#endif

    // The cell last given the focus, so that the frame standing still gives it only once.
    std::optional<game::Cell> focusTold;

    // Cells that exist, for change events: no client has heard of any other.
    CellAccessible *existingCell(int index) const;

private:
    mutable ChildCache m_cells{CellCount};
    ChildCache m_notice{1};
};

// One square of the board; says what stands there.
class CellAccessible final : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    CellAccessible(QWidget *board, game::Cell cell) : m_board(board), m_cell(cell) { }

    bool isValid() const override { return m_board && board(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_board ? m_board->window()->windowHandle() : nullptr; }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface *>(this);
        return nullptr;
    }

    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override
    {
        return m_board ? QAccessible::queryAccessibleInterface(m_board) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        const BoardAccessible *owner = board();
        if (!owner || !owner->source())
            return QString();
        switch (t) {
        case QAccessible::Name:
            m_told = name();
            return m_told;
        case QAccessible::Description:
            return cellPlace(m_cell.col, m_cell.row);
        default:
            return QString();
        }
    }
    void setText(QAccessible::Text, const QString &) override { }
    QRect rect() const override
    {
        if (!m_board)
            return QRect();
        return frame::onScreen(m_board, display::toQRect(display::cellRect(m_cell.col, m_cell.row)));
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.focusable = true;
        const BoardAccessible *owner = board();
        if (!m_board || !m_board->isVisible() || !owner) {
            state.invisible = true;
            return state;
        }
        state.focused = owner->keyboardCell() == m_cell;
        return state;
    }

    // QAccessibleTableCellInterface, 0-based.
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_cell.col - 1; }
    int rowIndex() const override { return m_cell.row - 1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

    game::Cell cell() const { return m_cell; }
    // The name as it stands now, and as a client last read it.
    QString name() const
    {
        const BoardSource *shown = board()->source();
        return cellName(shown->game->Board, *shown->scheme, m_cell.col, m_cell.row);
    }
    const QString &told() const { return m_told; }
    void setTold(const QString &name) { m_told = name; }

private:
    const BoardAccessible *board() const
    {
        return m_board ? dynamic_cast<BoardAccessible *>(QAccessible::queryAccessibleInterface(m_board))
                       : nullptr;
    }

    QPointer<QWidget> m_board;
    game::Cell m_cell;
    mutable QString m_told;
};

QAccessibleInterface *BoardAccessible::child(int index) const
{
    return m_cells.child(index, [&] { return new CellAccessible(widget(), cellOfIndex(index)); });
}

int BoardAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const auto *cell = dynamic_cast<const CellAccessible *>(child);
    if (!cell)
        return -1;
    const int index = cellIndex(cell->cell());
    return m_cells.existing(index) == child ? index : -1;
}

// A line of news about the game, shown to assistive technology alone: screen readers speak a
// notification as it shows, where they keep quiet about a name changing in a window.
class NoticeAccessible final : public QAccessibleInterface
{
public:
    explicit NoticeAccessible(QWidget *board) : m_board(board) { }

    void setText(const QString &text) { m_text = text; }

    bool isValid() const override { return m_board; }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_board ? m_board->window()->windowHandle() : nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override
    {
        return m_board ? QAccessible::queryAccessibleInterface(m_board->window()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? m_text : QString(); }
    void setText(QAccessible::Text, const QString &) override { }
    QRect rect() const override { return m_board ? frame::onScreen(m_board, m_board->rect()) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }

private:
    QPointer<QWidget> m_board;
    QString m_text;
};

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
QAccessibleInterface *BoardAccessible::notice(const QString &text)
{
    auto *made
        = static_cast<NoticeAccessible *>(m_notice.child(0, [&] { return new NoticeAccessible(widget()); }));
    made->setText(text);
    return made;
}
#endif

CellAccessible *BoardAccessible::existingCell(int index) const
{
    return static_cast<CellAccessible *>(m_cells.existing(index));
}

// The main window holds the focus itself while the keyboard's frame is off the board: no widget
// inside it takes the keyboard, so the toolkit alone would say that nothing has the focus.
class MainWindowAccessible final : public QAccessibleWidget
{
public:
    explicit MainWindowAccessible(QWidget *window) : QAccessibleWidget(window, QAccessible::Window) { }

    QRect rect() const override { return frame::onScreen(widget()); }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        const QWidget *window = widget();
        const BoardSource *shown = windowSource(window);
        if (shown && window->isActiveWindow() && !QApplication::focusWidget() && !shown->keys->inUse())
            state.focused = true;
        return state;
    }
};

QAccessibleInterface *makeInterface(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    if (boardSource(widget))
        return new BoardAccessible(widget);
    if (windowSource(widget))
        return new MainWindowAccessible(widget);
    return nullptr;
}

// The board's interface while assistive technology listens; none otherwise, so that nothing is
// made for a player without it.
BoardAccessible *listenedBoard(QWidget *board)
{
    if (!QAccessible::isActive())
        return nullptr;
    return dynamic_cast<BoardAccessible *>(QAccessible::queryAccessibleInterface(board));
}

void send(QObject *object, QAccessible::Event type, int child = -1)
{
    QAccessibleEvent event(object, type);
    if (child >= 0)
        event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

} // namespace

void installBoard(QWidget *board, const BoardSource &source)
{
    static const bool installed = [] {
        QAccessible::installFactory(makeInterface);
        return true;
    }();
    Q_UNUSED(installed);
    auto *holder
        = dynamic_cast<SourceHolder *>(board->findChild<QObject *>(SourceName, Qt::FindDirectChildrenOnly));
    if (holder)
        holder->source = source;
    else
        new SourceHolder(board, source);
}

QString cellName(const game::Grid &board, const display::ColorScheme &scheme, int col, int row)
{
    return QString::fromStdString(spoken::cellName(board, scheme, col, row));
}

QString cellPlace(int col, int row)
{
    return QString::fromStdString(spoken::cellPlace(col, row));
}

void keyboardFocusChanged(QWidget *boardWidget)
{
    BoardAccessible *board = listenedBoard(boardWidget);
    if (!board)
        return;
    const std::optional<game::Cell> cell = board->keyboardCell();
    if (cell) {
        if (board->focusTold == cell)
            return;
        board->focusTold = cell;
        send(boardWidget, QAccessible::Focus, cellIndex(*cell));
        return;
    }
    const bool hadFocus = board->focusTold.has_value();
    board->focusTold.reset();
    // A window opening over the game takes the focus itself.
    QWidget *window = boardWidget->window();
    if (hadFocus && !QApplication::activeModalWidget() && window->isActiveWindow())
        send(window, QAccessible::Focus);
}

void captionChanged(QWidget *board)
{
    // Qt 6.8 tells a new window title itself; Qt 6.4 told nothing, and a second event would have
    // a screen reader say the caption twice.
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    if (board && QAccessible::isActive())
        send(board->window(), QAccessible::NameChanged);
#else
    Q_UNUSED(board)
#endif
}

void boardChanged(QWidget *boardWidget)
{
    BoardAccessible *board = listenedBoard(boardWidget);
    if (!board)
        return;
    for (int index = 0; index < CellCount; ++index) {
        CellAccessible *cell = board->existingCell(index);
        if (!cell)
            continue;
        const QString name = cell->name();
        if (name == cell->told())
            continue;
        cell->setTold(name);
        send(boardWidget, QAccessible::NameChanged, index);
    }
}

void keyboardMovePlayed(QWidget *boardWidget, int points)
{
    BoardAccessible *board = listenedBoard(boardWidget);
    if (!board)
        return;
    const std::optional<game::Cell> cell = board->keyboardCell();
    const BoardSource *source = board->source();
    if (!cell || !source)
        return;
    // The cell keeps the focus, and a screen reader says nothing of a focused cell's new name:
    // the news says what stands under the frame now.
    const QString news = QString::fromStdString(spoken::moveNews(
        points, source->game->Score, spoken::cellName(source->game->Board, *source->scheme, cell->col, cell->row)));
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent announcement(boardWidget, news);
    QAccessible::updateAccessibility(&announcement);
#else
    // Before announcements, a notification that shows is what screen readers speak at once.
    QAccessibleEvent shown(board->notice(news), QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
#endif
}

} // namespace a11y

// The leader window's rows are painted, not widgets: a list of ten virtual items stands for them,
// made when the toolkit first asks and kept under its ids until the window goes.
#include "LeaderAccess.h"

#include "Spoken.h"
#include "Texts.h"
#include "FramePlace.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace a11y {

namespace {

// The table and its rows' places beside the leader window, as its child: they go with it.
const QString SourceName = QStringLiteral("a11y-leaders-source");

// Has no Q_OBJECT macro, so `holderOf` finds it by object name and checks the type with
// dynamic_cast; qobject_cast needs that macro.
class SourceHolder final : public QObject
{
public:
    // In the initialiser the outer `source` is the member and the inner one the parameter, which
    // is moved from and must not be read in the body.
    SourceHolder(QWidget *window, LeaderSource source) : QObject(window), source(std::move(source))
    {
        setObjectName(SourceName);
    }
    LeaderSource source;
};

// Null for a null window and for one that was never given a source. Only direct children are
// searched, so a holder deeper in the object tree is not taken for this window's own.
SourceHolder *holderOf(const QObject *window)
{
    return window
        ? dynamic_cast<SourceHolder *>(window->findChild<QObject *>(SourceName, Qt::FindDirectChildrenOnly))
        : nullptr;
}

// Rows count from 1, so 0 is free to mean "no row"; it also stands for a missing holder and for a
// source with no `keyboardRow` callback.
int keyboardRowOf(const QObject *window)
{
    const SourceHolder *holder = holderOf(window);
    return holder && holder->source.keyboardRow ? holder->source.keyboardRow() : 0;
}

// What a virtual item of the leader window needs of it.
class LeaderPart : public QAccessibleInterface
{
public:
    explicit LeaderPart(QWidget *window) : m_window(window) { }

    bool isValid() const override { return m_window; }
    // No QObject stands behind a virtual item, so the toolkit cannot find it by object; it is
    // reached by its registered id alone.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_window ? m_window->windowHandle() : nullptr; }
    void setText(QAccessible::Text, const QString &) override { }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = true;
        state.invisible = !m_window || !m_window->isVisible();
        return state;
    }

protected:
    QRect onScreen(const QRect &r) const { return m_window ? frame::onScreen(m_window, r) : QRect(); }
    // Where row `row` (1..10) is painted, in the window's coordinates.
    QRect rowRect(int row) const
    {
        const SourceHolder *holder = holderOf(m_window);
        return holder ? holder->source.rowRect(row) : QRect();
    }
    // Looked up through the holder at each call, so a source replaced by `installLeaders` is seen
    // by items that already exist.
    const store::RecordTable *records() const
    {
        const SourceHolder *holder = holderOf(m_window);
        return holder ? holder->source.records : nullptr;
    }
    // The row the keyboard stands on while the table has the keyboard, else 0.
    int keyboardRow() const { return keyboardRowOf(m_window); }
    // Turns null when the window is destroyed. An item may outlive the window for a while, which
    // is why the methods here test it before use.
    QPointer<QWidget> m_window;
};

class RowAccessible;

// The ten rows, best first.
class ListAccessible final : public LeaderPart
{
public:
    using LeaderPart::LeaderPart;
    // The list made and registered the rows, so it removes them too; an id of 0 is a row nobody
    // asked for.
    ~ListAccessible() override
    {
        for (const QAccessible::Id id : m_rows) {
            if (id)
                QAccessible::deleteAccessibleInterface(id);
        }
    }

    QAccessibleInterface *parent() const override
    {
        return m_window ? QAccessible::queryAccessibleInterface(m_window) : nullptr;
    }
    QAccessibleInterface *child(int index) const override;
    int childCount() const override { return store::RecordCount; }
    // Compares only with rows already made and creates none: an interface that was never handed
    // out cannot be the one asked about.
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (int i = 0; i < store::RecordCount; ++i) {
            if (m_rows[i] && QAccessible::accessibleInterface(m_rows[i]) == child)
                return i;
        }
        return -1;
    }
    // `x` and `y` are compared with device pixel rectangles. Index `i` tests row `i + 1`, so a hit
    // in row 3 returns child 2.
    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (int i = 0; i < store::RecordCount; ++i) {
            if (m_window && onScreen(rowRect(i + 1)).contains(x, y))
                return child(i);
        }
        return nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        const int row = keyboardRow();
        return row ? child(row - 1) : nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? QString::fromUtf8(game::texts::spoken::Leaders) : QString();
    }
    // The rows' rectangles are joined in window coordinates, first with last, and the result is
    // converted to the screen once.
    QRect rect() const override
    {
        if (!m_window)
            return QRect();
        return onScreen(rowRect(1).united(rowRect(store::RecordCount)));
    }
    QAccessible::Role role() const override { return QAccessible::List; }

private:
    // Indexed by row - 1, with 0 for "not made yet". Mutable because the const `child` fills it on
    // demand.
    mutable QAccessible::Id m_rows[store::RecordCount] = {};
};

// One row: «1 место: Иван, 49 очков».
class RowAccessible final : public LeaderPart
{
public:
    RowAccessible(QWidget *window, int row) : LeaderPart(window), m_row(row) { }

    // Goes through the window's interface, whose child 0 is the list, instead of keeping a pointer
    // to the list. This relies on `LeaderWindowAccessible::child` keeping the list at index 0.
    QAccessibleInterface *parent() const override
    {
        QAccessibleInterface *dialog = m_window ? QAccessible::queryAccessibleInterface(m_window) : nullptr;
        return dialog ? dialog->child(0) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    // Composed from the table at each request, so the spoken name follows the record as it is now.
    // Row 1 reads element 0.
    QString text(QAccessible::Text t) const override
    {
        const store::RecordTable *table = records();
        if (t != QAccessible::Name || !m_window || !table)
            return QString();
        const store::TRecord &record = (*table)[size_t(m_row - 1)];
        return QString::fromStdString(spoken::leaderRow(m_row, record));
    }
    QRect rect() const override { return m_window ? onScreen(rowRect(m_row)) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state = LeaderPart::state();
        state.focusable = true;
        state.focused = keyboardRow() == m_row;
        return state;
    }

private:
    int m_row; // 1..10
};

// With ten rows, index 9 gives row 10 and index 10 gives null. A row is reused as long as its id
// still resolves, so repeated calls return the same interface; otherwise it is made and registered
// anew.
QAccessibleInterface *ListAccessible::child(int index) const
{
    if (index < 0 || index >= store::RecordCount || !m_window)
        return nullptr;
    if (m_rows[index]) {
        if (QAccessibleInterface *made = QAccessible::accessibleInterface(m_rows[index]))
            return made;
    }
    auto *made = new RowAccessible(m_window, index + 1);
    // Registration hands the interface to the toolkit's cache, which owns it from here on; only
    // the id is kept.
    m_rows[index] = QAccessible::registerAccessibleInterface(made);
    return made;
}

// The window: the list first, then its own widgets (the name box).
class LeaderWindowAccessible final : public QAccessibleWidget
{
public:
    explicit LeaderWindowAccessible(QWidget *window) : QAccessibleWidget(window, QAccessible::Dialog) { }
    // Deleting the list runs its destructor, which in turn removes the rows.
    ~LeaderWindowAccessible() override
    {
        if (m_list)
            QAccessible::deleteAccessibleInterface(m_list);
    }

    QRect rect() const override { return frame::onScreen(widget()); }
    // The keyboard's row while the table has the keyboard, else what the toolkit says.
    QAccessibleInterface *focusChild() const override
    {
        // `focusChild` of the list cannot be null here for a row in 1..10, since both read the
        // same keyboard row.
        if (keyboardRowOf(widget()))
            return list()->focusChild();
        return QAccessibleWidget::focusChild();
    }

    // The list takes index 0 and shifts the widget's own children up by one: child 1 here is the
    // base class's child 0. `child` and `indexOfChild` must keep the same shift.
    int childCount() const override { return 1 + QAccessibleWidget::childCount(); }
    QAccessibleInterface *child(int index) const override
    {
        if (index == 0)
            return list();
        return QAccessibleWidget::child(index - 1);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (child == list())
            return 0;
        const int index = QAccessibleWidget::indexOfChild(child);
        // The base class's -1 has to be passed on as it is; adding 1 would give 0 and pass an
        // unknown child off as the list.
        return index < 0 ? -1 : index + 1;
    }
    // Child widgets are asked first, so one lying over the painted rows is found instead of the
    // list beneath it.
    QAccessibleInterface *childAt(int x, int y) const override
    {
        if (QAccessibleInterface *own = QAccessibleWidget::childAt(x, y))
            return own;
        QAccessibleInterface *rows = list();
        return rows->rect().contains(x, y) ? rows : nullptr;
    }

private:
    QAccessibleInterface *list() const
    {
        if (m_list) {
            if (QAccessibleInterface *made = QAccessible::accessibleInterface(m_list))
                return made;
        }
        auto *made = new ListAccessible(widget());
        m_list = QAccessible::registerAccessibleInterface(made);
        return made;
    }

    mutable QAccessible::Id m_list = 0;
};

// The toolkit offers objects of every kind to this factory. Null declines those that are not
// leader windows and leaves them to the other factories.
QAccessibleInterface *makeInterface(const QString &, QObject *object)
{
    auto *window = qobject_cast<QWidget *>(object);
    if (window && holderOf(window))
        return new LeaderWindowAccessible(window);
    return nullptr;
}

} // namespace

// Call it before anything asks for the window's accessible interface: the factory recognises the
// window by its holder, and the toolkit caches the interface it makes first.
void installLeaders(QWidget *window, LeaderSource source)
{
    // The static's initialiser runs once per process, however many leader windows are opened.
    static const bool installed = [] {
        QAccessible::installFactory(makeInterface);
        return true;
    }();
    Q_UNUSED(installed);
    // A second call for the same window swaps the source in place, so there is never more than one
    // holder to find. A new holder is owned by the window, its parent.
    if (SourceHolder *holder = holderOf(window))
        holder->source = std::move(source);
    else
        new SourceHolder(window, std::move(source));
}

} // namespace a11y

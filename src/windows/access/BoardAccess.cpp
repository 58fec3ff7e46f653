// One IAccessible class serves both objects: the board (a table whose children 1..600 are its
// cells, row by row, simple elements with no object of their own) and the status line (no
// children, the last move's news for its name). The system DLLs it needs are loaded the first
// time a client asks for an object.
#include "BoardAccess.h"

#include "Spoken.h"
#include "Texts.h"

#include "BoardUia.h"
#include "AccessibleBase.h"
#include "Ids.h"
#include "Ole.h"
#include "UiaDeclarations.h"

#include <utility>

namespace winaccess {

// Answers MSAA calls about the board and its status line and sends the events that go with them.
// getObject makes both objects at a client's first request, and they ask m_cells.adapter for the
// cells as they stand at each call. Names a client has read stay in m_told, where boardChanged
// finds the ones that are out of date. Requests for the UI Automation root go to m_uia, which
// shares m_cells and playSoon. A play asked for by a client runs from playSoon through a timer to
// playNow. windowGone cuts the objects off from their owner.
class BoardAccessible final : public AccessibleBase
{
public:
    enum class Kind { Board, Status };
    BoardAccessible(BoardAccess *owner, Kind kind) : m_owner(owner), m_kind(kind) { }
    void disconnect() { m_owner = nullptr; }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch **parent) override
    {
        // The status line's is the board's object.
        if (parent && m_owner && m_kind == Kind::Status && m_owner->m_board) {
            // The caller gets a reference of its own; without this its Release would use up the
            // one m_owner holds.
            m_owner->m_board->AddRef();
            *parent = m_owner->m_board;
            return S_OK;
        }
        return AccessibleBase::get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR *name) override
    {
        if (!m_owner)
            return RPC_E_DISCONNECTED;
        if (isSelf(child))
            return giveString(m_kind == Kind::Board ? widen(game::texts::spoken::Board) : m_owner->m_news, name);
        const std::optional<CellPos> cell = cellOf(child);
        if (!cell)
            return E_INVALIDARG;
        std::wstring text = widen(cells().adapter.cellName(cell->col, cell->row));
        // Remembers what the client heard, so that boardChanged sends an event for this cell once
        // its name differs. cellOf has already held the id to 1..count, so the index fits.
        m_owner->m_told[size_t(child.lVal - 1)] = text;
        return giveString(text, name);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR *text) override
    {
        if (!m_owner)
            return RPC_E_DISCONNECTED;
        if (isSelf(child)) {
            if (m_kind == Kind::Status) {
                *text = nullptr;
                return S_FALSE;
            }
            return giveString(widen(spoken::boardDescription()), text);
        }
        const std::optional<CellPos> cell = cellOf(child);
        if (!cell)
            return E_INVALIDARG;
        return giveString(widen(spoken::rowAndColumn(cell->col, cell->row)), text);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT *role) override
    {
        if (!role)
            return E_POINTER;
        if (!m_owner)
            return RPC_E_DISCONNECTED;
        if (isSelf(child))
            setChild(role, m_kind == Kind::Board ? ROLE_SYSTEM_TABLE : ROLE_SYSTEM_STATUSBAR);
        else if (cellOf(child))
            setChild(role, ROLE_SYSTEM_CELL);
        else
            return E_INVALIDARG;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT *state) override
    {
        if (!state)
            return E_POINTER;
        if (!m_owner)
            return RPC_E_DISCONNECTED;
        const bool focused = GetFocus() == m_owner->m_window;
        const std::optional<CellPos> frame = cells().adapter.frameCell();
        LONG bits = 0;
        if (isSelf(child)) {
            // The board itself has the focus only while no frame is shown; otherwise the frame's
            // cell has it, in step with focusedChild.
            if (m_kind == Kind::Board)
                bits = STATE_SYSTEM_FOCUSABLE | (focused && !frame ? STATE_SYSTEM_FOCUSED : 0);
            else
                bits = STATE_SYSTEM_READONLY;
        } else if (const std::optional<CellPos> cell = cellOf(child)) {
            bits = STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_READONLY;
            // Both sides are optionals, but cell is set here, so a hidden frame matches no cell.
            if (focused && frame == cell)
                bits |= STATE_SYSTEM_FOCUSED | STATE_SYSTEM_SELECTED;
        } else {
            return E_INVALIDARG;
        }
        if (!IsWindowVisible(m_owner->m_window))
            bits |= STATE_SYSTEM_INVISIBLE;
        setChild(state, bits);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR *action) override
    {
        if (!m_owner)
            return RPC_E_DISCONNECTED;
        if (!cellOf(child)) {
            *action = nullptr;
            // The status object's own id gets S_FALSE, and so does the board's; an id that names
            // no cell is an error.
            return isSelf(child) ? S_FALSE : E_INVALIDARG;
        }
        return giveString(widen(game::texts::spoken::PlayAction), action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override
    {
        if (!m_owner)
            return RPC_E_DISCONNECTED;
        if (!isSelf(child) && !cellOf(child))
            return E_INVALIDARG;
        if (flags & SELFLAG_TAKEFOCUS)
            SetFocus(m_owner->m_window);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override
    {
        if (!m_owner)
            return RPC_E_DISCONNECTED;
        const std::optional<CellPos> cell = cellOf(child);
        if (!cell)
            return isSelf(child) ? DISP_E_MEMBERNOTFOUND : E_INVALIDARG;
        // Only the frame's cell plays, as Return does: a group is never played unseen.
        if (cells().adapter.frameCell() != cell)
            return DISP_E_MEMBERNOTFOUND;
        // Only sets a timer, so S_OK goes back to the client before the move is played.
        m_owner->playSoon();
        return S_OK;
    }

private:
    bool connected() const override { return m_owner != nullptr; }
    HWND window() const override { return m_owner->m_window; }
    // With a count of 0 the base class finds no child of the status line by id or by navigation.
    long childCount() const override { return m_kind == Kind::Board ? cells().count() : 0; }
    bool childOnScreen(const VARIANT &child, RECT *rect) const override
    {
        const std::optional<CellPos> cell = cellOf(child);
        if (cell)
            *rect = cells().adapter.cellOnScreen(cell->col, cell->row);
        return cell.has_value();
    }
    LONG childAt(POINT point) const override
    {
        const std::optional<CellPos> cell = m_kind == Kind::Board ? cells().at(point) : std::nullopt;
        // A point in the client area but on no cell belongs to the board itself.
        return cell ? cells().idOf(*cell) : CHILDID_SELF;
    }
    // Left, right, up and down stop at the board's edges, while next and previous run on across
    // rows. With 30 columns, say, right from id 30 gives 0 but next gives 31. The 0 becomes
    // S_FALSE in accNavigate.
    HRESULT stepFrom(const VARIANT &start, long direction, long count, LONG *to) const override
    {
        if (m_kind != Kind::Board)
            return S_OK; // no children, whatever the start
        const std::optional<CellPos> cell = cellOf(start);
        if (!cell)
            return E_INVALIDARG;
        const int cols = cells().cols;
        const LONG id = cells().idOf(*cell);
        switch (direction) {
        case NAVDIR_LEFT:
            *to = cell->col > 1 ? id - 1 : 0;
            return S_OK;
        case NAVDIR_RIGHT:
            *to = cell->col < cols ? id + 1 : 0;
            return S_OK;
        case NAVDIR_UP:
            *to = cell->row > 1 ? id - cols : 0;
            return S_OK;
        case NAVDIR_DOWN:
            *to = cell->row < cells().rows ? id + cols : 0;
            return S_OK;
        case NAVDIR_NEXT:
            *to = id < count ? id + 1 : 0;
            return S_OK;
        case NAVDIR_PREVIOUS:
            *to = id > 1 ? id - 1 : 0;
            return S_OK;
        default:
            return E_INVALIDARG;
        }
    }

    std::optional<LONG> focusedChild() const override
    {
        if (m_kind != Kind::Board)
            return std::nullopt;
        const std::optional<CellPos> frame = cells().adapter.frameCell();
        // CHILDID_SELF says the board as a whole has the focus, which is not the same answer as
        // nullopt, no focus here at all.
        return frame ? cells().idOf(*frame) : CHILDID_SELF;
    }
    std::optional<LONG> selectedChild() const override
    {
        const std::optional<CellPos> frame = cells().adapter.frameCell();
        if (m_kind != Kind::Board || !frame)
            return std::nullopt;
        return cells().idOf(*frame);
    }

    // Follows m_owner unchecked, so callers must have made sure that the object is still
    // connected.
    const BoardCells &cells() const { return m_owner->m_cells; }
    // None for CHILDID_SELF as well as for a bad id, which is why callers that treat the two
    // differently also ask isSelf.
    std::optional<CellPos> cellOf(const VARIANT &child) const
    {
        if (m_kind != Kind::Board || child.vt != VT_I4)
            return std::nullopt;
        return cells().cellOf(child.lVal);
    }

    // Null once disconnect has run. The object can outlive its owner while a client holds a
    // reference, so each use must follow a check.
    BoardAccess *m_owner;
    Kind m_kind;
};

// The inverse of idOf. With 30 columns, say, id 33 has index 32, which gives column 32 % 30 + 1 =
// 3 and row 32 / 30 + 1 = 2.
std::optional<CellPos> BoardCells::cellOf(long id) const
{
    if (id < 1 || id > count())
        return std::nullopt;
    const int index = int(id) - 1;
    return CellPos{index % cols + 1, index / cols + 1};
}

// Tries the cells one by one against the rectangles the window reports, so no layout is repeated
// here. PtInRect leaves out the right and bottom edges, so a point on the border of two touching
// cells belongs to one of them.
std::optional<CellPos> BoardCells::at(POINT screen) const
{
    for (int row = 1; row <= rows; ++row) {
        for (int col = 1; col <= cols; ++col) {
            const RECT cell = adapter.cellOnScreen(col, row);
            if (PtInRect(&cell, screen))
                return CellPos{col, row};
        }
    }
    return std::nullopt;
}

// The adapter is kept by reference and must stay alive as long as the cells are asked for.
BoardAccess::BoardAccess(BoardAdapter &adapter, int cols, int rows)
    : m_cells{adapter, cols, rows}
{
}

BoardAccess::~BoardAccess()
{
    windowGone();
}

// One provider serves all later requests. Making it turns listening() true even if no MSAA object
// exists.
BoardUia &BoardAccess::uiaProvider(HWND window)
{
    if (!m_uia)
        m_uia = std::make_unique<BoardUia>(m_cells, [this] { playSoon(); });
    // Kept apart from m_window, which stays null until an MSAA object is asked for; focusChanged
    // and playSoon accept either.
    m_uiaWindow = window;
    return *m_uia;
}

IRawElementProviderSimple *BoardAccess::uiaRoot(HWND window)
{
    return uiaProvider(window).root(window);
}

bool BoardAccess::getObject(HWND window, WPARAM wParam, LPARAM lParam, LRESULT *result)
{
    // Object ids are 32-bit and OBJID_CLIENT is negative as a LONG, so the upper half of a 64-bit
    // lParam is dropped before comparing.
    const LONG id = LONG(lParam);
    if (id == uia::RootObjectId)
        return uiaProvider(window).getObject(window, wParam, lParam, result);
    if (id != LONG(OBJID_CLIENT) && id != StatusObjectId)
        return false;
    if (!m_board) {
        if (!m_window && window) {
            if (!ole().usable())
                return false;
            m_window = window;
            // Sized before the objects exist, since get_accName writes into it by child id. An
            // empty string marks a name not yet read.
            m_told.assign(size_t(m_cells.count()), std::wstring());
            // Each object starts with a count of 1, the reference this class holds until
            // windowGone releases it.
            m_board = new BoardAccessible(this, BoardAccessible::Kind::Board);
            m_status = new BoardAccessible(this, BoardAccessible::Kind::Status);
        }
        if (!m_board)
            return false;
    }
    IAccessible *object = id == StatusObjectId ? m_status : m_board;
    *result = ole().lresultFromObject(ids::Accessible, wParam, object);
    return true;
}

void BoardAccess::focusChanged(bool anew)
{
    if (!listening())
        return;
    // Forgetting the last cell lets the same cell be told again when the keyboard returns to the
    // board.
    if (anew)
        m_focusTold.reset();
    const std::optional<CellPos> frame = m_cells.adapter.frameCell();
    const HWND focus = GetFocus();
    // The test for a null focus is needed because m_window or m_uiaWindow may itself be null and
    // would then match it.
    if (!frame || !focus || (focus != m_window && focus != m_uiaWindow)) {
        m_focusTold.reset();
        return;
    }
    // The frame may be reported again without having moved; its cell is told once.
    if (m_focusTold == frame)
        return;
    m_focusTold = frame;
    if (m_board)
        NotifyWinEvent(EVENT_OBJECT_FOCUS, m_window, OBJID_CLIENT, m_cells.idOf(*frame));
    if (m_uia)
        m_uia->focusChanged();
}

void BoardAccess::boardChanged()
{
    if (!m_board)
        return;
    for (LONG id = 1; id <= m_cells.count(); ++id) {
        std::wstring &told = m_told[size_t(id - 1)];
        if (told.empty())
            continue; // never read: a client has nothing to correct
        const CellPos cell = *m_cells.cellOf(id);
        std::wstring now = widen(m_cells.adapter.cellName(cell.col, cell.row));
        if (now == told)
            continue;
        // Stored before the event, so the next change is measured against the name just announced.
        told = std::move(now);
        NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, m_window, OBJID_CLIENT, id);
    }
}

void BoardAccess::tell(const std::string &news)
{
    if (!listening())
        return;
    // Must be set before the events below: a client answers them by reading the status line's
    // name, which is m_news.
    m_news = widen(news);
    // Said once: as a notification where the system has them, else through the status line.
    if (m_uia && m_uia->tell(m_news))
        return;
    if (!m_status)
        return;
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, m_window, StatusObjectId, CHILDID_SELF);
    NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, m_window, StatusObjectId, CHILDID_SELF);
}

void BoardAccess::playSoon()
{
    const HWND window = m_window ? m_window : m_uiaWindow;
    if (!window)
        return;
    // The timer callback receives a window but no object, so the property carries this pointer to
    // playNow.
    SetPropW(window, PropName, this);
    // A second request before the timer fires replaces the first, as window and timer id are the
    // same, so the move is played once.
    SetTimer(window, PlayTimer, 0, &BoardAccess::playNow);
}

void CALLBACK BoardAccess::playNow(HWND window, UINT, UINT_PTR timer, DWORD)
{
    // Timers repeat until killed. This one goes first, since a move that opens a window runs a
    // message loop in which it would fire again.
    KillTimer(window, timer);
    auto *self = static_cast<BoardAccess *>(GetPropW(window, PropName));
    // The property is gone after windowGone, and the frame may have been hidden since the request;
    // in both cases nothing is played.
    if (self && self->m_cells.adapter.frameCell())
        self->m_cells.adapter.playAtFrame();
}

// Runs at the window's end and again from the destructor; the second time both object pointers are
// null and are skipped.
void BoardAccess::windowGone()
{
    for (const HWND window : {m_window, m_uiaWindow}) {
        if (window) {
            KillTimer(window, PlayTimer);
            RemovePropW(window, PropName);
        }
    }
    if (m_uia)
        m_uia->windowGone();
    // Each object loses its owner before its reference is released, because a client's own
    // reference may keep it alive and it must no longer reach this class.
    for (BoardAccessible **object : {&m_board, &m_status}) {
        if (!*object)
            continue;
        (*object)->disconnect();
        ole().disconnect(*object, 0);
        (*object)->Release();
        *object = nullptr;
    }
    // Lets getObject make new objects for a later window.
    m_window = nullptr;
}

} // namespace winaccess

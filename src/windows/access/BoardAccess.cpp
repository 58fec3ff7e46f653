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

class BoardAccessible final : public AccessibleBase
{
public:
    enum class Kind { Board, Status };
    BoardAccessible(BoardAccess *owner, Kind kind) : m_owner(owner), m_kind(kind) { }
    void disconnect() { m_owner = nullptr; }
    bool connected() const override { return m_owner != nullptr; }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch **parent) override
    {
        if (!parent)
            return E_POINTER;
        *parent = nullptr;
        if (!m_owner)
            return RPC_E_DISCONNECTED;
        if (m_kind == Kind::Status && m_owner->m_board) {
            m_owner->m_board->AddRef();
            *parent = m_owner->m_board;
            return S_OK;
        }
        return ole().objectFromWindow(m_owner->m_window, DWORD(OBJID_WINDOW), ids::Dispatch,
                                      reinterpret_cast<void **>(parent));
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long *count) override
    {
        if (!count)
            return E_POINTER;
        if (!m_owner)
            return RPC_E_DISCONNECTED;
        *count = m_kind == Kind::Board ? cellCount() : 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch **out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!m_owner)
            return RPC_E_DISCONNECTED;
        // The cells are simple elements: their parent answers for them.
        return cellOf(child) ? S_FALSE : E_INVALIDARG;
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
        std::wstring text = widen(m_owner->m_adapter.cellName(cell->col, cell->row));
        m_owner->m_told[size_t(child.lVal - 1)] = text;
        return giveString(text, name);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT, BSTR *value) override
    {
        if (value)
            *value = nullptr;
        return m_owner ? DISP_E_MEMBERNOTFOUND : RPC_E_DISCONNECTED;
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
        const std::optional<CellPos> frame = m_owner->m_adapter.frameCell();
        LONG bits = 0;
        if (isSelf(child)) {
            if (m_kind == Kind::Board)
                bits = STATE_SYSTEM_FOCUSABLE | (focused && !frame ? STATE_SYSTEM_FOCUSED : 0);
            else
                bits = STATE_SYSTEM_READONLY;
        } else if (const std::optional<CellPos> cell = cellOf(child)) {
            bits = STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_READONLY;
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
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT *focus) override
    {
        if (!focus)
            return E_POINTER;
        focus->vt = VT_EMPTY;
        if (!m_owner)
            return RPC_E_DISCONNECTED;
        if (m_kind != Kind::Board || GetFocus() != m_owner->m_window)
            return S_FALSE;
        const std::optional<CellPos> frame = m_owner->m_adapter.frameCell();
        setChild(focus, frame ? idOf(*frame) : CHILDID_SELF);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT *selection) override
    {
        if (!selection)
            return E_POINTER;
        selection->vt = VT_EMPTY;
        if (!m_owner)
            return RPC_E_DISCONNECTED;
        const std::optional<CellPos> frame = m_owner->m_adapter.frameCell();
        if (m_kind != Kind::Board || !frame)
            return S_FALSE;
        setChild(selection, idOf(*frame));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR *action) override
    {
        if (!m_owner)
            return RPC_E_DISCONNECTED;
        if (!cellOf(child)) {
            *action = nullptr;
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
    HRESULT STDMETHODCALLTYPE accLocation(long *left, long *top, long *width, long *height, VARIANT child) override
    {
        if (!left || !top || !width || !height)
            return E_POINTER;
        if (!m_owner)
            return RPC_E_DISCONNECTED;
        RECT rect = {};
        if (isSelf(child)) {
            GetClientRect(m_owner->m_window, &rect);
            MapWindowPoints(m_owner->m_window, nullptr, reinterpret_cast<POINT *>(&rect), 2);
        } else if (const std::optional<CellPos> cell = cellOf(child)) {
            rect = m_owner->m_adapter.cellOnScreen(cell->col, cell->row);
        } else {
            return E_INVALIDARG;
        }
        *left = rect.left;
        *top = rect.top;
        *width = rect.right - rect.left;
        *height = rect.bottom - rect.top;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT *end) override
    {
        if (!end)
            return E_POINTER;
        end->vt = VT_EMPTY;
        if (!m_owner)
            return RPC_E_DISCONNECTED;
        if (m_kind != Kind::Board)
            return S_FALSE;
        const int cols = m_owner->m_cols;
        const int count = cellCount();
        if (isSelf(start)) {
            if (direction == NAVDIR_FIRSTCHILD)
                setChild(end, 1);
            else if (direction == NAVDIR_LASTCHILD)
                setChild(end, count);
            return end->vt == VT_EMPTY ? S_FALSE : S_OK;
        }
        const std::optional<CellPos> cell = cellOf(start);
        if (!cell)
            return E_INVALIDARG;
        const LONG id = idOf(*cell);
        LONG to = 0;
        switch (direction) {
        case NAVDIR_LEFT:
            to = cell->col > 1 ? id - 1 : 0;
            break;
        case NAVDIR_RIGHT:
            to = cell->col < cols ? id + 1 : 0;
            break;
        case NAVDIR_UP:
            to = cell->row > 1 ? id - cols : 0;
            break;
        case NAVDIR_DOWN:
            to = cell->row < m_owner->m_rows ? id + cols : 0;
            break;
        case NAVDIR_NEXT:
            to = id < count ? id + 1 : 0;
            break;
        case NAVDIR_PREVIOUS:
            to = id > 1 ? id - 1 : 0;
            break;
        default:
            return E_INVALIDARG;
        }
        if (!to)
            return S_FALSE;
        setChild(end, to);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT *hit) override
    {
        if (!hit)
            return E_POINTER;
        hit->vt = VT_EMPTY;
        if (!m_owner)
            return RPC_E_DISCONNECTED;
        RECT client = {};
        GetClientRect(m_owner->m_window, &client);
        MapWindowPoints(m_owner->m_window, nullptr, reinterpret_cast<POINT *>(&client), 2);
        const POINT point = {x, y};
        if (!PtInRect(&client, point))
            return S_FALSE;
        setChild(hit, CHILDID_SELF);
        if (m_kind != Kind::Board)
            return S_OK;
        for (int row = 1; row <= m_owner->m_rows; ++row) {
            for (int col = 1; col <= m_owner->m_cols; ++col) {
                const RECT cell = m_owner->m_adapter.cellOnScreen(col, row);
                if (PtInRect(&cell, point)) {
                    setChild(hit, idOf({col, row}));
                    return S_OK;
                }
            }
        }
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
        if (m_owner->m_adapter.frameCell() != cell)
            return DISP_E_MEMBERNOTFOUND;
        m_owner->playSoon();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

    LONG idOf(CellPos cell) const { return (cell.row - 1) * m_owner->m_cols + cell.col; }

private:
    int cellCount() const { return m_owner->m_cols * m_owner->m_rows; }
    static bool isSelf(const VARIANT &child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }
    std::optional<CellPos> cellOf(const VARIANT &child) const
    {
        if (m_kind != Kind::Board || child.vt != VT_I4 || child.lVal < 1 || child.lVal > cellCount())
            return std::nullopt;
        const int index = int(child.lVal) - 1;
        return CellPos{index % m_owner->m_cols + 1, index / m_owner->m_cols + 1};
    }

    BoardAccess *m_owner;
    Kind m_kind;
};

BoardAccess::BoardAccess(BoardAdapter &adapter, int cols, int rows)
    : m_adapter(adapter), m_cols(cols), m_rows(rows)
{
}

BoardAccess::~BoardAccess()
{
    windowGone();
}

IRawElementProviderSimple *BoardAccess::uiaRoot(HWND window)
{
    if (!m_uia)
        m_uia = std::make_unique<BoardUia>(m_adapter, m_cols, m_rows, [this] { playSoon(); });
    m_uiaWindow = window;
    return m_uia->root(window);
}

bool BoardAccess::getObject(HWND window, WPARAM wParam, LPARAM lParam, LRESULT *result)
{
    const LONG id = LONG(lParam);
    if (id == uia::RootObjectId) {
        if (!m_uia)
            m_uia = std::make_unique<BoardUia>(m_adapter, m_cols, m_rows, [this] { playSoon(); });
        m_uiaWindow = window;
        return m_uia->getObject(window, wParam, lParam, result);
    }
    if (id != LONG(OBJID_CLIENT) && id != StatusObjectId)
        return false;
    if (!m_board) {
        if (!m_window && window) {
            if (!ole().usable())
                return false;
            m_window = window;
            m_told.assign(size_t(m_cols * m_rows), std::wstring());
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
    if (anew)
        m_focusTold.reset();
    const std::optional<CellPos> frame = m_adapter.frameCell();
    const HWND focus = GetFocus();
    if (!frame || !focus || (focus != m_window && focus != m_uiaWindow)) {
        m_focusTold.reset();
        return;
    }
    if (m_focusTold == frame)
        return;
    m_focusTold = frame;
    if (m_board)
        NotifyWinEvent(EVENT_OBJECT_FOCUS, m_window, OBJID_CLIENT, m_board->idOf(*frame));
    if (m_uia)
        m_uia->focusChanged();
}

void BoardAccess::boardChanged()
{
    if (!m_board)
        return;
    for (int row = 1; row <= m_rows; ++row) {
        for (int col = 1; col <= m_cols; ++col) {
            std::wstring &told = m_told[size_t((row - 1) * m_cols + col - 1)];
            if (told.empty())
                continue; // never read: a client has nothing to correct
            std::wstring now = widen(m_adapter.cellName(col, row));
            if (now == told)
                continue;
            told = std::move(now);
            NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, m_window, OBJID_CLIENT, (row - 1) * m_cols + col);
        }
    }
}

void BoardAccess::tell(const std::string &news)
{
    if (!listening())
        return;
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
    SetPropW(window, PropName, this);
    SetTimer(window, PlayTimer, 0, &BoardAccess::playNow);
}

void CALLBACK BoardAccess::playNow(HWND window, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(window, timer);
    auto *self = static_cast<BoardAccess *>(GetPropW(window, PropName));
    if (self && self->m_adapter.frameCell())
        self->m_adapter.playAtFrame();
}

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
    for (BoardAccessible **object : {&m_board, &m_status}) {
        if (!*object)
            continue;
        (*object)->disconnect();
        ole().disconnect(*object, 0);
        (*object)->Release();
        *object = nullptr;
    }
    m_window = nullptr;
}

} // namespace winaccess

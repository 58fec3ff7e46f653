// The root provider answers for the grid, the cells are small objects made when asked for; both
// hold the root, whose owner goes with the window, after which every call answers
// UIA_E_ELEMENTNOTAVAILABLE.
#include "BoardUia.h"

#include "Ids.h"
#include "Ole.h"
#include "Spoken.h"
#include "Texts.h"
#include "UiaDeclarations.h"

namespace winaccess {

namespace uia {

// The table is filled once, on the first call, and every later call gets the same one. The
// functions are looked up by name while running, so a system that lacks one of them does not stop
// the program from starting; raiseEvent, clientsListening, disconnect, notify and freeString are
// each tested for null before use. The modules are never freed, as the pointers must stay good.
const Core &core()
{
    static const Core functions = [] {
        Core found;
        const HMODULE module = LoadLibraryW(L"uiautomationcore.dll");
        const HMODULE aut = LoadLibraryW(L"oleaut32.dll");
        findFunction(found.returnProvider, module, "UiaReturnRawElementProvider");
        findFunction(found.hostProvider, module, "UiaHostProviderFromHwnd");
        findFunction(found.raiseEvent, module, "UiaRaiseAutomationEvent");
        findFunction(found.clientsListening, module, "UiaClientsAreListening");
        findFunction(found.disconnect, module, "UiaDisconnectProvider");
        findFunction(found.notify, module, "UiaRaiseNotificationEvent");
        findFunction(found.arrayOf, aut, "SafeArrayCreateVector");
        findFunction(found.putElement, aut, "SafeArrayPutElement");
        findFunction(found.freeString, aut, "SysFreeString");
        return found;
    }();
    return functions;
}

} // namespace uia

namespace {

HRESULT setBool(VARIANT *v, bool value)
{
    // A VARIANT's true is VARIANT_TRUE, which is -1 and not 1, so the bool is translated and not
    // assigned.
    v->vt = VT_BOOL;
    v->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT setLong(VARIANT *v, long value)
{
    v->vt = VT_I4;
    v->lVal = value;
    return S_OK;
}

// An answer of no array: the element has none of those.
HRESULT noArray(SAFEARRAY **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return S_OK;
}

HRESULT setText(VARIANT *v, const std::wstring &text)
{
    // The string belongs to whoever receives the variant, which frees it by clearing the variant.
    // Should the allocation fail, the variant still holds a null BSTR, which is valid to clear.
    v->vt = VT_BSTR;
    v->bstrVal = ole().allocString(text.c_str());
    return v->bstrVal ? S_OK : E_OUTOFMEMORY;
}

// The control patterns the board's elements have, each with the interface that provides it: an
// element gives those its QueryInterface knows.
struct Pattern
{
    PATTERNID id;
    const IID &iid;
};
// One table serves the grid and the cells. A cell asked for the Grid pattern finds the first
// entry, but its QueryInterface does not know IID_Grid, so the answer stays null.
constexpr Pattern Patterns[] = {
    {UIA_GridPatternId, uia::IID_Grid},          {UIA_TablePatternId, uia::IID_Table},
    {UIA_GridItemPatternId, uia::IID_GridItem},  {UIA_TableItemPatternId, uia::IID_TableItem},
    {UIA_InvokePatternId, uia::IID_Invoke},
};

// One reference count and one QueryInterface for a class of several interfaces.
template<typename Self> class Counted
{
public:
    ULONG add() { return ULONG(InterlockedIncrement(&m_refs)); }
    // The object is deleted as a Self, since this class has no virtual destructor and is only one
    // of the bases.
    ULONG drop()
    {
        // The value the decrement returned is the one tested; reading m_refs again could see
        // another thread's change.
        const LONG left = InterlockedDecrement(&m_refs);
        if (left == 0)
            delete static_cast<Self *>(this);
        return ULONG(left);
    }

private:
    // An object starts with its maker's reference: the one BoardUia keeps for the root, the one
    // UiaRoot::cell hands to its caller for a cell.
    LONG m_refs = 1;
};

// Each COM interface among a class's bases declares these three methods, and one override in the
// final class answers for all of them. The class must have add() and drop() from Counted and a
// query() of two arguments.
#define GRIMZY_IUNKNOWN                                                                         \
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **out) override { return query(iid, out); } \
    ULONG STDMETHODCALLTYPE AddRef() override { return add(); }                                 \
    ULONG STDMETHODCALLTYPE Release() override { return drop(); }

} // namespace

// What the grid and its cells answer alike: the provider's options, its properties and patterns,
// and the fragment's place, focus and embedded roots (none). Each element tells what it is
// through the functions below, which are asked only while the board's window is there.
class UiaElement : public IRawElementProviderSimple, public IRawElementProviderFragment
{
public:
    // A control of `controlType`, with `automationId` for its automation id when not null.
    UiaElement(long controlType, const wchar_t *automationId)
        : m_controlType(controlType), m_automationId(automationId)
    {
    }

    // IRawElementProviderSimple
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions *options) override
    {
        if (!options)
            return E_POINTER;
        *options = ProviderOptions(ProviderOptions_ServerSideProvider | ProviderOptions_UseComThreading);
        // With COM threading the calls arrive on the thread of the apartment the provider was made
        // in, which is the window's own. The focus calls below depend on that, as they act on the
        // calling thread's windows.
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID pattern, IUnknown **out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!board())
            return uia::ElementNotAvailable;
        // Null where the element lacks the pattern.
        IUnknown *self = static_cast<IRawElementProviderSimple *>(this);
        // QueryInterface adds the reference that the caller receives. Where it refuses, the result
        // stays null and the call still succeeds.
        for (const Pattern &known : Patterns) {
            if (known.id == pattern)
                self->QueryInterface(known.iid, reinterpret_cast<void **>(out));
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT *value) override
    {
        if (!value)
            return E_POINTER;
        // The variant is made empty first, so that every early return leaves something valid to
        // clear. Empty with S_OK means that the element has no answer of its own.
        value->vt = VT_EMPTY;
        const BoardUia *owner = board();
        if (!owner)
            return uia::ElementNotAvailable;
        switch (property) {
        case UIA_ControlTypePropertyId:
            return setLong(value, m_controlType);
        case UIA_NamePropertyId:
        case UIA_HelpTextPropertyId:
            return setText(value, widen(text(property)));
        case UIA_AutomationIdPropertyId:
            return m_automationId ? setText(value, m_automationId) : S_OK;
        case UIA_IsKeyboardFocusablePropertyId:
            return setBool(value, true);
        case UIA_HasKeyboardFocusPropertyId:
            // Two things must hold: the board's window has the keyboard, and this element is the
            // one within it. With a frame on the board its cell says true and the grid says false.
            return setBool(value, ::GetFocus() == owner->m_window && focusHere());
        default: // for UI Automation to fill in
            return S_OK;
        }
    }

    // IRawElementProviderFragment
    HRESULT STDMETHODCALLTYPE get_BoundingRectangle(UiaRect *rect) override
    {
        if (!rect)
            return E_POINTER;
        *rect = {};
        if (!board())
            return uia::ElementNotAvailable;
        // Windows gives the edges, UI Automation wants a corner and a size: left 100 and right 140
        // become left 100 and width 40.
        const RECT r = onScreen();
        *rect = {double(r.left), double(r.top), double(r.right - r.left), double(r.bottom - r.top)};
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetEmbeddedFragmentRoots(SAFEARRAY **roots) override { return noArray(roots); }
    HRESULT STDMETHODCALLTYPE SetFocus() override
    {
        const BoardUia *owner = board();
        if (!owner)
            return uia::ElementNotAvailable;
        // The frame is the keyboard's: the board takes the focus, the frame stays where it is.
        ::SetFocus(owner->m_window);
        return S_OK;
    }

protected:
    // An interface id with this object already cast to that interface. The derived class must make
    // the cast, because each base has its own address within the object and the pointer handed out
    // must be that base's.
    struct Offered
    {
        const IID &iid;
        IUnknown *as;
    };
    // QueryInterface's answer: the element as a simple provider and a fragment, or as one of
    // `others`.
    HRESULT query(REFIID iid, void **out, std::initializer_list<Offered> others)
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        IUnknown *as = nullptr;
        // IUnknown must lead to the same pointer whichever interface is asked, as COM compares
        // objects by it. The class has several IUnknown bases, so the simple provider's is the
        // fixed choice.
        if (iid == ids::Unknown || iid == ids::ElementSimple)
            as = static_cast<IRawElementProviderSimple *>(this);
        else if (iid == ids::ElementFragment)
            as = static_cast<IRawElementProviderFragment *>(this);
        for (const Offered &other : others) {
            if (iid == other.iid)
                as = other.as;
        }
        if (!as)
            return E_NOINTERFACE;
        // Whichever base the pointer is for, AddRef ends in the object's single count.
        as->AddRef();
        *out = as;
        return S_OK;
    }

    // Protected, so that code holding a plain UiaElement cannot delete it; an element goes when
    // Counted::drop() reaches zero.
    virtual ~UiaElement() = default;
    virtual BoardUia *board() const = 0; // null once the window is gone
    // The name (UIA_NamePropertyId) or the help text (UIA_HelpTextPropertyId), UTF-8.
    virtual std::string text(PROPERTYID property) const = 0;
    // Whether the keyboard's focus, while the board's window has it, is on this element.
    virtual bool focusHere() const = 0;
    virtual RECT onScreen() const = 0;

private:
    long m_controlType;
    const wchar_t *m_automationId;
};

class UiaCell;

class UiaRoot final : public UiaElement,
                      public IRawElementProviderFragmentRoot,
                      public uia::IGridProvider,
                      public uia::ITableProvider,
                      public Counted<UiaRoot>
{
public:
    explicit UiaRoot(BoardUia *owner) : UiaElement(uia::DataGridControlType, L"board"), m_owner(owner) { }
    // Cells reach the board through the root alone, so clearing this one pointer turns off every
    // cell that clients still hold.
    void disconnect() { m_owner = nullptr; }
    BoardUia *owner() const { return m_owner; }
    IRawElementProviderSimple *cell(CellPos cell); // a new reference, or null off the board

    HRESULT query(REFIID iid, void **out)
    {
        return UiaElement::query(iid, out,
                                 {{ids::ElementFragmentRoot, static_cast<IRawElementProviderFragmentRoot *>(this)},
                                  {uia::IID_Grid, static_cast<uia::IGridProvider *>(this)},
                                  {uia::IID_Table, static_cast<uia::ITableProvider *>(this)}});
    }
    GRIMZY_IUNKNOWN

    // IRawElementProviderSimple
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple **host) override
    {
        if (!host)
            return E_POINTER;
        *host = nullptr;
        if (!m_owner)
            return uia::ElementNotAvailable;
        // The host provider brings in what the system knows of the window and ties the grid into
        // the tree at the window's place.
        return uia::core().hostProvider(m_owner->m_window, host);
    }

    // IRawElementProviderFragment
    HRESULT STDMETHODCALLTYPE Navigate(NavigateDirection direction, IRawElementProviderFragment **out) override;
    HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY **id) override
    {
        if (!id)
            return E_POINTER;
        *id = nullptr; // the host window's
        return m_owner ? S_OK : uia::ElementNotAvailable;
    }
    HRESULT STDMETHODCALLTYPE get_FragmentRoot(IRawElementProviderFragmentRoot **root) override
    {
        if (!root)
            return E_POINTER;
        *root = static_cast<IRawElementProviderFragmentRoot *>(this);
        add();
        return S_OK;
    }

    // IRawElementProviderFragmentRoot
    HRESULT STDMETHODCALLTYPE ElementProviderFromPoint(double x, double y, IRawElementProviderFragment **out) override;
    HRESULT STDMETHODCALLTYPE GetFocus(IRawElementProviderFragment **out) override;

    // IGridProvider, 0-based
    HRESULT STDMETHODCALLTYPE GetItem(int row, int column, IRawElementProviderSimple **item) override
    {
        if (!item)
            return E_POINTER;
        *item = nullptr;
        if (!m_owner)
            return uia::ElementNotAvailable;
        *item = cell({column + 1, row + 1});
        // UI Automation counts from 0 and names the row first; the board counts from 1 and names
        // the column first. GetItem(0, 2) therefore asks for the cell {3, 1}. An index outside the
        // board makes cell() return null, which becomes E_INVALIDARG.
        return *item ? S_OK : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_RowCount(int *count) override
    {
        if (!count)
            return E_POINTER;
        *count = m_owner ? m_owner->m_cells.rows : 0;
        return m_owner ? S_OK : uia::ElementNotAvailable;
    }
    HRESULT STDMETHODCALLTYPE get_ColumnCount(int *count) override
    {
        if (!count)
            return E_POINTER;
        *count = m_owner ? m_owner->m_cells.cols : 0;
        return m_owner ? S_OK : uia::ElementNotAvailable;
    }

    // ITableProvider: no headers
    HRESULT STDMETHODCALLTYPE GetRowHeaders(SAFEARRAY **headers) override { return noArray(headers); }
    HRESULT STDMETHODCALLTYPE GetColumnHeaders(SAFEARRAY **headers) override { return noArray(headers); }
    HRESULT STDMETHODCALLTYPE get_RowOrColumnMajor(uia::RowOrColumnMajor *major) override
    {
        if (!major)
            return E_POINTER;
        *major = uia::RowMajor;
        return S_OK;
    }

private:
    BoardUia *board() const override { return m_owner; }
    std::string text(PROPERTYID property) const override
    {
        return property == UIA_NamePropertyId ? game::texts::spoken::Board : spoken::boardDescription();
    }
    // The grid has the focus itself only while there is no frame, so that the grid and a cell
    // never claim it together. Like the two functions beside it, this uses m_owner unchecked: the
    // caller has already asked board().
    bool focusHere() const override { return !m_owner->m_cells.adapter.frameCell(); }
    RECT onScreen() const override { return clientOnScreen(m_owner->m_window); }

    // Not owned; null after disconnect().
    BoardUia *m_owner;
};

// A cell holds a position and no content, and reads the name and place from the board at each
// call. Several objects can stand for the same cell at once; the runtime id, not the pointer,
// tells a client that they are equal.
class UiaCell final : public UiaElement,
                      public uia::IGridItemProvider,
                      public uia::ITableItemProvider,
                      public uia::IInvokeProvider,
                      public Counted<UiaCell>
{
public:
    UiaCell(UiaRoot *root, CellPos cell)
        : UiaElement(uia::DataItemControlType, nullptr), m_root(root), m_cell(cell)
    {
        // The root must outlive the cell, whose every look at the board goes through it, even when
        // the client has let go of the root.
        m_root->AddRef();
    }
    ~UiaCell() { m_root->Release(); }

    HRESULT query(REFIID iid, void **out)
    {
        return UiaElement::query(iid, out,
                                 {{uia::IID_GridItem, static_cast<uia::IGridItemProvider *>(this)},
                                  {uia::IID_TableItem, static_cast<uia::ITableItemProvider *>(this)},
                                  {uia::IID_Invoke, static_cast<uia::IInvokeProvider *>(this)}});
    }
    GRIMZY_IUNKNOWN

    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple **host) override
    {
        if (!host)
            return E_POINTER;
        *host = nullptr;
        // A cell has no window of its own, so a null host is the right answer and not a failure.
        return board() ? S_OK : uia::ElementNotAvailable;
    }

    HRESULT STDMETHODCALLTYPE Navigate(NavigateDirection direction, IRawElementProviderFragment **out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        const BoardUia *owner = board();
        if (!owner)
            return uia::ElementNotAvailable;
        if (direction == NavigateDirection_Parent) {
            *out = static_cast<IRawElementProviderFragment *>(m_root);
            // The pointer handed out is the client's to release, apart from the reference this
            // cell holds.
            m_root->AddRef();
            return S_OK;
        }
        // Siblings follow the order of the ids, one apart. That order has to begin at {1, 1} and
        // end at the last column of the last row, or it would disagree with the root's first and
        // last child.
        LONG id = owner->m_cells.idOf(m_cell);
        if (direction == NavigateDirection_NextSibling)
            ++id;
        else if (direction == NavigateDirection_PreviousSibling)
            --id;
        else
            return S_OK; // a cell has no children
        // An id with no cell, as beyond either end, leaves the result null, which ends the
        // client's walk.
        if (const std::optional<CellPos> sibling = owner->m_cells.cellOf(id))
            fragmentOf(m_root->cell(*sibling), out);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY **id) override
    {
        if (!id)
            return E_POINTER;
        *id = nullptr;
        const BoardUia *owner = board();
        if (!owner)
            return uia::ElementNotAvailable;
        const uia::Core &core = uia::core();
        // A vector of two LONGs with indexes from 0; the caller frees it.
        SAFEARRAY *array = core.arrayOf(VT_I4, 0, 2);
        if (!array)
            return E_OUTOFMEMORY;
        // The first value tells UI Automation to put the root's own id in front, so the second
        // need only be unique within the board. It comes from the position, so a cell made anew
        // gets the same id as before.
        LONG values[2] = {uia::AppendRuntimeId, owner->m_cells.idOf(m_cell)};
        // The index and the value both go by address, and the array keeps a copy of the value.
        for (LONG i = 0; i < 2; ++i)
            core.putElement(array, &i, &values[i]);
        *id = array;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_FragmentRoot(IRawElementProviderFragmentRoot **root) override
    {
        if (!root)
            return E_POINTER;
        *root = static_cast<IRawElementProviderFragmentRoot *>(m_root);
        m_root->AddRef();
        return S_OK;
    }

    // IGridItemProvider, 0-based
    HRESULT STDMETHODCALLTYPE get_Row(int *row) override { return give(row, m_cell.row - 1); }
    HRESULT STDMETHODCALLTYPE get_Column(int *column) override { return give(column, m_cell.col - 1); }
    HRESULT STDMETHODCALLTYPE get_RowSpan(int *span) override { return give(span, 1); }
    HRESULT STDMETHODCALLTYPE get_ColumnSpan(int *span) override { return give(span, 1); }
    HRESULT STDMETHODCALLTYPE get_ContainingGrid(IRawElementProviderSimple **grid) override
    {
        if (!grid)
            return E_POINTER;
        *grid = static_cast<IRawElementProviderSimple *>(m_root);
        m_root->AddRef();
        return S_OK;
    }

    // ITableItemProvider: no headers
    HRESULT STDMETHODCALLTYPE GetRowHeaderItems(SAFEARRAY **items) override { return noArray(items); }
    HRESULT STDMETHODCALLTYPE GetColumnHeaderItems(SAFEARRAY **items) override { return noArray(items); }

    // IInvokeProvider: Return, on the frame's cell only, so that no group goes unseen.
    HRESULT STDMETHODCALLTYPE Invoke() override
    {
        BoardUia *owner = board();
        if (!owner)
            return uia::ElementNotAvailable;
        // Asked only after the check above, since isFrame() reads the board without a check of its
        // own.
        if (!isFrame())
            return uia::InvalidOperation;
        owner->m_play();
        return S_OK;
    }

    // Takes over the caller's reference to `simple`: QueryInterface adds one for `out`, then the
    // one received is released, so the client ends up with exactly one. For a null `simple`
    // nothing is written, so `out` must already hold null.
    static void fragmentOf(IRawElementProviderSimple *simple, IRawElementProviderFragment **out)
    {
        if (!simple)
            return;
        simple->QueryInterface(ids::ElementFragment, reinterpret_cast<void **>(out));
        simple->Release();
    }

private:
    BoardUia *board() const override { return m_root->owner(); }
    std::string text(PROPERTYID property) const override
    {
        return property == UIA_NamePropertyId ? cells().adapter.cellName(m_cell.col, m_cell.row)
                                              : spoken::rowAndColumn(m_cell.col, m_cell.row);
    }
    bool focusHere() const override { return isFrame(); }
    RECT onScreen() const override { return cells().adapter.cellOnScreen(m_cell.col, m_cell.row); }

    // For use only where board() is known not to be null.
    const BoardCells &cells() const { return board()->m_cells; }
    // With no frame the optional is empty and equals no cell, so the answer is false.
    bool isFrame() const { return cells().adapter.frameCell() == m_cell; }
    // The value is written even when the window is gone; the result tells the client whether it
    // counts.
    HRESULT give(int *out, int value) const
    {
        if (!out)
            return E_POINTER;
        *out = value;
        return board() ? S_OK : uia::ElementNotAvailable;
    }

    // Counted: added in the constructor, released in the destructor.
    UiaRoot *m_root;
    // 1-based, and inside the board when made, as UiaRoot::cell checks it.
    CellPos m_cell;
};

IRawElementProviderSimple *UiaRoot::cell(CellPos cell)
{
    const BoardCells *cells = m_owner ? &m_owner->m_cells : nullptr;
    // Both ends are checked because clients choose the numbers: on a board 10 columns wide,
    // columns 0 and 11 both give null.
    if (!cells || cell.col < 1 || cell.col > cells->cols || cell.row < 1 || cell.row > cells->rows)
        return nullptr;
    // The new object's count of 1 is already the caller's reference, so there is no AddRef here.
    return static_cast<IRawElementProviderSimple *>(new UiaCell(this, cell));
}

// The first child is {1, 1} and the last is {cols, rows}. A board with no columns or rows yields
// null for both, because cell() refuses them. Any other direction gives null with S_OK.
HRESULT UiaRoot::Navigate(NavigateDirection direction, IRawElementProviderFragment **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!m_owner)
        return uia::ElementNotAvailable;
    // The host window gives the parent and the siblings.
    if (direction == NavigateDirection_FirstChild)
        UiaCell::fragmentOf(cell({1, 1}), out);
    else if (direction == NavigateDirection_LastChild)
        UiaCell::fragmentOf(cell({m_owner->m_cells.cols, m_owner->m_cells.rows}), out);
    return S_OK;
}

HRESULT UiaRoot::ElementProviderFromPoint(double x, double y, IRawElementProviderFragment **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!m_owner)
        return uia::ElementNotAvailable;
    // The point comes in screen coordinates as doubles, whose fraction is dropped: 10.7 becomes
    // 10. Over no cell the result stays null.
    if (const std::optional<CellPos> under = m_owner->m_cells.at({LONG(x), LONG(y)}))
        UiaCell::fragmentOf(cell(*under), out);
    return S_OK;
}

HRESULT UiaRoot::GetFocus(IRawElementProviderFragment **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!m_owner)
        return uia::ElementNotAvailable;
    // No frame gives null, in step with focusHere(), where the grid then has the focus itself.
    if (const std::optional<CellPos> frame = m_owner->m_cells.adapter.frameCell())
        UiaCell::fragmentOf(cell(*frame), out);
    return S_OK;
}

IRawElementProviderSimple *BoardUia::root(HWND window)
{
    if (!m_root) {
        // Tested only when the provider is made, so whatever is reached through m_root relies on
        // it for the functions it calls without a test. Asking ole() also sets up COM on this
        // thread before any client can call in.
        if (!window || !uia::core().usable() || !ole().usable())
            return nullptr;
        // The window is kept from the first call; a later call with another one changes nothing
        // until windowGone() has run.
        m_window = window;
        m_root = new UiaRoot(this);
    }
    // BoardUia keeps the reference from `new` and the caller gets this one, so the count after the
    // first call is 2.
    m_root->AddRef();
    return static_cast<IRawElementProviderSimple *>(m_root);
}

bool BoardUia::getObject(HWND window, WPARAM wParam, LPARAM lParam, LRESULT *result)
{
    // The object id is a 32-bit value, so only the low half of lParam is compared. False leaves
    // the message for the caller to handle.
    if (LONG(lParam) != uia::RootObjectId)
        return false;
    IRawElementProviderSimple *provider = root(window);
    if (!provider)
        return false;
    *result = uia::core().returnProvider(window, wParam, lParam, provider);
    // Gives back only the reference from root(); the one in m_root keeps the provider for the next
    // request.
    provider->Release();
    return true;
}

void BoardUia::focusChanged()
{
    const uia::Core &core = uia::core();
    // Without a root no client has asked for the board, so there is nobody to tell. Where the
    // system cannot say whether clients listen, the event is sent anyway.
    if (!m_root || !core.raiseEvent || (core.clientsListening && !core.clientsListening()))
        return;
    const std::optional<CellPos> frame = m_cells.adapter.frameCell();
    // A frame that moves while another window has the keyboard is no change of focus.
    if (!frame || GetFocus() != m_window)
        return;
    if (IRawElementProviderSimple *cell = m_root->cell(*frame)) {
        // The cell is made for this event alone and released straight after; a client that wants
        // it longer holds its own reference.
        core.raiseEvent(cell, uia::FocusChangedEvent);
        cell->Release();
    }
}

bool BoardUia::tell(const std::wstring &news)
{
    const uia::Core &core = uia::core();
    if (!m_root || !core.notify)
        return false;
    BSTR text = ole().allocString(news.c_str());
    BSTR activity = ole().allocString(L"move");
    // All news carries the same activity, so that clients can recognise it as one kind.
    const HRESULT told = core.notify(m_root, uia::ActionCompleted, uia::ImportantMostRecent, text, activity);
    // The strings remain ours after the call and are freed whether it succeeded or not.
    if (core.freeString) {
        core.freeString(text);
        core.freeString(activity);
    }
    return SUCCEEDED(told);
}

void BoardUia::windowGone()
{
    // Makes a second call harmless, as when the window goes first and the destructor calls again.
    if (!m_root)
        return;
    const uia::Core &core = uia::core();
    // Returning a null provider tells UI Automation to let go of what it holds for this window,
    // which only makes sense while the handle is still valid.
    if (m_window && IsWindow(m_window))
        core.returnProvider(m_window, 0, 0, nullptr);
    if (core.disconnect)
        core.disconnect(m_root);
    // Clients may hold the root beyond our Release, so it must forget this object first; otherwise
    // their next call would reach a BoardUia that may be gone.
    m_root->disconnect();
    m_root->Release();
    m_root = nullptr;
    // With both members null, root() can make a new provider for another window.
    m_window = nullptr;
}

} // namespace winaccess

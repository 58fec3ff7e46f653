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

namespace {

template<typename F> void find(F &function, HMODULE module, const char *name)
{
    if (module)
        function = reinterpret_cast<F>(reinterpret_cast<void *>(GetProcAddress(module, name)));
}

} // namespace

const Core &core()
{
    static const Core functions = [] {
        Core found;
        const HMODULE module = LoadLibraryW(L"uiautomationcore.dll");
        const HMODULE aut = LoadLibraryW(L"oleaut32.dll");
        find(found.returnProvider, module, "UiaReturnRawElementProvider");
        find(found.hostProvider, module, "UiaHostProviderFromHwnd");
        find(found.raiseEvent, module, "UiaRaiseAutomationEvent");
        find(found.clientsListening, module, "UiaClientsAreListening");
        find(found.disconnect, module, "UiaDisconnectProvider");
        find(found.notify, module, "UiaRaiseNotificationEvent");
        find(found.arrayOf, aut, "SafeArrayCreateVector");
        find(found.putElement, aut, "SafeArrayPutElement");
        find(found.freeString, aut, "SysFreeString");
        return found;
    }();
    return functions;
}

} // namespace uia

namespace {

void setBool(VARIANT *v, bool value)
{
    v->vt = VT_BOOL;
    v->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

void setLong(VARIANT *v, long value)
{
    v->vt = VT_I4;
    v->lVal = value;
}

HRESULT setText(VARIANT *v, const std::wstring &text)
{
    v->vt = VT_BSTR;
    v->bstrVal = ole().allocString(text.c_str());
    return v->bstrVal ? S_OK : E_OUTOFMEMORY;
}

// One reference count and one QueryInterface for a class of several interfaces.
template<typename Self> class Counted
{
public:
    ULONG add() { return ULONG(InterlockedIncrement(&m_refs)); }
    ULONG drop()
    {
        const LONG left = InterlockedDecrement(&m_refs);
        if (left == 0)
            delete static_cast<Self *>(this);
        return ULONG(left);
    }

private:
    LONG m_refs = 1;
};

#define GRIMZY_IUNKNOWN                                                                         \
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **out) override { return query(iid, out); } \
    ULONG STDMETHODCALLTYPE AddRef() override { return add(); }                                 \
    ULONG STDMETHODCALLTYPE Release() override { return drop(); }

} // namespace

class UiaCell;

class UiaRoot final : public IRawElementProviderSimple,
                      public IRawElementProviderFragment,
                      public IRawElementProviderFragmentRoot,
                      public uia::IGridProvider,
                      public uia::ITableProvider,
                      public Counted<UiaRoot>
{
public:
    explicit UiaRoot(BoardUia *owner) : m_owner(owner) { }
    void disconnect() { m_owner = nullptr; }
    BoardUia *owner() const { return m_owner; }
    IRawElementProviderSimple *cell(int col, int row); // a new reference, or null off the board

    HRESULT query(REFIID iid, void **out)
    {
        if (!out)
            return E_POINTER;
        if (iid == ids::Unknown || iid == ids::ElementSimple)
            *out = static_cast<IRawElementProviderSimple *>(this);
        else if (iid == ids::ElementFragment)
            *out = static_cast<IRawElementProviderFragment *>(this);
        else if (iid == ids::ElementFragmentRoot)
            *out = static_cast<IRawElementProviderFragmentRoot *>(this);
        else if (iid == uia::IID_Grid)
            *out = static_cast<uia::IGridProvider *>(this);
        else if (iid == uia::IID_Table)
            *out = static_cast<uia::ITableProvider *>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        add();
        return S_OK;
    }
    GRIMZY_IUNKNOWN

    // IRawElementProviderSimple
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions *options) override
    {
        if (!options)
            return E_POINTER;
        *options = ProviderOptions(ProviderOptions_ServerSideProvider | ProviderOptions_UseComThreading);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID pattern, IUnknown **out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!m_owner)
            return uia::ElementNotAvailable;
        if (pattern == UIA_GridPatternId)
            *out = static_cast<uia::IGridProvider *>(this);
        else if (pattern == UIA_TablePatternId)
            *out = static_cast<uia::ITableProvider *>(this);
        if (*out)
            add();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT *value) override
    {
        if (!value)
            return E_POINTER;
        value->vt = VT_EMPTY;
        if (!m_owner)
            return uia::ElementNotAvailable;
        switch (property) {
        case UIA_ControlTypePropertyId:
            setLong(value, uia::DataGridControlType);
            return S_OK;
        case UIA_NamePropertyId:
            return setText(value, widen(game::texts::spoken::Board));
        case UIA_HelpTextPropertyId:
            return setText(value, widen(spoken::boardDescription()));
        case UIA_AutomationIdPropertyId:
            return setText(value, L"board");
        case UIA_IsKeyboardFocusablePropertyId:
            setBool(value, true);
            return S_OK;
        case UIA_HasKeyboardFocusPropertyId:
            setBool(value, ::GetFocus() == m_owner->m_window && !m_owner->m_adapter.frameCell());
            return S_OK;
        default:
            return S_OK;
        }
    }
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple **host) override
    {
        if (!host)
            return E_POINTER;
        *host = nullptr;
        if (!m_owner)
            return uia::ElementNotAvailable;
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
    HRESULT STDMETHODCALLTYPE get_BoundingRectangle(UiaRect *rect) override
    {
        if (!rect)
            return E_POINTER;
        *rect = {};
        if (!m_owner)
            return uia::ElementNotAvailable;
        RECT client = {};
        GetClientRect(m_owner->m_window, &client);
        MapWindowPoints(m_owner->m_window, nullptr, reinterpret_cast<POINT *>(&client), 2);
        *rect = {double(client.left), double(client.top), double(client.right - client.left),
                 double(client.bottom - client.top)};
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetEmbeddedFragmentRoots(SAFEARRAY **roots) override
    {
        if (!roots)
            return E_POINTER;
        *roots = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetFocus() override
    {
        if (!m_owner)
            return uia::ElementNotAvailable;
        ::SetFocus(m_owner->m_window);
        return S_OK;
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
        *item = cell(column + 1, row + 1);
        return *item ? S_OK : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_RowCount(int *count) override
    {
        if (!count)
            return E_POINTER;
        *count = m_owner ? m_owner->m_rows : 0;
        return m_owner ? S_OK : uia::ElementNotAvailable;
    }
    HRESULT STDMETHODCALLTYPE get_ColumnCount(int *count) override
    {
        if (!count)
            return E_POINTER;
        *count = m_owner ? m_owner->m_cols : 0;
        return m_owner ? S_OK : uia::ElementNotAvailable;
    }

    // ITableProvider: no headers
    HRESULT STDMETHODCALLTYPE GetRowHeaders(SAFEARRAY **headers) override
    {
        if (!headers)
            return E_POINTER;
        *headers = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetColumnHeaders(SAFEARRAY **headers) override
    {
        if (!headers)
            return E_POINTER;
        *headers = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_RowOrColumnMajor(uia::RowOrColumnMajor *major) override
    {
        if (!major)
            return E_POINTER;
        *major = uia::RowMajor;
        return S_OK;
    }

private:
    BoardUia *m_owner;
};

class UiaCell final : public IRawElementProviderSimple,
                      public IRawElementProviderFragment,
                      public uia::IGridItemProvider,
                      public uia::ITableItemProvider,
                      public uia::IInvokeProvider,
                      public Counted<UiaCell>
{
public:
    UiaCell(UiaRoot *root, int col, int row) : m_root(root), m_col(col), m_row(row) { m_root->AddRef(); }
    ~UiaCell() { m_root->Release(); }

    HRESULT query(REFIID iid, void **out)
    {
        if (!out)
            return E_POINTER;
        if (iid == ids::Unknown || iid == ids::ElementSimple)
            *out = static_cast<IRawElementProviderSimple *>(this);
        else if (iid == ids::ElementFragment)
            *out = static_cast<IRawElementProviderFragment *>(this);
        else if (iid == uia::IID_GridItem)
            *out = static_cast<uia::IGridItemProvider *>(this);
        else if (iid == uia::IID_TableItem)
            *out = static_cast<uia::ITableItemProvider *>(this);
        else if (iid == uia::IID_Invoke)
            *out = static_cast<uia::IInvokeProvider *>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        add();
        return S_OK;
    }
    GRIMZY_IUNKNOWN

    HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions *options) override
    {
        return m_root->get_ProviderOptions(options);
    }
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID pattern, IUnknown **out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!owner())
            return uia::ElementNotAvailable;
        if (pattern == UIA_GridItemPatternId)
            *out = static_cast<uia::IGridItemProvider *>(this);
        else if (pattern == UIA_TableItemPatternId)
            *out = static_cast<uia::ITableItemProvider *>(this);
        else if (pattern == UIA_InvokePatternId)
            *out = static_cast<uia::IInvokeProvider *>(this);
        if (*out)
            add();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT *value) override
    {
        if (!value)
            return E_POINTER;
        value->vt = VT_EMPTY;
        BoardUia *board = owner();
        if (!board)
            return uia::ElementNotAvailable;
        switch (property) {
        case UIA_ControlTypePropertyId:
            setLong(value, uia::DataItemControlType);
            return S_OK;
        case UIA_NamePropertyId:
            return setText(value, widen(board->m_adapter.cellName(m_col, m_row)));
        case UIA_HelpTextPropertyId:
            return setText(value, widen(spoken::rowAndColumn(m_col, m_row)));
        case UIA_IsKeyboardFocusablePropertyId:
            setBool(value, true);
            return S_OK;
        case UIA_HasKeyboardFocusPropertyId:
            setBool(value, ::GetFocus() == board->m_window && isFrame());
            return S_OK;
        default:
            return S_OK;
        }
    }
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple **host) override
    {
        if (!host)
            return E_POINTER;
        *host = nullptr;
        return owner() ? S_OK : uia::ElementNotAvailable;
    }

    HRESULT STDMETHODCALLTYPE Navigate(NavigateDirection direction, IRawElementProviderFragment **out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        BoardUia *board = owner();
        if (!board)
            return uia::ElementNotAvailable;
        if (direction == NavigateDirection_Parent) {
            *out = static_cast<IRawElementProviderFragment *>(m_root);
            m_root->AddRef();
            return S_OK;
        }
        int index = (m_row - 1) * board->m_cols + (m_col - 1);
        if (direction == NavigateDirection_NextSibling)
            ++index;
        else if (direction == NavigateDirection_PreviousSibling)
            --index;
        else
            return S_OK; // a cell has no children
        if (index < 0 || index >= board->m_cols * board->m_rows)
            return S_OK;
        fragmentOf(m_root->cell(index % board->m_cols + 1, index / board->m_cols + 1), out);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY **id) override
    {
        if (!id)
            return E_POINTER;
        *id = nullptr;
        BoardUia *board = owner();
        if (!board)
            return uia::ElementNotAvailable;
        const uia::Core &core = uia::core();
        SAFEARRAY *array = core.arrayOf(VT_I4, 0, 2);
        if (!array)
            return E_OUTOFMEMORY;
        LONG values[2] = {uia::AppendRuntimeId, (m_row - 1) * board->m_cols + m_col};
        for (LONG i = 0; i < 2; ++i)
            core.putElement(array, &i, &values[i]);
        *id = array;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_BoundingRectangle(UiaRect *rect) override
    {
        if (!rect)
            return E_POINTER;
        *rect = {};
        BoardUia *board = owner();
        if (!board)
            return uia::ElementNotAvailable;
        const RECT r = board->m_adapter.cellOnScreen(m_col, m_row);
        *rect = {double(r.left), double(r.top), double(r.right - r.left), double(r.bottom - r.top)};
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetEmbeddedFragmentRoots(SAFEARRAY **roots) override
    {
        if (!roots)
            return E_POINTER;
        *roots = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetFocus() override
    {
        BoardUia *board = owner();
        if (!board)
            return uia::ElementNotAvailable;
        // The frame is the keyboard's: the board takes the focus, the frame stays where it is.
        ::SetFocus(board->m_window);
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
    HRESULT STDMETHODCALLTYPE get_Row(int *row) override { return give(row, m_row - 1); }
    HRESULT STDMETHODCALLTYPE get_Column(int *column) override { return give(column, m_col - 1); }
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
    HRESULT STDMETHODCALLTYPE GetRowHeaderItems(SAFEARRAY **items) override
    {
        if (!items)
            return E_POINTER;
        *items = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetColumnHeaderItems(SAFEARRAY **items) override
    {
        if (!items)
            return E_POINTER;
        *items = nullptr;
        return S_OK;
    }

    // IInvokeProvider: Return, on the frame's cell only, so that no group goes unseen.
    HRESULT STDMETHODCALLTYPE Invoke() override
    {
        BoardUia *board = owner();
        if (!board)
            return uia::ElementNotAvailable;
        if (!isFrame())
            return uia::InvalidOperation;
        board->m_play();
        return S_OK;
    }

    static void fragmentOf(IRawElementProviderSimple *simple, IRawElementProviderFragment **out)
    {
        if (!simple)
            return;
        simple->QueryInterface(ids::ElementFragment, reinterpret_cast<void **>(out));
        simple->Release();
    }

private:
    BoardUia *owner() const { return m_root->owner(); }
    bool isFrame() const { return owner()->m_adapter.frameCell() == CellPos{m_col, m_row}; }
    HRESULT give(int *out, int value) const
    {
        if (!out)
            return E_POINTER;
        *out = value;
        return owner() ? S_OK : uia::ElementNotAvailable;
    }

    UiaRoot *m_root;
    int m_col;
    int m_row;
};

IRawElementProviderSimple *UiaRoot::cell(int col, int row)
{
    if (!m_owner || col < 1 || col > m_owner->m_cols || row < 1 || row > m_owner->m_rows)
        return nullptr;
    return static_cast<IRawElementProviderSimple *>(new UiaCell(this, col, row));
}

HRESULT UiaRoot::Navigate(NavigateDirection direction, IRawElementProviderFragment **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!m_owner)
        return uia::ElementNotAvailable;
    // The host window gives the parent and the siblings.
    if (direction == NavigateDirection_FirstChild)
        UiaCell::fragmentOf(cell(1, 1), out);
    else if (direction == NavigateDirection_LastChild)
        UiaCell::fragmentOf(cell(m_owner->m_cols, m_owner->m_rows), out);
    return S_OK;
}

HRESULT UiaRoot::ElementProviderFromPoint(double x, double y, IRawElementProviderFragment **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!m_owner)
        return uia::ElementNotAvailable;
    const POINT point = {LONG(x), LONG(y)};
    for (int row = 1; row <= m_owner->m_rows; ++row) {
        for (int col = 1; col <= m_owner->m_cols; ++col) {
            const RECT r = m_owner->m_adapter.cellOnScreen(col, row);
            if (PtInRect(&r, point)) {
                UiaCell::fragmentOf(cell(col, row), out);
                return S_OK;
            }
        }
    }
    return S_OK;
}

HRESULT UiaRoot::GetFocus(IRawElementProviderFragment **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!m_owner)
        return uia::ElementNotAvailable;
    if (const std::optional<CellPos> frame = m_owner->m_adapter.frameCell())
        UiaCell::fragmentOf(cell(frame->col, frame->row), out);
    return S_OK;
}

IRawElementProviderSimple *BoardUia::root(HWND window)
{
    if (!m_root) {
        if (!window || !uia::core().usable() || !ole().usable())
            return nullptr;
        m_window = window;
        m_root = new UiaRoot(this);
    }
    m_root->AddRef();
    return static_cast<IRawElementProviderSimple *>(m_root);
}

bool BoardUia::getObject(HWND window, WPARAM wParam, LPARAM lParam, LRESULT *result)
{
    if (LONG(lParam) != uia::RootObjectId)
        return false;
    IRawElementProviderSimple *provider = root(window);
    if (!provider)
        return false;
    *result = uia::core().returnProvider(window, wParam, lParam, provider);
    provider->Release();
    return true;
}

void BoardUia::focusChanged()
{
    const uia::Core &core = uia::core();
    if (!m_root || !core.raiseEvent || (core.clientsListening && !core.clientsListening()))
        return;
    const std::optional<CellPos> frame = m_adapter.frameCell();
    if (!frame || GetFocus() != m_window)
        return;
    if (IRawElementProviderSimple *cell = m_root->cell(frame->col, frame->row)) {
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
    const HRESULT told = core.notify(m_root, uia::ActionCompleted, uia::ImportantMostRecent, text, activity);
    if (core.freeString) {
        core.freeString(text);
        core.freeString(activity);
    }
    return SUCCEEDED(told);
}

void BoardUia::windowGone()
{
    if (!m_root)
        return;
    const uia::Core &core = uia::core();
    if (m_window && IsWindow(m_window))
        core.returnProvider(m_window, 0, 0, nullptr);
    if (core.disconnect)
        core.disconnect(m_root);
    m_root->disconnect();
    m_root->Release();
    m_root = nullptr;
    m_window = nullptr;
}

} // namespace winaccess

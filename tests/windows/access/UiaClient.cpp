// A UI Automation client's view of the running game, from a second process in the same Wine
// prefix, through the COM client a screen reader uses (IUIAutomation of uiautomationcore.dll).
// One line each, UTF-8; what the system refused is printed with its HRESULT. The Wine tests read
// the lines (host/WineAccessTest.cpp) and decide what the system could do; this program only
// reports. Every mode starts with "client HR" (making the client) and "ready", and ends with "end".
//   uia_client read     the board window's element, its Grid pattern and a few cells by GetItem:
//                       root HR TYPE|NAME · rootrect HR X Y W H · grid HR ROWS COLS
//                       item R C HR TYPE|NAME · itemrect R C HR X Y W H · itemplace R C HR ROW COL
//                       plainproperty HR NAME · plainpattern HR (GetCurrentPropertyValue, GetCurrentPattern)
//   uia_client find     every data item among the board's children: findtrue HR CHILDREN N
//                       · found I ROW COL HR X Y W H|NAME
//   uia_client count    FindAll on the data items' control type: findall HR N
//   uia_client watch    focusevents HR · ready · focused HR TYPE ROW COL|NAME each time it is
//                       another · event focus TYPE ROW COL|NAME, until the board window goes
//   uia_client invoke R C   the cell's Invoke pattern: invoke STEP HR (the step it stopped at)
#include <windows.h>
#include <ole2.h>
#include <uiautomationclient.h>

#include <cstdio>
#include <string>

namespace client {

// The client interfaces of UI Automation, as documented; MinGW-w64's headers lack them. Only the
// methods this program calls are named, the slots before them kept in their documented order.
struct IElement;
struct ICondition : public IUnknown
{
};
struct IElementArray : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE get_Length(int *length) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetElement(int index, IElement **element) = 0;
};
struct IElement : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE SetFocus() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY **id) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindFirst(int scope, ICondition *condition, IElement **found) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindAll(int scope, ICondition *condition, IElementArray **found) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindFirstBuildCache() = 0;
    virtual HRESULT STDMETHODCALLTYPE FindAllBuildCache() = 0;
    virtual HRESULT STDMETHODCALLTYPE BuildUpdatedCache() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPropertyValue(PROPERTYID property, VARIANT *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPropertyValueEx(PROPERTYID property, BOOL ignoreDefault, VARIANT *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCachedPropertyValue() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCachedPropertyValueEx() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPatternAs(PATTERNID pattern, REFIID iid, void **object) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCachedPatternAs() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPattern(PATTERNID pattern, IUnknown **object) = 0;
};
struct IFocusChangedEventHandler : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE HandleFocusChangedEvent(IElement *sender) = 0;
};
struct IAutomation : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE CompareElements() = 0;
    virtual HRESULT STDMETHODCALLTYPE CompareRuntimeIds() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRootElement() = 0;
    virtual HRESULT STDMETHODCALLTYPE ElementFromHandle(HWND window, IElement **element) = 0;
    virtual HRESULT STDMETHODCALLTYPE ElementFromPoint() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFocusedElement(IElement **element) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRootElementBuildCache() = 0;
    virtual HRESULT STDMETHODCALLTYPE ElementFromHandleBuildCache() = 0;
    virtual HRESULT STDMETHODCALLTYPE ElementFromPointBuildCache() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFocusedElementBuildCache() = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateTreeWalker() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ControlViewWalker() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ContentViewWalker() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RawViewWalker() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RawViewCondition() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ControlViewCondition() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ContentViewCondition() = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateCacheRequest() = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateTrueCondition(ICondition **condition) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateFalseCondition() = 0;
    virtual HRESULT STDMETHODCALLTYPE CreatePropertyCondition(PROPERTYID property, VARIANT value, ICondition **condition) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreatePropertyConditionEx() = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateAndCondition() = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateAndConditionFromArray() = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateAndConditionFromNativeArray() = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateOrCondition() = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateOrConditionFromArray() = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateOrConditionFromNativeArray() = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateNotCondition() = 0;
    virtual HRESULT STDMETHODCALLTYPE AddAutomationEventHandler() = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveAutomationEventHandler() = 0;
    virtual HRESULT STDMETHODCALLTYPE AddPropertyChangedEventHandlerNativeArray() = 0;
    virtual HRESULT STDMETHODCALLTYPE AddPropertyChangedEventHandler() = 0;
    virtual HRESULT STDMETHODCALLTYPE RemovePropertyChangedEventHandler() = 0;
    virtual HRESULT STDMETHODCALLTYPE AddStructureChangedEventHandler() = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveStructureChangedEventHandler() = 0;
    virtual HRESULT STDMETHODCALLTYPE AddFocusChangedEventHandler(IUnknown *cache, IFocusChangedEventHandler *handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveFocusChangedEventHandler(IFocusChangedEventHandler *handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveAllEventHandlers() = 0;
};
struct IGridPattern : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetItem(int row, int column, IElement **element) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentRowCount(int *count) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentColumnCount(int *count) = 0;
};
struct IGridItemPattern : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE get_CurrentContainingGrid(IElement **grid) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentRow(int *row) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentColumn(int *column) = 0;
};
struct IInvokePattern : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Invoke() = 0;
};

constexpr CLSID CLSID_Automation = {0xff48dba4, 0x60ef, 0x4201, {0xaa, 0x87, 0x54, 0x10, 0x3e, 0xef, 0x59, 0x4e}};
constexpr IID IID_Automation = {0x30cbe57d, 0xd9d0, 0x452a, {0xab, 0x13, 0x7a, 0xc5, 0xac, 0x48, 0x25, 0xee}};
constexpr IID IID_GridPattern = {0x414c3cdc, 0x856b, 0x4f5b, {0x85, 0x38, 0x31, 0x31, 0xc6, 0x30, 0x25, 0x50}};
constexpr IID IID_GridItemPattern = {0x78f8ef57, 0x66c3, 0x4e09, {0xbd, 0x7c, 0xe7, 0x9b, 0x20, 0x04, 0x89, 0x4d}};
constexpr IID IID_InvokePattern = {0xfb377fbe, 0x8ea6, 0x46d5, {0x9c, 0x73, 0x64, 0x99, 0x64, 0x2d, 0x30, 0x59}};
constexpr IID IID_FocusChangedEventHandler = {0xc270f6b5, 0x5c69, 0x4290, {0x97, 0x45, 0x7a, 0x7f, 0x97, 0x16, 0x94, 0x68}};
constexpr int TreeScopeChildren = 2;
constexpr long DataItemControlType = 50029;
// What a pattern comes back as when the system gives none: no interface, but no error either.
constexpr HRESULT NoPattern = E_NOINTERFACE;

} // namespace client

namespace {

using namespace client;

CRITICAL_SECTION printing; // the focus handler prints from the system's threads

void print(const std::wstring &line)
{
    const std::wstring withEnd = line + L"\n";
    const int size = WideCharToMultiByte(CP_UTF8, 0, withEnd.c_str(), int(withEnd.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, withEnd.c_str(), int(withEnd.size()), bytes.data(), size, nullptr, nullptr);
    EnterCriticalSection(&printing);
    fwrite(bytes.data(), 1, bytes.size(), stdout);
    fflush(stdout);
    LeaveCriticalSection(&printing);
}

std::wstring num(long n)
{
    return std::to_wstring(n);
}

std::wstring hex(HRESULT hr)
{
    wchar_t text[16];
    swprintf(text, 16, L"%08lx", static_cast<unsigned long>(hr));
    return text;
}

template<typename T> void release(T *&p)
{
    if (p)
        p->Release();
    p = nullptr;
}

std::wstring textOf(IElement *element, PROPERTYID property)
{
    VARIANT v;
    VariantInit(&v);
    const HRESULT hr = element->GetCurrentPropertyValueEx(property, FALSE, &v);
    if (FAILED(hr))
        return L"(failed " + hex(hr) + L")";
    std::wstring s = v.vt == VT_BSTR ? std::wstring(v.bstrVal, SysStringLen(v.bstrVal)) : L"(none)";
    VariantClear(&v);
    return s;
}

long numberOf(IElement *element, PROPERTYID property)
{
    VARIANT v;
    VariantInit(&v);
    if (FAILED(element->GetCurrentPropertyValueEx(property, FALSE, &v)) || v.vt != VT_I4)
        return -1;
    return v.lVal;
}

// "HR X Y W H": the element's bounding rectangle as the property gives it, in screen pixels.
std::wstring rectOf(IElement *element)
{
    VARIANT v;
    VariantInit(&v);
    HRESULT hr = element->GetCurrentPropertyValueEx(UIA_BoundingRectanglePropertyId, FALSE, &v);
    if (FAILED(hr))
        return hex(hr);
    std::wstring line;
    double *r = nullptr;
    if (v.vt == (VT_ARRAY | VT_R8) && v.parray && v.parray->rgsabound[0].cElements == 4
        && SUCCEEDED(SafeArrayAccessData(v.parray, reinterpret_cast<void **>(&r)))) {
        line = hex(hr) + L" " + num(long(r[0])) + L" " + num(long(r[1])) + L" " + num(long(r[2])) + L" " + num(long(r[3]));
        SafeArrayUnaccessData(v.parray);
    } else {
        line = hex(NoPattern) + L" vt " + num(v.vt); // an empty value: the property is not there
    }
    VariantClear(&v);
    return line;
}

template<typename T> HRESULT patternOf(IElement *element, PATTERNID id, const IID &iid, T **out)
{
    *out = nullptr;
    const HRESULT hr = element->GetCurrentPatternAs(id, iid, reinterpret_cast<void **>(out));
    return FAILED(hr) ? hr : *out ? S_OK : NoPattern;
}

// "HR ROW COL": the cell's place as its GridItem pattern gives it, 0-based.
std::wstring placeOf(IElement *element)
{
    IGridItemPattern *item = nullptr;
    HRESULT hr = patternOf(element, UIA_GridItemPatternId, IID_GridItemPattern, &item);
    int row = -1, col = -1;
    if (SUCCEEDED(hr)) {
        hr = item->get_CurrentRow(&row);
        if (SUCCEEDED(hr))
            hr = item->get_CurrentColumn(&col);
        release(item);
    }
    return hex(hr) + L" " + num(row) + L" " + num(col);
}

// "TYPE ROW COL|NAME", the row and column -1 where the element has no GridItem pattern.
std::wstring describe(IElement *element)
{
    std::wstring place = placeOf(element);
    place = place.substr(place.find(L' ') + 1);
    return num(numberOf(element, UIA_ControlTypePropertyId)) + L" " + place + L"|" + textOf(element, UIA_NamePropertyId);
}

class FocusHandler final : public IFocusChangedEventHandler
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_FocusChangedEventHandler))
            return E_NOINTERFACE;
        *out = static_cast<IFocusChangedEventHandler *>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(InterlockedIncrement(&m_count)); }
    ULONG STDMETHODCALLTYPE Release() override { return ULONG(InterlockedDecrement(&m_count)); } // static lifetime
    HRESULT STDMETHODCALLTYPE HandleFocusChangedEvent(IElement *sender) override
    {
        print(L"event focus " + (sender ? describe(sender) : std::wstring(L"(none)")));
        return S_OK;
    }

private:
    LONG m_count = 1;
};

HWND waitForBoard()
{
    HWND found = nullptr;
    for (int tries = 0; !found && tries < 400; ++tries) {
        found = FindWindowW(L"GrimzyMain", nullptr);
        if (!found)
            Sleep(50);
    }
    return found;
}

// The board window's element; none, once said why (and "end"), when the client gives none.
IElement *boardElement(IAutomation *automation, HWND board)
{
    IElement *root = nullptr;
    const HRESULT hr = automation->ElementFromHandle(board, &root);
    if (SUCCEEDED(hr) && root)
        return root;
    print(L"root " + hex(FAILED(hr) ? hr : E_POINTER) + L" -1|");
    print(L"end");
    return nullptr;
}

// The board, its grid and its cells, then the focus until the board window goes.
int read(IAutomation *automation, HWND board)
{
    IElement *root = boardElement(automation, board);
    if (!root)
        return 0;
    print(L"root " + hex(S_OK) + L" " + num(numberOf(root, UIA_ControlTypePropertyId)) + L"|" + textOf(root, UIA_NamePropertyId));
    print(L"rootrect " + rectOf(root));

    IGridPattern *grid = nullptr;
    HRESULT hr = patternOf(root, UIA_GridPatternId, IID_GridPattern, &grid);
    int rows = -1, cols = -1;
    if (SUCCEEDED(hr)) {
        hr = grid->get_CurrentRowCount(&rows);
        if (SUCCEEDED(hr))
            hr = grid->get_CurrentColumnCount(&cols);
    }
    print(L"grid " + hex(hr) + L" " + num(rows) + L" " + num(cols));
    if (grid) {
        // The corners and a cell inside, by row and column from the top left.
        const int cells[][2] = {{0, 0}, {0, 29}, {2, 7}, {19, 0}, {19, 29}};
        for (const auto &[r, c] : cells) {
            const std::wstring at = num(r) + L" " + num(c) + L" ";
            IElement *item = nullptr;
            hr = grid->GetItem(r, c, &item);
            if (FAILED(hr) || !item) {
                print(L"item " + at + hex(FAILED(hr) ? hr : E_POINTER) + L" -1|");
                continue;
            }
            print(L"item " + at + hex(hr) + L" " + num(numberOf(item, UIA_ControlTypePropertyId)) + L"|"
                  + textOf(item, UIA_NamePropertyId));
            print(L"itemrect " + at + rectOf(item));
            print(L"itemplace " + at + placeOf(item));
            release(item);
        }
        release(grid);
    }

    // The plain calls a client makes first, for the record: a property and a pattern.
    VARIANT plain;
    VariantInit(&plain);
    const HRESULT named = root->GetCurrentPropertyValue(UIA_NamePropertyId, &plain);
    print(L"plainproperty " + hex(named) + L" "
          + (SUCCEEDED(named) && plain.vt == VT_BSTR ? std::wstring(plain.bstrVal, SysStringLen(plain.bstrVal)) : L"(none)"));
    VariantClear(&plain);
    IUnknown *plainPattern = nullptr;
    print(L"plainpattern " + hex(root->GetCurrentPattern(UIA_GridPatternId, &plainPattern)));
    release(plainPattern);
    release(root);
    print(L"end");
    return 0;
}

// Every data item among the board's children.
int find(IAutomation *automation, HWND board, bool byType)
{
    IElement *root = boardElement(automation, board);
    if (!root)
        return 0;
    HRESULT hr = S_OK;
    // Every data item among the board's children, as a reader lists a table's cells: with
    // `byType` those FindAll matches on their control type (only counted), otherwise all the
    // children, the data items kept.
    ICondition *condition = nullptr;
    const wchar_t *how = L"findtrue ";
    if (byType) {
        VARIANT type;
        VariantInit(&type);
        type.vt = VT_I4;
        type.lVal = DataItemControlType;
        how = L"findall ";
        hr = automation->CreatePropertyCondition(UIA_ControlTypePropertyId, type, &condition);
    } else {
        hr = automation->CreateTrueCondition(&condition);
    }
    IElementArray *found = nullptr;
    if (SUCCEEDED(hr))
        hr = root->FindAll(TreeScopeChildren, condition, &found);
    int count = -1;
    if (SUCCEEDED(hr) && found)
        hr = found->get_Length(&count);
    int items = 0;
    std::wstring list;
    for (int i = 0; found && !byType && i < count; ++i) {
        IElement *cell = nullptr;
        if (SUCCEEDED(found->GetElement(i, &cell)) && cell) {
            if (numberOf(cell, UIA_ControlTypePropertyId) == DataItemControlType) {
                std::wstring place = placeOf(cell);
                place = place.substr(place.find(L' ') + 1);
                list += L"found " + num(items++) + L" " + place + L" " + rectOf(cell) + L"|" + textOf(cell, UIA_NamePropertyId)
                    + L"\n";
            }
            release(cell);
        }
    }
    print(how + hex(hr) + L" " + num(count) + (byType ? L"" : L" " + num(items)));
    if (!list.empty())
        print(list.substr(0, list.size() - 1));
    release(found);
    release(condition);
    release(root);
    print(L"end");
    return 0;
}

// The focused element, and every focus-changed event, until the board window goes.
int watch(IAutomation *automation, HWND board)
{
    HRESULT hr = S_OK;
    static FocusHandler handler;
    print(L"focusevents " + hex(automation->AddFocusChangedEventHandler(nullptr, &handler)));
    print(L"ready");
    // The focused element, each time it is another: read now and then, and at once on a message.
    std::wstring last;
    while (IsWindow(board)) {
        IElement *focused = nullptr;
        hr = automation->GetFocusedElement(&focused);
        const std::wstring now = SUCCEEDED(hr) && focused ? hex(hr) + L" " + describe(focused)
                                                          : hex(FAILED(hr) ? hr : E_POINTER) + L" -1 -1 -1|";
        release(focused);
        if (now != last)
            print(L"focused " + now);
        last = now;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
    automation->RemoveAllEventHandlers();
    print(L"end");
    return 0;
}

// The Invoke pattern of the cell at `row`, `col` (0-based): what Return does to the frame's cell.
int invoke(IAutomation *automation, HWND board, int row, int col)
{
    IElement *root = nullptr;
    IGridPattern *grid = nullptr;
    IElement *item = nullptr;
    IInvokePattern *pattern = nullptr;
    const wchar_t *step = L"element";
    HRESULT hr = automation->ElementFromHandle(board, &root);
    if (SUCCEEDED(hr) && (step = L"grid"))
        hr = patternOf(root, UIA_GridPatternId, IID_GridPattern, &grid);
    if (SUCCEEDED(hr) && (step = L"getitem"))
        hr = grid->GetItem(row, col, &item);
    if (SUCCEEDED(hr) && !item)
        hr = E_POINTER;
    if (SUCCEEDED(hr) && (step = L"pattern"))
        hr = patternOf(item, UIA_InvokePatternId, IID_InvokePattern, &pattern);
    if (SUCCEEDED(hr) && (step = L"invoke"))
        hr = pattern->Invoke();
    print(std::wstring(L"invoke ") + step + L" " + hex(hr));
    release(pattern);
    release(item);
    release(grid);
    release(root);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    InitializeCriticalSection(&printing);
    const std::wstring mode = argc > 1 ? argv[1] : L"read";
    // The free-threaded apartment, as clients with event handlers use: the system calls the
    // handler from threads of its own, not through this thread's messages.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    IAutomation *automation = nullptr;
    const HRESULT hr = CoCreateInstance(CLSID_Automation, nullptr, CLSCTX_INPROC_SERVER, IID_Automation,
                                        reinterpret_cast<void **>(&automation));
    print(L"client " + hex(hr));
    if (SUCCEEDED(hr) && mode != L"watch")
        print(L"ready"); // reading from now on; "watch" is ready once its handler is in
    const HWND board = waitForBoard();
    int result = 0;
    if (!board) {
        print(L"error no board window");
        result = 1;
    } else if (FAILED(hr) || !automation) {
        print(L"end");
    } else if (argc == 4 && mode == L"invoke") {
        result = invoke(automation, board, _wtoi(argv[2]), _wtoi(argv[3]));
    } else if (mode == L"find" || mode == L"count") {
        result = find(automation, board, mode == L"count");
    } else if (mode == L"watch") {
        result = watch(automation, board);
    } else {
        result = read(automation, board);
    }
    release(automation);
    CoUninitialize();
    return result;
}

// The board's UI Automation provider in the process that makes it: Wine's UI Automation cannot
// reach its patterns, rectangles or focus from another process, so the provider's methods are
// called here as the system would call them, over a board window of this test.
#include "BoardAccess.h"

#include "UiaDeclarations.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using winaccess::CellPos;
namespace uia = winaccess::uia;

// The board's size in cells, handed to BoardAccess, and a cell's side in pixels: the window is 600
// by 400.
constexpr int Cols = 30;
constexpr int Rows = 20;
constexpr int Pitch = 20;

// Stands in for the game behind the provider. The adapter counts cells from 1 and takes the column
// first, while the grid pattern counts from 0 and takes the row first, so the tests keep crossing
// between the two.
class FakeBoard final : public winaccess::BoardAdapter
{
public:
    std::string cellName(int col, int row) const override
    {
        // The name carries the coordinates it was asked for, so swapped or shifted ones show up in
        // the text.
        return "клетка " + std::to_string(col) + "," + std::to_string(row);
    }
    std::optional<CellPos> frameCell() const override { return frame; }
    RECT cellOnScreen(int col, int row) const override
    {
        // Client coordinates first: cell 8 of row 3 is {140, 40, 160, 60}. The mapping then moves
        // both corners, taken as two points, onto the screen.
        RECT r = {(col - 1) * Pitch, (row - 1) * Pitch, col * Pitch, row * Pitch};
        MapWindowPoints(window, nullptr, reinterpret_cast<POINT *>(&r), 2);
        return r;
    }
    // Only counts, so a test can tell both whether and when a play arrived.
    void playAtFrame() override { ++played; }

    HWND window = nullptr;
    // Empty while no cell has the frame.
    std::optional<CellPos> frame;
    int played = 0;
};

std::wstring text(IRawElementProviderSimple *element, PROPERTYID property)
{
    VARIANT v;
    VariantInit(&v);
    // Anything but a string gives the placeholder, so the comparison in the test fails without
    // reading the wrong member of the union.
    if (FAILED(element->GetPropertyValue(property, &v)) || v.vt != VT_BSTR)
        return L"(none)";
    std::wstring s(v.bstrVal, SysStringLen(v.bstrVal));
    // The copy is made by its counted length before this frees the string.
    VariantClear(&v);
    return s;
}

// Gives -1 when the property is missing or not a 32-bit integer; such a value owns no memory, so
// nothing has to be cleared.
long number(IRawElementProviderSimple *element, PROPERTYID property)
{
    VARIANT v;
    VariantInit(&v);
    if (FAILED(element->GetPropertyValue(property, &v)) || v.vt != VT_I4)
        return -1;
    return v.lVal;
}

// Gives the element's pattern as the interface `iid`, or null when the element does not offer it.
// T and `iid` must name the same interface, since the cast checks nothing. The caller owns the
// reference returned.
template<typename T> T *pattern(IRawElementProviderSimple *element, PATTERNID id, const IID &iid)
{
    IUnknown *unknown = nullptr;
    if (FAILED(element->GetPatternProvider(id, &unknown)) || !unknown)
        return nullptr;
    T *typed = nullptr;
    unknown->QueryInterface(iid, reinterpret_cast<void **>(&typed));
    // The typed pointer holds its own reference by now, so the first one can go.
    unknown->Release();
    return typed;
}

// The cell's place as its GridItem pattern gives it, 0-based; {-1, -1} for no cell.
std::pair<int, int> placeOf(IUnknown *element)
{
    if (!element)
        return {-1, -1};
    IRawElementProviderSimple *simple = nullptr;
    element->QueryInterface(IID_IRawElementProviderSimple, reinterpret_cast<void **>(&simple));
    // The caller's reference is used up here: a pointer passed to this function must not be used
    // or released afterwards. That lets the tests pass on what Navigate or GetFocus gave without a
    // release of their own.
    element->Release();
    if (!simple)
        return {-1, -1};
    auto *item = pattern<uia::IGridItemProvider>(simple, UIA_GridItemPatternId, uia::IID_GridItem);
    simple->Release();
    if (!item)
        return {-1, -1};
    int row = -1, column = -1;
    item->get_Row(&row);
    item->get_Column(&column);
    item->Release();
    return {row, column};
}

// COM promises equal pointers for one object only when both are asked for IUnknown, so other
// interface pointers are not compared directly. Both arguments must be non-null, and their
// references stay with the caller.
bool same(IUnknown *a, IUnknown *b)
{
    IUnknown *ua = nullptr, *ub = nullptr;
    a->QueryInterface(IID_IUnknown, reinterpret_cast<void **>(&ua));
    b->QueryInterface(IID_IUnknown, reinterpret_cast<void **>(&ub));
    const bool equal = ua && ua == ub;
    if (ua)
        ua->Release();
    if (ub)
        ub->Release();
    return equal;
}

class UiaBoardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OleInitialize(nullptr);
        // Hidden: the Wine tests that play the game hold the one desktop, and a window shown
        // there would take their keys. Its places on the screen are those of a shown window.
        WNDCLASSW wc = {};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"UiaBoardTest";
        RegisterClassW(&wc);
        // A popup without border or caption, so the client area is the whole 600 by 400 and begins
        // at the window's corner.
        board.window = CreateWindowExW(0, L"UiaBoardTest", L"board", WS_POPUP, 120, 80, Cols * Pitch,
                                       Rows * Pitch, nullptr, nullptr, wc.hInstance, nullptr);
        ASSERT_TRUE(board.window);
        // The window has to exist by now, as the cells' rectangles are mapped through it.
        root = access.uiaRoot(board.window);
        ASSERT_TRUE(root) << "no uiautomationcore.dll";
        // The assignment is meant: it stores the pattern and checks it in one step.
        ASSERT_TRUE(grid = pattern<uia::IGridProvider>(root, UIA_GridPatternId, uia::IID_Grid));
    }
    void TearDown() override
    {
        // Runs even when SetUp stopped at a failed assertion, so each pointer may still be null.
        if (grid)
            grid->Release();
        if (root)
            root->Release();
        // Told before the window is destroyed. The last test has already said so by itself, so a
        // second call has to be harmless.
        access.windowGone();
        if (board.window)
            DestroyWindow(board.window);
    }
    // Row and column are 0-based here. The caller releases the cell, and gets null if the grid
    // gave none.
    IRawElementProviderSimple *item(int row, int column)
    {
        IRawElementProviderSimple *cell = nullptr;
        grid->GetItem(row, column, &cell);
        return cell;
    }
    // Runs the message loop until the board has played `times`, or the moment has long passed.
    void waitUntilPlayed(int times)
    {
        const ULONGLONG deadline = GetTickCount64() + 10000;
        while (board.played < times && GetTickCount64() < deadline) {
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&message);
            // The queue is emptied before this wait, which wakes only for messages not yet seen.
            // The 100 ms limit brings the loop back to its deadline when none come.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        }
        // Nothing more is waiting to play.
        MSG message;
        // Needed even when the count was reached at once: a play queued by mistake runs here and
        // shows in the count the test reads next.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
    // Adds a reference beside the one passed in; both have to be released.
    IRawElementProviderFragment *fragment(IUnknown *element)
    {
        IRawElementProviderFragment *f = nullptr;
        element->QueryInterface(IID_IRawElementProviderFragment, reinterpret_cast<void **>(&f));
        return f;
    }

    FakeBoard board;
    // Declared after the board it is built on, because members are initialised in the order of
    // declaration.
    winaccess::BoardAccess access{board, Cols, Rows};
    IRawElementProviderSimple *root = nullptr;
    uia::IGridProvider *grid = nullptr;
};

TEST_F(UiaBoardTest, TheBoardIsADataGridOf20RowsAnd30Columns)
{
    EXPECT_EQ(number(root, UIA_ControlTypePropertyId), uia::DataGridControlType);
    EXPECT_EQ(text(root, UIA_NamePropertyId), L"Поле");
    int rows = 0, cols = 0;
    grid->get_RowCount(&rows);
    grid->get_ColumnCount(&cols);
    EXPECT_EQ(rows, Rows);
    EXPECT_EQ(cols, Cols);
    auto *table = pattern<uia::ITableProvider>(root, UIA_TablePatternId, uia::IID_Table);
    ASSERT_TRUE(table);
    // Starts from a value the test does not expect, so a call that sets nothing fails.
    uia::RowOrColumnMajor major = uia::Indeterminate;
    table->get_RowOrColumnMajor(&major);
    EXPECT_EQ(major, uia::RowMajor);
    table->Release();
    ProviderOptions options{};
    root->get_ProviderOptions(&options);
    EXPECT_TRUE(options & ProviderOptions_ServerSideProvider);
    EXPECT_TRUE(options & ProviderOptions_UseComThreading);
}

TEST_F(UiaBoardTest, GetItemGivesTheCellWithItsNamePlaceRectangleAndRuntimeId)
{
    // Row 2, column 7, 0-based: cell 8 of row 3.
    IRawElementProviderSimple *cell = item(2, 7);
    ASSERT_TRUE(cell);
    EXPECT_EQ(number(cell, UIA_ControlTypePropertyId), uia::DataItemControlType);
    EXPECT_EQ(text(cell, UIA_NamePropertyId), L"клетка 8,3");
    // The help text puts the row first, the fake board's name the column; both count from 1.
    EXPECT_EQ(text(cell, UIA_HelpTextPropertyId), L"строка 3, столбец 8");
    auto *gridItem = pattern<uia::IGridItemProvider>(cell, UIA_GridItemPatternId, uia::IID_GridItem);
    ASSERT_TRUE(gridItem);
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    gridItem->get_Row(&row);
    gridItem->get_Column(&column);
    gridItem->get_RowSpan(&rowSpan);
    gridItem->get_ColumnSpan(&columnSpan);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column, 7);
    EXPECT_EQ(rowSpan, 1);
    EXPECT_EQ(columnSpan, 1);
    IRawElementProviderSimple *containing = nullptr;
    gridItem->get_ContainingGrid(&containing);
    ASSERT_TRUE(containing);
    EXPECT_TRUE(same(containing, root));
    containing->Release();
    gridItem->Release();
    EXPECT_TRUE(pattern<IUnknown>(cell, UIA_TableItemPatternId, uia::IID_TableItem));
    EXPECT_TRUE(pattern<IUnknown>(cell, UIA_InvokePatternId, uia::IID_Invoke));

    IRawElementProviderFragment *f = fragment(cell);
    ASSERT_TRUE(f);
    UiaRect rect{};
    ASSERT_EQ(f->get_BoundingRectangle(&rect), S_OK);
    POINT origin = {0, 0};
    ClientToScreen(board.window, &origin);
    // 140 pixels right of the client area's corner and 40 below it. UiaRect holds a width and a
    // height, not the right and bottom edges.
    EXPECT_EQ(rect.left, origin.x + 7 * Pitch);
    EXPECT_EQ(rect.top, origin.y + 2 * Pitch);
    EXPECT_EQ(rect.width, Pitch);
    EXPECT_EQ(rect.height, Pitch);
    SAFEARRAY *id = nullptr;
    ASSERT_EQ(f->GetRuntimeId(&id), S_OK);
    ASSERT_TRUE(id);
    LONG values[2] = {};
    for (LONG i = 0; i < 2; ++i)
        SafeArrayGetElement(id, &i, &values[i]);
    // This first value tells UI Automation to put the host window's own id in front; the second
    // tells the cells apart, numbered from 1 row by row: 2 * 30 + 8 = 68.
    EXPECT_EQ(values[0], uia::AppendRuntimeId);
    EXPECT_EQ(values[1], 2 * Cols + 8);
    SafeArrayDestroy(id);
    f->Release();
    cell->Release();

    // Off the board there is no item.
    IRawElementProviderSimple *none = nullptr;
    // Rows are 0 to 19, so 20 is the first one past the end.
    EXPECT_NE(grid->GetItem(Rows, 0, &none), S_OK);
    EXPECT_FALSE(none);
}

TEST_F(UiaBoardTest, NavigationGoesThroughTheCellsRowByRow)
{
    IRawElementProviderFragment *top = fragment(root);
    ASSERT_TRUE(top);
    IRawElementProviderFragment *to = nullptr;
    top->Navigate(NavigateDirection_FirstChild, &to);
    EXPECT_EQ(placeOf(to), std::make_pair(0, 0));
    top->Navigate(NavigateDirection_LastChild, &to);
    EXPECT_EQ(placeOf(to), std::make_pair(Rows - 1, Cols - 1));
    // placeOf has released the last cell; without the reset a call that left the pointer alone
    // would seem to have found a parent.
    to = nullptr;
    top->Navigate(NavigateDirection_Parent, &to);
    EXPECT_FALSE(to) << "the host window gives the board's parent";
    top->Release();

    // Siblings run on across the ends of rows, stop at the first and last cell of the board, and a
    // cell has no children.
    const struct
    {
        int row, column;
        NavigateDirection direction;
        std::pair<int, int> expected;
    } cases[] = {
        {0, 29, NavigateDirection_NextSibling, {1, 0}},
        {1, 0, NavigateDirection_PreviousSibling, {0, 29}},
        {0, 0, NavigateDirection_PreviousSibling, {-1, -1}},
        {19, 29, NavigateDirection_NextSibling, {-1, -1}},
        {5, 5, NavigateDirection_FirstChild, {-1, -1}},
    };
    for (const auto &c : cases) {
        IRawElementProviderSimple *cell = item(c.row, c.column);
        ASSERT_TRUE(cell);
        IRawElementProviderFragment *f = fragment(cell);
        IRawElementProviderFragment *next = nullptr;
        f->Navigate(c.direction, &next);
        EXPECT_EQ(placeOf(next), c.expected) << c.row << "," << c.column << " " << c.direction;
        IRawElementProviderFragment *parent = nullptr;
        f->Navigate(NavigateDirection_Parent, &parent);
        ASSERT_TRUE(parent);
        EXPECT_TRUE(same(parent, root));
        parent->Release();
        f->Release();
        cell->Release();
    }
}

TEST_F(UiaBoardTest, PointsFocusAndInvokeFollowTheBoard)
{
    IRawElementProviderFragmentRoot *top = nullptr;
    root->QueryInterface(IID_IRawElementProviderFragmentRoot, reinterpret_cast<void **>(&top));
    ASSERT_TRUE(top);
    POINT origin = {0, 0};
    ClientToScreen(board.window, &origin);
    IRawElementProviderFragment *at = nullptr;
    // 83 pixels across and 77 down lie inside column 4, row 3, both 0-based, away from the cell's
    // corner.
    top->ElementProviderFromPoint(origin.x + 4 * Pitch + 3, origin.y + 3 * Pitch + 17, &at);
    EXPECT_EQ(placeOf(at), std::make_pair(3, 4));
    at = nullptr;
    top->ElementProviderFromPoint(origin.x - 5, origin.y - 5, &at);
    EXPECT_FALSE(at);

    // No frame, no focused cell; then the frame's cell.
    IRawElementProviderFragment *focus = nullptr;
    top->GetFocus(&focus);
    EXPECT_FALSE(focus);
    board.frame = CellPos{3, 6};
    top->GetFocus(&focus);
    // The frame's column 3, row 6 from 1 becomes row 5, column 2 from 0.
    EXPECT_EQ(placeOf(focus), std::make_pair(5, 2));

    // Invoke plays on the frame's cell only.
    for (const auto &[row, column, plays] : {std::tuple{5, 2, 1}, std::tuple{0, 0, 1}}) {
        IRawElementProviderSimple *cell = item(row, column);
        auto *invoke = pattern<uia::IInvokeProvider>(cell, UIA_InvokePatternId, uia::IID_Invoke);
        ASSERT_TRUE(invoke);
        // The expected count is a running total: the first pass plays once, the second is refused
        // and must leave it at 1.
        const int before = board.played;
        const HRESULT result = invoke->Invoke();
        EXPECT_EQ(SUCCEEDED(result), row == 5) << row;
        // Played from the message loop, after the call has returned.
        EXPECT_EQ(board.played, before);
        waitUntilPlayed(plays);
        EXPECT_EQ(board.played, plays);
        invoke->Release();
        cell->Release();
    }
    top->Release();
}

TEST_F(UiaBoardTest, AfterTheWindowGoesEveryCallSaysTheElementIsGone)
{
    IRawElementProviderSimple *cell = item(0, 0);
    ASSERT_TRUE(cell);
    // The references taken earlier are still held, so the objects outlive this notice and have to
    // answer with the error themselves.
    access.windowGone();
    VARIANT v;
    VariantInit(&v);
    EXPECT_EQ(cell->GetPropertyValue(UIA_NamePropertyId, &v), uia::ElementNotAvailable);
    EXPECT_EQ(root->GetPropertyValue(UIA_NamePropertyId, &v), uia::ElementNotAvailable);
    IRawElementProviderSimple *again = nullptr;
    EXPECT_EQ(grid->GetItem(0, 0, &again), uia::ElementNotAvailable);
    cell->Release();
}

} // namespace

// What UI Automation's documented interface has and MinGW-w64's headers lack: the pattern
// interfaces the board uses, their ids, a few control-type and event ids, and the types of the
// functions found in uiautomationcore.dll at run time.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <uiautomationcore.h>
#include <uiautomationclient.h>

namespace winaccess::uia {

// Lets the program implement UI Automation providers without headers or an import library for
// them. A provider derives from the interfaces, answers QueryInterface by the ids here, and passes
// itself to the functions held in Core. All of it is a binary contract with Windows: the ids, the
// numbers, the order of the virtual methods and the function signatures have to stay exactly as
// they are.
inline constexpr IID IID_Grid = {0xb17d6187, 0x0907, 0x464b, {0xa1, 0x68, 0x0e, 0xf1, 0x7a, 0x15, 0x72, 0xb1}};
inline constexpr IID IID_GridItem = {0xd02541f1, 0xfb81, 0x4d64, {0xae, 0x32, 0xf5, 0x20, 0xf8, 0xa6, 0xdb, 0xd1}};
inline constexpr IID IID_Table = {0x9c860395, 0x97b3, 0x490a, {0xb5, 0x2a, 0x85, 0x8c, 0xc2, 0x2a, 0xf1, 0x66}};
inline constexpr IID IID_TableItem = {0xb9734fa6, 0x771f, 0x4d78, {0x9c, 0x90, 0x25, 0x17, 0x99, 0x93, 0x49, 0xcd}};
inline constexpr IID IID_Invoke = {0x54fcb24b, 0xe18e, 0x47a2, {0xb4, 0xd3, 0xec, 0xcb, 0xe7, 0x75, 0x99, 0xa2}};

inline constexpr long DataGridControlType = 50028;
inline constexpr long DataItemControlType = 50029;
inline constexpr long FocusChangedEvent = 20005;
// Arrives in the lParam of WM_GETOBJECT, where OBJID_CLIENT would ask for the MSAA object instead.
inline constexpr LONG RootObjectId = -25;       // UiaRootObjectId
// Goes first in a fragment's runtime id, ahead of its own numbers, as in {3, 17}; UI Automation
// then puts the host window's part in its place.
inline constexpr int AppendRuntimeId = 3;       // UiaAppendRuntimeId
// The literal exceeds 0x7FFFFFFF and is therefore unsigned; the cast makes it the negative HRESULT
// that FAILED() recognises.
inline constexpr HRESULT ElementNotAvailable = HRESULT(0x80040201); // UIA_E_ELEMENTNOTAVAILABLE
inline constexpr HRESULT InvalidOperation = HRESULT(0x80131509);    // UIA_E_INVALIDOPERATION

enum RowOrColumnMajor { RowMajor = 0, ColumnMajor = 1, Indeterminate = 2 };
enum NotificationKind { ActionCompleted = 2 };
enum NotificationProcessing { ImportantMostRecent = 1 };

// Invoke takes the fourth place in the method table, after IUnknown's three. Reordering methods in
// these interfaces would make clients call the wrong one.
struct IInvokeProvider : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Invoke() = 0;
};

struct IGridProvider : public IUnknown
{
    // Row and column count from 0. The item is handed over with a reference that the caller
    // releases.
    virtual HRESULT STDMETHODCALLTYPE GetItem(int row, int column, IRawElementProviderSimple **item) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RowCount(int *count) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ColumnCount(int *count) = 0;
};

struct IGridItemProvider : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE get_Row(int *row) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Column(int *column) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RowSpan(int *span) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ColumnSpan(int *span) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ContainingGrid(IRawElementProviderSimple **grid) = 0;
};

struct ITableProvider : public IUnknown
{
    // The array holds the header cells' providers and belongs to the caller, who destroys it.
    virtual HRESULT STDMETHODCALLTYPE GetRowHeaders(SAFEARRAY **headers) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetColumnHeaders(SAFEARRAY **headers) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RowOrColumnMajor(RowOrColumnMajor *major) = 0;
};

struct ITableItemProvider : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetRowHeaderItems(SAFEARRAY **items) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetColumnHeaderItems(SAFEARRAY **items) = 0;
};

// uiautomationcore.dll and the SAFEARRAY functions of oleaut32, found when a client first asks.
struct Core
{
    LRESULT(WINAPI *returnProvider)(HWND, WPARAM, LPARAM, IRawElementProviderSimple *) = nullptr;
    HRESULT(WINAPI *hostProvider)(HWND, IRawElementProviderSimple **) = nullptr;
    HRESULT(WINAPI *raiseEvent)(IRawElementProviderSimple *, int) = nullptr;
    BOOL(WINAPI *clientsListening)() = nullptr;
    // Null where the system lacks it, so test it before a call.
    HRESULT(WINAPI *disconnect)(IRawElementProviderSimple *) = nullptr; // Windows 8 and later
    // Windows 10 1709 and later; not in Wine 8.
    HRESULT(WINAPI *notify)(IRawElementProviderSimple *, NotificationKind, NotificationProcessing, BSTR, BSTR) = nullptr;
    SAFEARRAY *(WINAPI *arrayOf)(VARTYPE, LONG, ULONG) = nullptr;
    // For an array of interface pointers the last argument is the pointer itself, not its address,
    // and the array takes its own reference.
    HRESULT(WINAPI *putElement)(SAFEARRAY *, LONG *, void *) = nullptr;
    void(WINAPI *freeString)(BSTR) = nullptr;
    // Covers just what answering a client needs. raiseEvent, clientsListening, disconnect, notify
    // and freeString may still be null when this is true.
    bool usable() const { return returnProvider && hostProvider && arrayOf && putElement; }
};
const Core &core();

} // namespace winaccess::uia

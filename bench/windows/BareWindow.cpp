// The least a Windows program does to show a 600 × 400 board-coloured window with a menu bar: the
// yardstick the game's start-up is measured against under the same Wine. The first pointer move
// over it repaints the whole client area in another cube colour, the yardstick of a hover.
// With "--keep" it shows nothing and waits until it is ended: it keeps the Wine session's
// desktop process up between the runs of a benchmark.
#include <windows.h>

#include <cwchar>

namespace {

COLORREF fill = RGB(0, 128, 0); // a cube's colour, as the probe looks for

LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        HBRUSH brush = CreateSolidBrush(fill);
        FillRect(dc, &paint.rcPaint, brush);
        DeleteObject(brush);
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (fill != RGB(128, 0, 128)) {
            fill = RGB(128, 0, 128);
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int showCommand)
{
    if (commandLine && std::wcscmp(commandLine, L"--keep") == 0) {
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0)
            DispatchMessageW(&message);
        return 0;
    }
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = L"Bare";
    RegisterClassW(&windowClass);
    HMENU menu = CreateMenu();
    AppendMenuW(menu, MF_STRING, 1, L"&Menu");
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT rect = {0, 0, 600, 400};
    AdjustWindowRect(&rect, style, TRUE);
    HWND hwnd = CreateWindowW(L"Bare", L"Bare", style, 240, 110, rect.right - rect.left, rect.bottom - rect.top,
                              nullptr, menu, instance, nullptr);
    ShowWindow(hwnd, showCommand);
    UpdateWindow(hwnd);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

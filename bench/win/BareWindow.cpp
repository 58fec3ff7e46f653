// The least a Windows program does to show a 600 × 400 board-coloured window with a menu bar: the
// yardstick the game's start-up is measured against under the same Wine.
#include <windows.h>

namespace {

LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        HBRUSH green = CreateSolidBrush(RGB(0, 128, 0)); // a cube's colour, as the probe looks for
        FillRect(dc, &paint.rcPaint, green);
        DeleteObject(green);
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand)
{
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

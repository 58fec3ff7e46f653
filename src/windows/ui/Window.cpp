// The bridge from window procedures to window objects, and the modal loop.
#include "Window.h"

#include "Geometry.h"

#include <windowsx.h>

#include <algorithm>
#include <utility>

namespace win {

Window::~Window()
{
    if (m_hwnd) {
        SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hwnd);
    }
}

bool Window::registerClass(HINSTANCE instance, const wchar_t *name, HBRUSH background, LPCWSTR cursor,
                           UINT style, HICON icon, HICON smallIcon)
{
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = style;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, cursor);
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = name;
    windowClass.hIcon = icon;
    windowClass.hIconSm = smallIcon;
    return RegisterClassExW(&windowClass) != 0;
}

bool Window::createWindow(DWORD exStyle, const wchar_t *className, const wchar_t *caption, DWORD style,
                          int x, int y, int width, int height, HWND owner, HMENU menu)
{
    m_hwnd = CreateWindowExW(exStyle, className, caption, style, x, y, width, height, owner, menu,
                             GetModuleHandleW(nullptr), this);
    return m_hwnd != nullptr;
}

bool Window::createToolWindow(const wchar_t *className, const wchar_t *caption, int width, int height, HWND owner)
{
    constexpr DWORD Style = WS_POPUP | WS_CAPTION;
    constexpr DWORD ExStyle = WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME;
    const UINT dpi = dpiOf(owner);
    m_scale = wholeFactor(dpi);
    m_layout = {width, height};
    const SIZE outer = outerSize(width * m_scale, height * m_scale, Style, ExStyle, false, dpi);
    if (!createWindow(ExStyle, className, caption, Style, 0, 0, outer.cx, outer.cy, owner, nullptr))
        return false;
    centreOnScreen(m_hwnd, owner);
    return true;
}

LRESULT CALLBACK Window::procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto *window = static_cast<Window *>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
        window->m_hwnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    }
    if (auto *window = reinterpret_cast<Window *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA))) {
        const LRESULT result = window->handle(message, wParam, lParam);
        // Hidden or destroyed while its modal loop waits (from another program, by its owner's
        // end): the loop is woken to see it, before the next input reaches a disabled owner.
        const bool hidden = message == WM_WINDOWPOSCHANGED
            && (reinterpret_cast<const WINDOWPOS *>(lParam)->flags & SWP_HIDEWINDOW);
        if (window->m_modal && (hidden || message == WM_NCDESTROY))
            PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
        if (message == WM_NCDESTROY) {
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            window->m_hwnd = nullptr;
        }
        return result;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT Window::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    return defaultHandling(message, wParam, lParam);
}

LRESULT Window::defaultHandling(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT painting;
        HDC dc = BeginPaint(m_hwnd, &painting);
        paint(dc, painting.rcPaint);
        EndPaint(m_hwnd, &painting);
        return 0;
    }
    LRESULT object = 0;
    if (message == WM_GETOBJECT && accessibleObject(wParam, lParam, &object))
        return object;
    if (message == WM_DPICHANGED && m_layout.cx > 0) {
        // Moved onto a monitor of another resolution: the system's suggested place, the size of
        // the window's own whole factor.
        const RECT *suggested = reinterpret_cast<const RECT *>(lParam);
        const POINT at = {suggested->left, suggested->top};
        useDpi(HIWORD(wParam), &at);
        return 0;
    }
    return DefWindowProcW(m_hwnd, message, wParam, lParam);
}

void Window::useDpi(UINT dpi, const POINT *at)
{
    const int scale = wholeFactor(dpi);
    const SIZE want = {m_layout.cx * scale, m_layout.cy * scale};
    // The frame as the window has it now, which is what the system draws.
    SIZE outer = outerSize(want.cx, want.cy, DWORD(GetWindowLongW(m_hwnd, GWL_STYLE)),
                           DWORD(GetWindowLongW(m_hwnd, GWL_EXSTYLE)), false, dpiOf(m_hwnd));
    SetWindowPos(m_hwnd, nullptr, at ? at->x : 0, at ? at->y : 0, outer.cx, outer.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE | (at ? 0 : SWP_NOMOVE));
    // A frame of another size than reckoned takes from the client area or gives to it: made good.
    RECT client;
    GetClientRect(m_hwnd, &client);
    if (client.right != want.cx || client.bottom != want.cy) {
        outer.cx += want.cx - client.right;
        outer.cy += want.cy - client.bottom;
        SetWindowPos(m_hwnd, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (scale != m_scale) {
        m_scale = scale;
        rescaled();
    }
    InvalidateRect(m_hwnd, nullptr, TRUE);
}

void Window::runModal(HWND owner)
{
    m_modal = true;
    // Every other window of the game is the owner or owned by it: disabling the owner blocks them.
    const bool ownerWasEnabled = owner && !EnableWindow(owner, FALSE);
    // A window made at another scale than that of the monitor its owner is on now comes up at that
    // monitor's scale, in the middle of it.
    if (m_layout.cx > 0 && owner && wholeFactor(dpiOf(owner)) != m_scale) {
        useDpi(dpiOf(owner), nullptr);
        centreOnScreen(m_hwnd, owner);
    }
    ShowWindow(m_hwnd, SW_SHOW);
    SetForegroundWindow(m_hwnd);
    SetActiveWindow(m_hwnd);
    MSG message;
    bool quit = false;
    // The loop also ends when the window is gone or hidden for any reason (its owner closed,
    // another program's doing): the owner is never left disabled behind no window.
    while (m_modal && m_hwnd && IsWindowVisible(m_hwnd)) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            quit = got == 0;
            break;
        }
        const bool forUs = message.hwnd == m_hwnd || IsChild(m_hwnd, message.hwnd);
        if (forUs && message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST && preTranslate(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // Enabled again before this window hides, so that the system gives the owner the activation.
    if (owner && ownerWasEnabled)
        EnableWindow(owner, TRUE);
    if (m_hwnd)
        ShowWindow(m_hwnd, SW_HIDE);
    if (owner && IsWindow(owner)) {
        SetForegroundWindow(owner);
        SetActiveWindow(owner);
    }
    m_modal = false;
    if (quit)
        PostQuitMessage(int(message.wParam)); // for the loop that called us
}

int wholeFactor(UINT dpi)
{
    return int(display::wholeFactor(dpi / 96.0));
}

UINT dpiOf(HWND window)
{
    const UINT dpi = window ? GetDpiForWindow(window) : GetDpiForSystem();
    return dpi ? dpi : 96;
}

SIZE outerSize(int width, int height, DWORD style, DWORD exStyle, bool menu, UINT dpi)
{
    RECT rect = {0, 0, width, height};
    AdjustWindowRectExForDpi(&rect, style, menu, exStyle, dpi);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

void centreOnScreen(HWND window, HWND beside)
{
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    if (!GetMonitorInfoW(MonitorFromWindow(beside ? beside : window, MONITOR_DEFAULTTOPRIMARY), &monitor))
        return;
    RECT outer;
    GetWindowRect(window, &outer);
    const RECT &area = monitor.rcWork;
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    SetWindowPos(window, nullptr, area.left + (area.right - area.left - width) / 2,
                 area.top + (area.bottom - area.top - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HFONT makeFont(int pixels, int scale, int weight)
{
    LOGFONTW font = {};
    font.lfHeight = -pixels * scale; // negative: the characters' own height, without leading
    font.lfWeight = weight;
    // Tahoma: a TrueType face every Windows 10 and 11 has, with the Cyrillic letters whatever the
    // system's code page, that grows with its window (a raster face stops growing).
    font.lfCharSet = RUSSIAN_CHARSET;
    font.lfOutPrecision = OUT_TT_PRECIS;
    font.lfQuality = DEFAULT_QUALITY;
    font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    wcscpy(font.lfFaceName, FontFace);
    return CreateFontIndirectW(&font);
}

void Fonts::make(int scale, HWND control)
{
    const HFONT old[2] = {m_fonts[0], m_fonts[1]};
    for (int i = 0; i < 2; ++i)
        m_fonts[i] = m_pixels[i] ? makeFont(m_pixels[i], scale) : nullptr;
    if (control)
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(m_fonts[0]), TRUE);
    free(old);
}

void Fonts::free(const HFONT (&fonts)[2])
{
    for (const HFONT font : fonts) {
        if (font)
            DeleteObject(font);
    }
}

bool Window::clickEnded(UINT message, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
        m_pressed = true;
        SetCapture(m_hwnd);
        return false;
    case WM_LBUTTONUP: {
        const bool pressed = std::exchange(m_pressed, false);
        if (GetCapture() == m_hwnd)
            ReleaseCapture();
        RECT client;
        GetClientRect(m_hwnd, &client);
        return pressed && PtInRect(&client, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    }
    case WM_CAPTURECHANGED:
        m_pressed = false;
        return false;
    default:
        return false;
    }
}

bool isRepeat(const MSG &message)
{
    return (message.lParam & (LPARAM(1) << 30)) != 0;
}

std::wstring widen(std::string_view utf8)
{
    if (utf8.empty())
        return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring text(size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), text.data(), length);
    return text;
}

std::string narrow(std::wstring_view text)
{
    if (text.empty())
        return {};
    const int length
        = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), utf8.data(), length, nullptr, nullptr);
    return utf8;
}

} // namespace win

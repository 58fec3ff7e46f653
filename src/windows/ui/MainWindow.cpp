// The main window: menu, board image, pointer and keyboard play, and the commands that open the
// other windows.
#include "MainWindow.h"

#include "AboutWindow.h"
#include "CellPainter.h"
#include "ColourWindow.h"
#include "LeaderWindow.h"
#include "MessageBoxes.h"
#include "Resources.h"
#include "SystemColours.h"
#include "Texts.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace {

constexpr wchar_t ClassName[] = L"GrimzyMain";
constexpr DWORD Style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX; // fixed size
constexpr DWORD ExStyle = 0;
constexpr UINT HintTimer = 1;
constexpr UINT HintMs = 2000;
constexpr UINT ShowHintTimer = 2; // the hint that waits for the board's frame

int floorDiv(int value, int by)
{
    return value >= 0 ? value / by : -((-value + by - 1) / by);
}

display::Rect unite(const display::Rect &a, const display::Rect &b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    return {left, top, std::max(a.x + a.width, b.x + b.width) - left,
            std::max(a.y + a.height, b.y + b.height) - top};
}

bool intersects(const display::Rect &a, const display::Rect &b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

COLORREF colorRef(display::Pixel pixel)
{
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

// The position a window of `size` takes at `wanted`: as it is when some of it lies on a monitor,
// else moved onto the nearest monitor's work area, whole where it fits.
POINT ontoAMonitor(POINT wanted, SIZE size)
{
    const RECT rect = {wanted.x, wanted.y, wanted.x + size.cx, wanted.y + size.cy};
    if (MonitorFromRect(&rect, MONITOR_DEFAULTTONULL))
        return wanted;
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    if (!GetMonitorInfoW(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &monitor))
        return wanted;
    const RECT &area = monitor.rcWork;
    return {std::max(area.left, std::min(wanted.x, area.right - size.cx)),
            std::max(area.top, std::min(wanted.y, area.bottom - size.cy))};
}

} // namespace

namespace {

// The game's icon at `size` × `size`: the image of that size from the resource, or the nearest
// the system makes of it.
HICON gameIcon(int size)
{
    return static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_GRIMZY), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

} // namespace

bool TMainFrm::registerClass(HINSTANCE instance)
{
    // The class carries the icon at the system's sizes; each window gets its monitor's own.
    return Window::registerClass(instance, ClassName, GetSysColorBrush(COLOR_BTNFACE), IDC_ARROW, 0,
                                 gameIcon(GetSystemMetrics(SM_CXICON)), gameIcon(GetSystemMetrics(SM_CXSMICON)));
}

void TMainFrm::useIcons(UINT dpi)
{
    // The title bar, the task bar and Alt+Tab take these sizes at this dpi.
    const int bigSize = GetSystemMetricsForDpi(SM_CXICON, dpi);
    const int smallSize = GetSystemMetricsForDpi(SM_CXSMICON, dpi);
    // The class's icons are the system's sizes: a window on a monitor of the system's resolution
    // shows those until it has been on another (a window's own icon, set, costs its start time).
    if (!m_icons[0] && !m_icons[1] && bigSize == GetSystemMetrics(SM_CXICON)
        && smallSize == GetSystemMetrics(SM_CXSMICON))
        return;
    HICON big = gameIcon(bigSize);
    HICON smallIcon = gameIcon(smallSize);
    if (big)
        SendMessageW(m_hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    if (smallIcon)
        SendMessageW(m_hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
    for (HICON &icon : m_icons) {
        if (icon)
            DestroyIcon(icon);
    }
    m_icons = {big, smallIcon};
}

TMainFrm::TMainFrm(std::wstring exeDir, store::FilePlaces places)
    : Flow(static_cast<flow::FrontEnd &>(*this), m_files, std::move(places)),
      Game(Flow.Game),
      Scheme(Flow.Scheme),
      Records(Flow.Records),
      m_exeDir(std::move(exeDir)),
      m_click(m_exeDir)
{ }

TMainFrm::~TMainFrm()
{
    if (m_accelerators)
        DestroyAcceleratorTable(m_accelerators);
    if (m_bitmapDC)
        DeleteDC(m_bitmapDC);
    if (m_bitmap)
        DeleteObject(m_bitmap);
    for (HICON icon : m_icons) {
        if (icon)
            DestroyIcon(icon);
    }
}

HMENU TMainFrm::buildMenu()
{
    struct Item
    {
        UINT id; // 0: a separator
        const wchar_t *text;
        bool ticked;
    };
    struct Menu
    {
        const wchar_t *text;
        std::initializer_list<Item> items;
    };
    const Menu menus[] = {
        {texts::GameMenu, {{NewGameMIId, texts::NewGame, false}, {RecordsMIId, texts::RecordsMI, false},
                           {0, nullptr, false}, {ExitMIId, texts::ExitMI, false}}},
        {texts::SettingsMenu, {{AnimMIId, texts::AnimMI, true}, {KonturMIId, texts::KonturMI, false},
                               {SoundMIId, texts::SoundMI, true}, {0, nullptr, false},
                               {ColoMIId, texts::ColoMI, false}}},
        {texts::HelpMenu, {{AboutMIId, texts::AboutMI, false}}},
    };
    HMENU bar = CreateMenu();
    for (const Menu &menu : menus) {
        HMENU popup = CreatePopupMenu();
        for (const Item &item : menu.items) {
            if (item.id == 0)
                AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
            else
                AppendMenuW(popup, MF_STRING | (item.ticked ? MF_CHECKED : 0), item.id, item.text);
        }
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), menu.text);
    }
    return bar;
}

bool TMainFrm::create()
{
    m_menu = buildMenu();
    ACCEL keys[] = {{FVIRTKEY, VK_F5, NewGameMIId}, {FVIRTKEY, VK_ESCAPE, ExitMIId}};
    m_accelerators = CreateAcceleratorTableW(keys, int(std::size(keys)));
    if (!createWindow(ExStyle, ClassName, texts::AppTitle, Style, m_framePos.x, m_framePos.y, 0, 0, nullptr,
                      m_menu))
        return false;
    useIcons(win::dpiOf(m_hwnd));
    // The tooltip, and the common controls with it, come at the first hint; the leader window
    // when it is first shown: neither costs the start anything.
    return true;
}

bool TMainFrm::makeTooltip()
{
    static bool unavailable = false; // tried once: a hover does not try again
    if (m_tooltip || unavailable)
        return m_tooltip != nullptr;
    unavailable = true;
    // The common controls of today, as the manifest asks, loaded only now: a start without them
    // is quicker and smaller.
    using InitControls = BOOL(WINAPI *)(const INITCOMMONCONTROLSEX *);
    HMODULE controls = LoadLibraryW(L"comctl32.dll");
    const auto init = controls ? reinterpret_cast<InitControls>(
                                     reinterpret_cast<void *>(GetProcAddress(controls, "InitCommonControlsEx")))
                               : nullptr;
    const INITCOMMONCONTROLSEX classes = {sizeof(classes), ICC_WIN95_CLASSES};
    if (!init || !init(&classes))
        return false;
    m_tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP | TTS_NOFADE | TTS_NOANIMATE, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, m_hwnd, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!m_tooltip)
        return false;
    m_tool.cbSize = sizeof(m_tool);
    m_tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    m_tool.hwnd = m_hwnd;
    m_tool.uId = 1;
    m_tool.lpszText = const_cast<wchar_t *>(L"");
    SendMessageW(m_tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&m_tool));
    unavailable = false;
    return true;
}

TRecFrm &TMainFrm::leaderWindow()
{
    if (!RecFrm) {
        auto window = std::make_unique<TRecFrm>(Records);
        if (!window->create(m_hwnd))
            throw std::runtime_error(win::narrow(texts::NoWindow));
        RecFrm = std::move(window);
    }
    return *RecFrm;
}

void TMainFrm::show(int showCommand)
{
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
    ShowWindow(m_hwnd, showCommand);
    UpdateWindow(m_hwnd);
    SetForegroundWindow(m_hwnd);
}

void TMainFrm::FormShow()
{
    IniName = Flow.places().settings.path;
    RecName = Flow.places().records.path;
    win::useSystemColours();
    if (const auto settings = Flow.load())
        m_framePos = {settings->x, settings->y};
    makeBoardBitmap();
    Flow.setImage(m_pixels);
    // Placed, then enlarged as the monitor it stands on asks.
    const POINT at = ontoAMonitor(m_framePos, win::outerSize(display::BoardWidth, display::BoardHeight, Style,
                                                             ExStyle, true, 96));
    SetWindowPos(m_hwnd, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    useScale(win::dpiOf(m_hwnd));
    resizeClient(at.x, at.y);
    // The tests replay a known game: GRIMZY_SEED, a number, takes the clock's place.
    Flow.start(flow::seedFrom(std::getenv("GRIMZY_SEED")));
}

void TMainFrm::makeBoardBitmap()
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = display::BoardWidth;
    info.bmiHeader.biHeight = -display::BoardHeight; // top-down, as the core's rows run
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_bitmapDC = CreateCompatibleDC(nullptr);
    if (!m_bitmap || !bits || !m_bitmapDC)
        throw std::bad_alloc();
    SelectObject(m_bitmapDC, m_bitmap);
    m_pixels = {static_cast<display::Pixel *>(bits), display::BoardWidth, display::BoardHeight,
                display::BoardWidth};
    std::fill_n(m_pixels.pixels, size_t(display::BoardWidth) * display::BoardHeight, 0xFF000000u);
}

void TMainFrm::useScale(UINT dpi)
{
    m_scale = win::wholeFactor(dpi);
}

void TMainFrm::resizeClient(int left, int top)
{
    const SIZE outer = win::outerSize(display::BoardWidth * m_scale, display::BoardHeight * m_scale, Style, ExStyle,
                                      true, win::dpiOf(m_hwnd));
    SetWindowPos(m_hwnd, nullptr, left, top, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    // A menu bar that wrapped onto a second line takes from the client area: grow by what is missing.
    RECT client;
    GetClientRect(m_hwnd, &client);
    const int missing = display::BoardHeight * m_scale - (client.bottom - client.top);
    if (missing > 0)
        SetWindowPos(m_hwnd, nullptr, 0, 0, outer.cx, outer.cy + missing, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TMainFrm::onDpiChanged(UINT dpi, const RECT &suggested)
{
    useScale(dpi);
    useIcons(dpi);
    resizeClient(suggested.left, suggested.top);
    InvalidateRect(m_hwnd, nullptr, FALSE);
}

LRESULT TMainFrm::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return 1; // the board covers the whole client area
    case WM_MOUSEMOVE:
        onPointerMove({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_MOUSELEAVE:
        m_trackingLeave = false;
        withdrawHint();
        return 0;
    case WM_LBUTTONDOWN: {
        const int x = floorDiv(GET_X_LPARAM(lParam), m_scale);
        const int y = floorDiv(GET_Y_LPARAM(lParam), m_scale);
        FormMouseDown(x, y);
        return 0;
    }
    case WM_LBUTTONUP:
        FormMouseUp(floorDiv(GET_X_LPARAM(lParam), m_scale), floorDiv(GET_Y_LPARAM(lParam), m_scale));
        return 0;
    case WM_KEYDOWN:
        if (FormKeyDown(wParam))
            return 0;
        break;
    case WM_COMMAND:
        if (HIWORD(wParam) == 0 || HIWORD(wParam) == 1) { // a menu item or an accelerator
            onCommand(LOWORD(wParam));
            return 0;
        }
        break;
    case WM_TIMER:
        if (wParam == ShowHintTimer) {
            showPendingHint();
            return 0;
        }
        if (wParam == HintTimer) {
            withdrawHint();
            return 0;
        }
        break;
    case WM_ENABLE:
        // A modal window (the leader table, a dialog, a message box) takes the input.
        if (!wParam) {
            withdrawHint();
            Flow.endKeyboardUse();
        }
        return 0;
    case WM_SYSCOLORCHANGE: {
        win::useSystemColours();
        Scheme.updateLightColors();
        // In the new colours, the marked group still pressed.
        Flow.redrawBoardKeepingMarks();
        break;
    }
    case WM_DPICHANGED:
        onDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT *>(lParam));
        return 0;
    case WM_CLOSE:
        if (FormClose())
            DestroyWindow(m_hwnd);
        return 0;
    case WM_SETFOCUS:
        m_access.focusChanged(true);
        break;
    case WM_DESTROY:
        m_access.windowGone();
        KillTimer(m_hwnd, HintTimer);
        KillTimer(m_hwnd, ShowHintTimer);
        PostQuitMessage(0);
        return 0;
    }
    return defaultHandling(message, wParam, lParam);
}

void TMainFrm::onCommand(UINT id)
{
    switch (id) {
    case NewGameMIId:
        NewGameClick();
        break;
    case RecordsMIId:
        RecordsMIClick();
        break;
    case ExitMIId:
        ExitMIClick();
        break;
    case AnimMIId:
    case KonturMIId:
    case SoundMIId:
        // The mark is the option: a click flips it and does nothing else.
        CheckMenuItem(m_menu, id, MF_BYCOMMAND | (isTicked(id) ? MF_UNCHECKED : MF_CHECKED));
        break;
    case ColoMIId:
        ColoMIClick();
        break;
    case AboutMIId:
        AboutMIClick();
        break;
    }
}

bool TMainFrm::isTicked(UINT item) const
{
    return (GetMenuState(m_menu, item, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

UINT TMainFrm::optionItem(flow::Option option)
{
    switch (option) {
    case flow::Option::Animation:
        return AnimMIId;
    case flow::Option::Blocks:
        return KonturMIId;
    case flow::Option::Sound:
        break;
    }
    return SoundMIId;
}

bool TMainFrm::ticked(flow::Option option) const
{
    return isTicked(optionItem(option));
}

void TMainFrm::setTicked(flow::Option option, bool on)
{
    CheckMenuItem(m_menu, optionItem(option), MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

void TMainFrm::FormPaint(HDC dc, const RECT &deviceArea)
{
    const int left = std::max(0, floorDiv(int(deviceArea.left), m_scale));
    const int top = std::max(0, floorDiv(int(deviceArea.top), m_scale));
    const int right = std::min(display::BoardWidth, floorDiv(int(deviceArea.right) + m_scale - 1, m_scale));
    const int bottom = std::min(display::BoardHeight, floorDiv(int(deviceArea.bottom) + m_scale - 1, m_scale));
    if (right > left && bottom > top)
        blit(dc, {left, top, right - left, bottom - top});
}

void TMainFrm::blit(HDC dc, const display::Rect &board)
{
    const int s = m_scale;
    if (s == 1) {
        BitBlt(dc, board.x, board.y, board.width, board.height, m_bitmapDC, board.x, board.y, SRCCOPY);
    } else {
        // Whole factors only: every board pixel becomes an s × s square, nothing is smoothed.
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, board.x * s, board.y * s, board.width * s, board.height * s, m_bitmapDC, board.x, board.y,
                   board.width, board.height, SRCCOPY);
    }
    // The keyboard's mark is drawn on the screen only; the board image never holds it.
    if (Flow.keyboardCell().inUse()) {
        const game::Cell cell = Flow.keyboardCell().cell();
        if (intersects(board, display::cellRect(cell.col, cell.row)))
            paintKeyMark(dc);
    }
    GdiFlush();
}

void TMainFrm::paintKeyMark(HDC dc)
{
    const game::Cell cell = Flow.keyboardCell().cell();
    const display::Color colour = display::markColor(Scheme, Game.Board(cell.col, cell.row));
    HBRUSH brush = CreateSolidBrush(colorRef(display::toPixel(colour)));
    for (const display::Point dot : display::keyMarkDots(cell.col, cell.row)) {
        const RECT square = {dot.x * m_scale, dot.y * m_scale, (dot.x + 1) * m_scale, (dot.y + 1) * m_scale};
        FillRect(dc, &square, brush);
    }
    DeleteObject(brush);
}

void TMainFrm::present(const std::vector<display::Rect> &areas)
{
    // Straight onto the window, not a repaint asked for later: each frame of the settling must be
    // on the screen before the next cell moves. Only what changed since the last present is copied.
    display::Rect dirty;
    for (const display::Rect &area : areas)
        dirty = unite(dirty, area);
    if (dirty.isEmpty())
        return;
    HDC dc = GetDC(m_hwnd);
    blit(dc, dirty);
    ReleaseDC(m_hwnd, dc);
}

int TMainFrm::frameRate() const
{
    HDC dc = GetDC(m_hwnd);
    const int rate = dc ? GetDeviceCaps(dc, VREFRESH) : 0;
    if (dc)
        ReleaseDC(m_hwnd, dc);
    return rate > 1 ? rate : 60; // 0 and 1 stand for the hardware's default
}

void TMainFrm::waitForFrame()
{
    // The compositor's next frame, where there is one (the library loaded at the first settling
    // that waits), and in any case a whole frame's time since the present: the frame stays on
    // the screen at least that long. Input waits in the queue meanwhile.
    using Flush = HRESULT(WINAPI *)();
    static const Flush flush = [] {
        HMODULE dwm = LoadLibraryW(L"dwmapi.dll");
        return dwm ? reinterpret_cast<Flush>(reinterpret_cast<void *>(GetProcAddress(dwm, "DwmFlush"))) : nullptr;
    }();
    LARGE_INTEGER frequency, presentedAt, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&presentedAt);
    if (flush)
        flush();
    const LONGLONG frame = frequency.QuadPart / frameRate();
    for (;;) {
        QueryPerformanceCounter(&now);
        const LONGLONG left = presentedAt.QuadPart + frame - now.QuadPart;
        if (left <= 0)
            break;
        Sleep(DWORD(std::max<LONGLONG>(1, left * 1000 / frequency.QuadPart)));
    }
}

void TMainFrm::setCaption(const std::string &text)
{
    SetWindowTextW(m_hwnd, win::widen(text).c_str());
}

void TMainFrm::playCue()
{
    m_click.play();
}

void TMainFrm::onPointerMove(POINT client)
{
    if (!m_trackingLeave) {
        TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, m_hwnd, 0};
        m_trackingLeave = TrackMouseEvent(&track) != FALSE;
    }
    POINT screen = client;
    ClientToScreen(m_hwnd, &screen);
    // The system repeats the last position when a window appears or goes under the pointer:
    // that is no move of the player's, and must not take the group away from the keyboard.
    const bool moved = !m_lastPointer || m_lastPointer->x != screen.x || m_lastPointer->y != screen.y;
    m_lastPointer = screen;
    if (!moved && Flow.keyboardCell().inUse())
        return;
    FormMouseMove(floorDiv(client.x, m_scale), floorDiv(client.y, m_scale));
}

void TMainFrm::FormMouseMove(int x, int y)
{
    Flow.pointerMove(x, y);
}

void TMainFrm::showHint(const std::string &text, flow::HintSpot where, const display::Rect &spot)
{
    withdrawHint();
    m_hint = win::widen(text);
    POINT at;
    if (where == flow::HintSpot::Pointer) {
        GetCursorPos(&at);
        at.x += 2 * m_scale; // clear of the pointer's arrow
        at.y += 20 * m_scale;
    } else {
        at = {spot.x * m_scale, (spot.y + spot.height + 3) * m_scale};
        ClientToScreen(m_hwnd, &at);
    }
    // Shown once the board's new frame is on the screen: the pressed group first, then its value.
    // The system puts a window's drawing on the screen while its thread waits for messages, so
    // the hint waits for the shortest timer.
    m_hintAt = at;
    m_hintPending = true;
    SetTimer(m_hwnd, ShowHintTimer, USER_TIMER_MINIMUM, nullptr);
}

void TMainFrm::showPendingHint()
{
    KillTimer(m_hwnd, ShowHintTimer);
    if (!m_hintPending)
        return; // withdrawn meanwhile
    m_hintPending = false;
    if (!makeTooltip())
        return;
    m_tool.lpszText = m_hint.data();
    SendMessageW(m_tooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&m_tool));
    SendMessageW(m_tooltip, TTM_TRACKPOSITION, 0, MAKELPARAM(m_hintAt.x, m_hintAt.y));
    SendMessageW(m_tooltip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&m_tool));
    SetTimer(m_hwnd, HintTimer, HintMs, nullptr);
}

void TMainFrm::withdrawHint()
{
    m_hintPending = false;
    KillTimer(m_hwnd, ShowHintTimer);
    KillTimer(m_hwnd, HintTimer);
    if (m_tooltip)
        SendMessageW(m_tooltip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&m_tool));
}

void TMainFrm::FormMouseDown(int x, int y)
{
    Flow.pointerPress(flow::Button::Left, x, y);
}

void TMainFrm::FormMouseUp(int x, int y)
{
    Flow.pointerRelease(flow::Button::Left, x, y);
}

bool TMainFrm::FormKeyDown(WPARAM key)
{
    // With Ctrl or Shift held the key is meant for something else (Alt sends system keys).
    if ((GetKeyState(VK_CONTROL) | GetKeyState(VK_SHIFT) | GetKeyState(VK_MENU)) & 0x8000)
        return false;
    switch (key) {
    case VK_LEFT:
        Flow.act(flow::Action::Left);
        return true;
    case VK_RIGHT:
        Flow.act(flow::Action::Right);
        return true;
    case VK_UP:
        Flow.act(flow::Action::Up);
        return true;
    case VK_DOWN:
        Flow.act(flow::Action::Down);
        return true;
    case VK_RETURN: // the keypad's Enter too
    case VK_SPACE:
        Flow.act(flow::Action::Play);
        return true;
    default:
        return false;
    }
}

std::optional<game::Cell> TMainFrm::cellUnderPointer() const
{
    POINT screen;
    if (!GetCursorPos(&screen) || WindowFromPoint(screen) != m_hwnd)
        return std::nullopt;
    POINT client = screen;
    ScreenToClient(m_hwnd, &client);
    const int x = floorDiv(client.x, m_scale);
    const int y = floorDiv(client.y, m_scale);
    if (x < 0 || y < 0 || x >= display::BoardWidth || y >= display::BoardHeight)
        return std::nullopt;
    const auto cell = display::cellAt(x, y);
    if (!cell)
        return std::nullopt;
    return game::Cell{cell->col, cell->row};
}

void TMainFrm::ExitMIClick()
{
    Flow.command(flow::Command::Exit);
}

void TMainFrm::closeWindow()
{
    SendMessageW(m_hwnd, WM_CLOSE, 0, 0);
}

void TMainFrm::NewGameClick()
{
    Flow.command(flow::Command::NewGame);
}

void TMainFrm::AboutMIClick()
{
    Flow.command(flow::Command::About);
}

void TMainFrm::showAbout()
{
    auto about = std::make_unique<TAboutFrm>();
    if (!about->create(m_hwnd))
        throw std::runtime_error(win::narrow(texts::NoSmallWindow));
    about->showModal(m_hwnd);
}

void TMainFrm::ColoMIClick()
{
    Flow.command(flow::Command::Colours);
}

bool TMainFrm::showColours()
{
    auto dialog = std::make_unique<TColorFrm>(Scheme);
    if (!dialog->create(m_hwnd))
        throw std::runtime_error(win::narrow(texts::NoSmallWindow));
    return dialog->showModal(m_hwnd);
}

void TMainFrm::showMessage(const std::string &text)
{
    win::showMessage(m_hwnd, win::widen(text).c_str());
}

void TMainFrm::showError(const std::string &text)
{
    win::showErrorBox(m_hwnd, text);
}

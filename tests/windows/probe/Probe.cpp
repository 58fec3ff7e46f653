// A small Windows program the tests from outside run in the game's Wine session, to do what a
// player's system does to the game's windows and to read back what only Windows can tell:
//   close CLASS        WM_CLOSE posted to the shown window of that class, as another program asks
//   sysclose CLASS     the system menu's or the task bar's Close (WM_SYSCOMMAND SC_CLOSE)
//   minimise CLASS     the window minimised, as the task bar does
//   hide CLASS         the window hidden, as another program may do
//   syscolours CLASS   WM_SYSCOLORCHANGE, as the system sends when its colours change; returns
//                      once the window has handled it
//   char CLASS CODE... WM_CHAR for each UTF-16 unit, to the window's edit box, as an input method
//   repeat CLASS VK    WM_KEYDOWN of a key that was down already, as the system's auto-repeat
//   clip TEXT          TEXT on the clipboard, for a paste
//   tip                the text of each tooltip, one a line: the last it showed, shown or not
//                      now (the probe may start after the tooltip's time is over)
//   hold               stays on the session's desktop until the session ends, and says
//                      "holding" once it is there (see hold())
// Exits 0 when it did it, 1 when there was no such window, 2 on a wrong command line.
#include <windows.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

void print(const std::wstring &text)
{
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), bytes.data(), length, nullptr, nullptr);
    bytes += '\n';
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), DWORD(bytes.size()), &written, nullptr);
}

struct Search
{
    const wchar_t *className;
    bool hiddenToo;
    std::vector<HWND> found;
};

BOOL CALLBACK collect(HWND window, LPARAM lParam)
{
    auto *search = reinterpret_cast<Search *>(lParam);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if ((search->hiddenToo || IsWindowVisible(window)) && _wcsicmp(name, search->className) == 0)
        search->found.push_back(window);
    return TRUE;
}

std::vector<HWND> shownWindows(const wchar_t *className, bool hiddenToo = false)
{
    Search search{className, hiddenToo, {}};
    EnumWindows(collect, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND shownWindow(const wchar_t *className)
{
    const std::vector<HWND> windows = shownWindows(className);
    return windows.empty() ? nullptr : windows.front();
}

bool putOnClipboard(const std::wstring &text)
{
    if (!OpenClipboard(nullptr))
        return false;
    EmptyClipboard();
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    bool done = false;
    if (memory) {
        std::memcpy(GlobalLock(memory), text.c_str(), bytes);
        GlobalUnlock(memory);
        done = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        if (!done)
            GlobalFree(memory);
    }
    CloseClipboard();
    return done;
}

// Wine closes a desktop a second after the last program on it has ended, and a program that
// starts within that second finds no desktop: it can make no window, not even a message box, and
// ends at once. The tests start programs one after another, so the session keeps one of its own
// on the desktop from its start to its end. Its window is never shown.
int hold()
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"GrimzyHold";
    if (!RegisterClassW(&windowClass)
        || !CreateWindowExW(0, windowClass.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                            windowClass.hInstance, nullptr))
        return 1;
    print(L"holding");
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc < 2)
        return 2;
    const std::wstring command = argv[1];
    if (command == L"tip") {
        for (HWND tip : shownWindows(L"tooltips_class32", true)) {
            wchar_t text[256] = {};
            SendMessageW(tip, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text));
            print(text);
        }
        return 0;
    }
    if (command == L"hold")
        return hold();
    if (command == L"clip" && argc == 3)
        return putOnClipboard(argv[2]) ? 0 : 1;
    if (argc < 3)
        return 2;
    HWND window = shownWindow(argv[2]);
    if (!window)
        return 1;
    if (command == L"close")
        return PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : 1;
    if (command == L"sysclose")
        return PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0) ? 0 : 1;
    if (command == L"minimise")
        return ShowWindow(window, SW_MINIMIZE), 0;
    if (command == L"hide")
        return ShowWindow(window, SW_HIDE), 0;
    if (command == L"syscolours")
        return SendMessageW(window, WM_SYSCOLORCHANGE, 0, 0), 0;
    if (command == L"repeat" && argc == 4)
        return PostMessageW(window, WM_KEYDOWN, WPARAM(wcstoul(argv[3], nullptr, 0)), 1 | (LPARAM(1) << 30)) ? 0 : 1;
    if (command == L"char") {
        HWND edit = FindWindowExW(window, nullptr, L"Edit", nullptr);
        if (!edit)
            return 1;
        for (int i = 3; i < argc; ++i)
            PostMessageW(edit, WM_CHAR, WPARAM(wcstoul(argv[i], nullptr, 0)), 1);
        return 0;
    }
    return 2;
}

// What every window of the game shares: its procedure forwards each message to the object that
// owns the window, and modal showing runs a message loop of its own until the window is done.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace win {

class Window
{
public:
    Window() = default;
    virtual ~Window();
    Window(const Window &) = delete;
    Window &operator=(const Window &) = delete;

    HWND hwnd() const { return m_hwnd; }

    // Registers a window class whose windows forward to their Window object; false on failure.
    static bool registerClass(HINSTANCE instance, const wchar_t *name, HBRUSH background, LPCWSTR cursor,
                              UINT style = 0, HICON icon = nullptr, HICON smallIcon = nullptr);

protected:
    // Makes one of the game's small windows over `owner`, hidden and centred on the screen: a tool
    // window's small caption and no system menu, hence no close box, and a client area of
    // `width` × `height` layout pixels, enlarged by the owner's whole factor (kept in m_scale).
    bool createToolWindow(const wchar_t *className, const wchar_t *caption, int width, int height, HWND owner);
    // Makes the window; `this` receives every message from WM_NCCREATE on.
    bool createWindow(DWORD exStyle, const wchar_t *className, const wchar_t *caption, DWORD style, int x,
                      int y, int width, int height, HWND owner, HMENU menu);
    virtual LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    // What handle() leaves to every window: the painting (paint()), the accessible object
    // (accessibleObject()), a tool window's move to a monitor of another resolution, and the
    // system's own handling.
    LRESULT defaultHandling(UINT message, WPARAM wParam, LPARAM lParam);
    // Paints `dirty`, the part of the client area WM_PAINT asks for.
    virtual void paint(HDC, const RECT & /*dirty*/) { }
    // WM_GETOBJECT: true with `result` set when the window answers with an object of its own,
    // false for the system's.
    virtual bool accessibleObject(WPARAM, LPARAM, LRESULT * /*result*/) { return false; }

    // Shows the window modally over `owner` and returns once endModal() has been called, or once
    // the window is hidden or destroyed. Other windows of the thread get no input meanwhile; the
    // owner is enabled again and has the keyboard back afterwards.
    void runModal(HWND owner);
    void endModal() { m_modal = false; }
    bool isModalRunning() const { return m_modal; }
    // A key message on its way to this window or one of its controls, before it is translated;
    // true when the window took it.
    virtual bool preTranslate(const MSG &) { return false; }
    // A tool window's whole factor changed (m_scale holds the new one), on WM_DPICHANGED or as it
    // is shown over an owner on a monitor of another resolution: its fonts and controls follow.
    virtual void rescaled() { }
    // The left button's messages (WM_LBUTTONDOWN, WM_LBUTTONUP, WM_CAPTURECHANGED) for a window
    // that closes on a click anywhere in it: true when a press made in the window has just been
    // released inside it. A button pressed elsewhere (the menu item that opened the window) and
    // released over it is no click.
    bool clickEnded(UINT message, LPARAM lParam);
    void forgetPress() { m_pressed = false; }

    HWND m_hwnd = nullptr;
    int m_scale = 1;

private:
    // A tool window at `dpi`'s whole factor: its client area the layout's size at that factor,
    // its top-left corner at `at` when given.
    void useDpi(UINT dpi, const POINT *at);
    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    bool m_modal = false;
    bool m_pressed = false; // the left button went down in the window
    SIZE m_layout{}; // a tool window's client area in layout pixels
};

// The whole factor the game's windows are enlarged by at `dpi`: 96 is 1, and a factor between
// two whole ones goes to the nearer, halfway up (144 dpi, 150 %, plays at 2).
int wholeFactor(UINT dpi);
// The dots per inch of `window`'s monitor, or the system's before there is a window.
UINT dpiOf(HWND window);

// The outer size of a window whose client area is `width` × `height` device pixels.
SIZE outerSize(int width, int height, DWORD style, DWORD exStyle, bool menu, UINT dpi);
// Puts the window, outer frame included, in the middle of the work area of `beside`'s monitor.
void centreOnScreen(HWND window, HWND beside);

// The face of the small windows' text.
inline constexpr wchar_t FontFace[] = L"Tahoma";
// A font of the game's small windows: `pixels` of character height, enlarged `scale` times.
HFONT makeFont(int pixels, int scale, int weight = FW_NORMAL);
// The fonts one small window writes with (one or two), each `pixels` high at the window's whole
// factor: made anew by make() when the factor changes, freed with the window.
class Fonts
{
public:
    explicit Fonts(int pixels, int secondPixels = 0) : m_pixels{pixels, secondPixels} { }
    ~Fonts() { free(m_fonts); }
    Fonts(const Fonts &) = delete;
    Fonts &operator=(const Fonts &) = delete;

    // Makes them at `scale`. `control`, when given, is handed the first one and redrawn before the
    // ones made before are freed.
    void make(int scale, HWND control = nullptr);
    HFONT operator[](int which) const { return m_fonts[which]; }

private:
    static void free(const HFONT (&fonts)[2]);
    int m_pixels[2];
    HFONT m_fonts[2] = {};
};
// Whether a key message repeats a key that was down already: auto-repeat, or a key held since
// before the window took the keyboard.
bool isRepeat(const MSG &message);

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view text);

} // namespace win

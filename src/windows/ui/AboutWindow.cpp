// The About box: title, icon and two credit lines on black; any click closes it.
#include "AboutWindow.h"

#include "Resources.h"
#include "Texts.h"

#include <oleacc.h>

namespace {

constexpr wchar_t ClassName[] = L"GrimzyAbout";
constexpr int ClientWidth = 200;
constexpr int ClientHeight = 78;
constexpr int IconSize = 32;

struct Label
{
    int left;
    int top;
    const wchar_t *text;
    COLORREF colour;
    bool title;
};

constexpr Label Labels[] = {
    {73, 8, texts::AboutTitle, RGB(0, 255, 255), true},
    {58, 33, texts::AboutCredit1, RGB(255, 255, 0), false},
    {72, 53, texts::AboutCredit2, RGB(255, 255, 0), false},
};

} // namespace

bool TAboutFrm::registerClass(HINSTANCE instance)
{
    return Window::registerClass(instance, ClassName, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), IDC_HAND);
}

TAboutFrm::~TAboutFrm()
{
    if (m_icon)
        DestroyIcon(m_icon);
}

bool TAboutFrm::create(HWND owner)
{
    if (!createToolWindow(ClassName, texts::AboutCaption, ClientWidth, ClientHeight, owner))
        return false;
    m_fonts.make(m_scale);
    FormCreate();
    return true;
}

void TAboutFrm::rescaled()
{
    m_fonts.make(m_scale);
}

void TAboutFrm::FormCreate()
{
    // The icon the windows carry, its 32-pixel picture; an enlarged window shows each of its
    // pixels as a square, as it does the board's.
    m_icon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_GRIMZY), IMAGE_ICON, IconSize, IconSize, 0));
}

void TAboutFrm::showModal(HWND owner)
{
    forgetPress();
    runModal(owner);
}

void TAboutFrm::FormClick()
{
    endModal();
}

bool TAboutFrm::preTranslate(const MSG &message)
{
    if (message.message == WM_KEYDOWN
        && (message.wParam == VK_ESCAPE || message.wParam == VK_RETURN || message.wParam == VK_SPACE)) {
        // A key held since the command that opened the box, or its auto-repeat, does not close it.
        if (!win::isRepeat(message))
            FormClick();
        return true;
    }
    return false;
}

LRESULT TAboutFrm::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paintStruct;
        HDC dc = BeginPaint(m_hwnd, &paintStruct);
        paint(dc);
        EndPaint(m_hwnd, &paintStruct);
        return 0;
    }
    case WM_GETOBJECT: {
        LRESULT object = 0;
        if (m_access.getObject(m_hwnd, wParam, lParam, &object))
            return object;
        break;
    }
    case WM_LBUTTONDOWN: // anywhere: the labels and the icon are drawn on the window itself
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        if (clickEnded(message, lParam))
            FormClick();
        return 0;
    case WM_CLOSE: // Alt+F4, or another program asking: closed as a click would
        FormClick();
        return 0;
    }
    return defaultHandling(message, wParam, lParam);
}

void TAboutFrm::paint(HDC dc)
{
    SetBkMode(dc, TRANSPARENT);
    for (const Label &label : Labels) {
        SelectObject(dc, m_fonts[label.title ? 0 : 1]);
        SetTextColor(dc, label.colour);
        TextOutW(dc, label.left * m_scale, label.top * m_scale, label.text, int(wcslen(label.text)));
    }
    SetStretchBltMode(dc, COLORONCOLOR);
    if (m_icon)
        DrawIconEx(dc, 5 * m_scale, 5 * m_scale, m_icon, IconSize * m_scale, IconSize * m_scale, 0, nullptr,
                   DI_NORMAL);
}

winaccess::Parts TAboutFrm::describe() const
{
    const int s = m_scale;
    winaccess::Parts parts{ROLE_SYSTEM_DIALOG, texts::AboutCaption, {}, 0};
    parts.parts.push_back({ROLE_SYSTEM_GRAPHIC, winaccess::aboutIconName(),
                           {5 * s, 5 * s, (5 + IconSize) * s, (5 + IconSize) * s}});
    for (const Label &label : Labels)
        parts.parts.push_back({ROLE_SYSTEM_STATICTEXT, label.text,
                               {label.left * s, label.top * s, (ClientWidth - 2) * s, (label.top + (label.title ? 16 : 13)) * s}});
    return parts;
}

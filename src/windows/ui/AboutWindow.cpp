// The About box: title, icon and two credit lines on black; any click closes it.
#include "AboutWindow.h"

#include "Dialogs.h"

#include "Resources.h"
#include "Texts.h"

#include <oleacc.h>

namespace {

constexpr wchar_t ClassName[] = L"GrimzyAbout";
static_assert(std::tuple_size_v<decltype(flow::AboutLayout::lines)> == 3, "a text and a font for each line");

RECT deviceRect(const display::Rect &r)
{
    return {r.x, r.y, r.x + r.width, r.y + r.height};
}

} // namespace

bool TAboutFrm::registerClass(HINSTANCE instance)
{
    return Window::registerClass(instance, ClassName, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), IDC_HAND);
}

// The title's font and the credits' (the two credit lines share one size).
TAboutFrm::TAboutFrm() : m_fonts(flow::aboutLayout(1).lines[0].fontPixels, flow::aboutLayout(1).lines[2].fontPixels)
{
}

TAboutFrm::~TAboutFrm()
{
    if (m_icon)
        DestroyIcon(m_icon);
}

bool TAboutFrm::create(HWND owner)
{
    const flow::AboutLayout layout = flow::aboutLayout(1);
    if (!createToolWindow(ClassName, texts::AboutCaption, layout.client.width, layout.client.height, owner))
        return false;
    for (size_t i = 0; i < layout.lines.size(); ++i)
        m_lines[i] = win::widen(layout.lines[i].text);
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
    const display::Rect icon = flow::aboutLayout(1).icon;
    m_icon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_GRIMZY), IMAGE_ICON, icon.width, icon.height, 0));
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

void TAboutFrm::paint(HDC dc, const RECT &)
{
    const flow::AboutLayout layout = flow::aboutLayout(m_scale);
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        const flow::AboutLine &line = layout.lines[i];
        SelectObject(dc, m_fonts[i == 0 ? 0 : 1]);
        SetTextColor(dc, line.color); // 0x00BBGGRR, as a COLORREF
        TextOutW(dc, line.box.x, line.box.y, m_lines[i].c_str(), int(m_lines[i].size()));
    }
    SetStretchBltMode(dc, COLORONCOLOR);
    if (m_icon)
        DrawIconEx(dc, layout.icon.x, layout.icon.y, m_icon, layout.icon.width, layout.icon.height, 0, nullptr,
                   DI_NORMAL);
}

winaccess::Parts TAboutFrm::describe() const
{
    const flow::AboutLayout layout = flow::aboutLayout(m_scale);
    winaccess::Parts parts{ROLE_SYSTEM_DIALOG, texts::AboutCaption, {}, 0};
    parts.parts.push_back({ROLE_SYSTEM_GRAPHIC, winaccess::aboutIconName(), deviceRect(layout.icon)});
    for (size_t i = 0; i < layout.lines.size(); ++i)
        parts.parts.push_back({ROLE_SYSTEM_STATICTEXT, m_lines[i], deviceRect(layout.lines[i].box)});
    return parts;
}

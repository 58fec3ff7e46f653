// The leader window: ten rows painted straight from the table, and a name box for a new entry.
#include "LeaderWindow.h"

#include "LabelledControl.h"
#include "Texts.h"

#include <oleacc.h>

namespace {

constexpr wchar_t ClassName[] = L"GrimzyLeaders";
// Layout figures are for scale 1: every use multiplies them by m_scale. Ten rows at a pitch of 25
// fill 250 of the 260 units of height.
constexpr int ClientWidth = 202;
constexpr int ClientHeight = 260;
constexpr int RowPitch = 25;
constexpr int NumberLeft = 10;
constexpr int NameLeft = 40;
constexpr int PointsLeft = 150;
constexpr int NameBoxLeft = 30;
constexpr int NameBoxWidth = 100;
constexpr int NameBoxHeight = 21;

} // namespace

// The black class brush clears the client area before painting, so FormPaint only has to draw
// text.
bool TRecFrm::registerClass(HINSTANCE instance)
{
    return Window::registerClass(instance, ClassName, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), IDC_HAND);
}

TRecFrm::TRecFrm(const store::RecordTable &records) : m_records(records) { }

// create() can return before either font is made, so each handle is tested before it is deleted.
TRecFrm::~TRecFrm()
{
    if (m_textFont)
        DeleteObject(m_textFont);
    if (m_boxFont)
        DeleteObject(m_boxFont);
}

bool TRecFrm::create(HWND owner)
{
    m_owner = owner;
    if (!createToolWindow(ClassName, texts::LeaderCaption, ClientWidth, ClientHeight, owner))
        return false;
    const int s = m_scale;
    // The box is a child of m_hwnd, so the tool window has to exist first. The height of 80 is
    // provisional: placeNameBox() moves the box to the row it is for.
    NameEd = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
                             NameBoxLeft * s, 80 * s, NameBoxWidth * s, NameBoxHeight * s, m_hwnd, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    // This bounds what the player types or pastes, not text set with SetWindowTextW.
    SendMessageW(NameEd, EM_LIMITTEXT, store::NameLength, 0);
    winaccess::labelControl(NameEd, winaccess::nameBoxName());
    m_boxFont = win::makeFont(11, s);
    // WM_SETFONT does not hand the font over: the box only uses it, and the destructor deletes it.
    SendMessageW(NameEd, WM_SETFONT, reinterpret_cast<WPARAM>(m_boxFont), FALSE);
    FormCreate();
    return true;
}

void TRecFrm::FormCreate()
{
    // 8 points at the 96 dpi the layout is drawn for: 11 pixels.
    m_textFont = win::makeFont(11, m_scale);
    m_textColour = RGB(255, 255, 0);
}

// `row` counts from 1 to store::RecordCount, and its points must be in the table already, as the
// prompt reads them. Row 3 puts the box at 25 * 3 - 17 = 58, two units above that row's text at
// 60.
void TRecFrm::placeNameBox(int row)
{
    SetWindowPos(NameEd, nullptr, NameBoxLeft * m_scale, (RowPitch * row - 17) * m_scale, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowTextW(NameEd, L"");
    winaccess::describeControl(NameEd, winaccess::newRecordPrompt(row, m_records[size_t(row - 1)].Points));
    ShowWindow(NameEd, SW_SHOW);
}

void TRecFrm::hideNameBox()
{
    ShowWindow(NameEd, SW_HIDE);
}

std::string TRecFrm::typedName() const
{
    const int length = GetWindowTextLengthW(NameEd);
    // One character more than the length leaves room for the terminating null. The resize below
    // then cuts the string to the count copied, so "Al" uses a buffer of 3 and ends at 2, and an
    // empty box gives an empty string.
    std::wstring text(size_t(length) + 1, L'\0');
    text.resize(size_t(GetWindowTextW(NameEd, text.data(), length + 1)));
    return win::narrow(text);
}

void TRecFrm::showModal(HWND owner)
{
    win::centreOnScreen(m_hwnd, owner);
    // The whole client area is erased and redrawn, so no text from an earlier showing stays under
    // the new rows.
    InvalidateRect(m_hwnd, nullptr, TRUE);
    // The player types the name at once, without clicking into the box first.
    if (IsWindowVisible(NameEd) || GetWindowLongW(NameEd, GWL_STYLE) & WS_VISIBLE)
        PostMessageW(m_hwnd, WM_APP, 0, 0);
    runModal(owner);
}

void TRecFrm::FormClick()
{
    endModal();
}

bool TRecFrm::preTranslate(const MSG &message)
{
    // Enter in the name box ends the entry, whatever modifiers are held; Esc ends the window like
    // a click, so a name typed so far is kept either way.
    if (message.message == WM_KEYDOWN && (message.wParam == VK_RETURN || message.wParam == VK_ESCAPE)) {
        FormClick();
        return true;
    }
    return false;
}

LRESULT TRecFrm::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paintStruct;
        // BeginPaint also validates the update region; without it Windows would keep sending
        // WM_PAINT.
        HDC dc = BeginPaint(m_hwnd, &paintStruct);
        FormPaint(dc);
        EndPaint(m_hwnd, &paintStruct);
        return 0;
    }
    case WM_APP:
        SetFocus(NameEd);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && IsWindowVisible(NameEd)) {
            SetFocus(NameEd);
            // Default handling would move the focus to the window itself, away from the box.
            return 0;
        }
        break;
    case WM_LBUTTONUP: // the bare client area; a click in the name box stays with the box
        FormClick();
        return 0;
    case WM_GETOBJECT: {
        LRESULT object = 0;
        if (m_access.getObject(m_hwnd, wParam, lParam, &object))
            return object;
        break;
    }
    case WM_CTLCOLOREDIT:
        SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
        // A system colour brush belongs to Windows, so it is not deleted.
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    }
    return defaultHandling(message, wParam, lParam);
}

void TRecFrm::FormPaint(HDC dc)
{
    SelectObject(dc, m_textFont);
    SetTextColor(dc, m_textColour);
    SetBkMode(dc, TRANSPARENT);
    for (int n = 1; n <= store::RecordCount; ++n) {
        const store::TRecord &record = m_records[size_t(n - 1)];
        // Row 1 is drawn at 10 and row 10 at 235, before scaling.
        const int y = (RowPitch * n - 15) * m_scale;
        const std::wstring number = std::to_wstring(n);
        const std::wstring name = win::widen(record.name());
        const std::wstring points = std::to_wstring(record.Points);
        TextOutW(dc, NumberLeft * m_scale, y, number.c_str(), int(number.size()));
        TextOutW(dc, NameLeft * m_scale, y, name.c_str(), int(name.size()));
        TextOutW(dc, PointsLeft * m_scale, y, points.c_str(), int(points.size()));
    }
}

winaccess::Parts TRecFrm::describe() const
{
    const int s = m_scale;
    winaccess::Parts parts{ROLE_SYSTEM_LIST, winaccess::leaderListName(), {}, 0};
    // The row bands meet without gaps: row 1 covers 6 to 31, row 2 covers 31 to 56, and row 10
    // ends at 256, inside the client height.
    for (int n = 1; n <= store::RecordCount; ++n)
        parts.parts.push_back({ROLE_SYSTEM_LISTITEM, winaccess::leaderRowName(n, m_records[size_t(n - 1)]),
                               {0, (RowPitch * n - 19) * s, ClientWidth * s, (RowPitch * n + 6) * s}});
    return parts;
}

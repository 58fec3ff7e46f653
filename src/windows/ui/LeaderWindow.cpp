// The leader window: ten rows painted straight from the table, and a name box for a new entry.
#include "LeaderWindow.h"

#include "CellPainter.h"
#include "Cp1251.h"
#include "Dialogs.h"
#include "LabelledControl.h"
#include "Texts.h"

#include <oleacc.h>

#include <algorithm>

namespace {

constexpr wchar_t ClassName[] = L"GrimzyLeaders";
constexpr int ClientWidth = 202;
constexpr int ClientHeight = 260;
constexpr int RowPitch = 25;
constexpr int NumberLeft = 10;
constexpr int NameLeft = 40;
constexpr int PointsLeft = 150;
constexpr int NameBoxLeft = 30;
constexpr int NameBoxWidth = 100;
constexpr int NameBoxHeight = 21;

// The characters of `text` that windows-1251 holds, the leader table's file being written in it:
// what else was typed or pasted is dropped. `caret` moves back by what is dropped before it.
std::wstring keepable(const std::wstring &text, DWORD *caret)
{
    std::wstring kept;
    const DWORD at = *caret;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        size_t units = 1;
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            units = 2;
        }
        const bool surrogate = c >= 0xD800 && c <= 0xDFFF; // one without its other half
        if (!surrogate && store::cp1251Byte(c) >= 0)
            kept += text.substr(i, units);
        else if (i < at)
            *caret -= DWORD(std::min<size_t>(units, at - i));
        i += units - 1;
    }
    return kept;
}

} // namespace

bool TRecFrm::registerClass(HINSTANCE instance)
{
    return Window::registerClass(instance, ClassName, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), IDC_HAND);
}

TRecFrm::TRecFrm(const store::RecordTable &records) : m_records(records) { }

TRecFrm::~TRecFrm() = default;

bool TRecFrm::create(HWND owner)
{
    m_owner = owner;
    if (!createToolWindow(ClassName, texts::LeaderCaption, ClientWidth, ClientHeight, owner))
        return false;
    const int s = m_scale;
    NameEd = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
                             NameBoxLeft * s, m_nameBoxTop * s, NameBoxWidth * s, NameBoxHeight * s, m_hwnd,
                             nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(NameEd, EM_LIMITTEXT, store::NameLength, 0);
    winaccess::labelControl(NameEd, winaccess::nameBoxName());
    m_fonts.make(s);
    SendMessageW(NameEd, WM_SETFONT, reinterpret_cast<WPARAM>(m_fonts[0]), FALSE);
    FormCreate();
    return true;
}

void TRecFrm::rescaled()
{
    const int s = m_scale;
    m_fonts.make(s, NameEd);
    SetWindowPos(NameEd, nullptr, NameBoxLeft * s, m_nameBoxTop * s, NameBoxWidth * s, NameBoxHeight * s,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void TRecFrm::FormCreate()
{
    m_textColour = RGB(255, 255, 0);
}

void TRecFrm::placeNameBox(int row)
{
    m_nameBoxTop = RowPitch * row - 17;
    SetWindowPos(NameEd, nullptr, NameBoxLeft * m_scale, m_nameBoxTop * m_scale, 0, 0,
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
    if (!IsWindow(NameEd))
        return m_lastName; // the game was closed while the window was shown
    const int length = GetWindowTextLengthW(NameEd);
    std::wstring text(size_t(length) + 1, L'\0');
    text.resize(size_t(GetWindowTextW(NameEd, text.data(), length + 1)));
    return win::narrow(text);
}

void TRecFrm::showModal(HWND owner)
{
    forgetPress();
    // Without the name box the window holds the keyboard itself, on the first row, and shows that
    // only once a key moves there.
    m_row.reset();
    win::centreOnScreen(m_hwnd, owner);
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
    // A key held since the move that ended the game, or its auto-repeat, does not end it.
    if (message.message == WM_KEYDOWN && (message.wParam == VK_RETURN || message.wParam == VK_ESCAPE)) {
        if (!win::isRepeat(message))
            FormClick();
        return true;
    }
    if (message.message == WM_KEYDOWN && !IsWindowVisible(NameEd))
        return tableKeyDown(message);
    return false;
}

bool TRecFrm::tableKeyDown(const MSG &message)
{
    if ((GetKeyState(VK_SHIFT) | GetKeyState(VK_CONTROL) | GetKeyState(VK_MENU)) & 0x8000)
        return false;
    flow::TableKey action = flow::TableKey::Other;
    switch (message.wParam) {
    case VK_UP:
        action = flow::TableKey::Up;
        break;
    case VK_DOWN:
        action = flow::TableKey::Down;
        break;
    case VK_HOME:
        action = flow::TableKey::Home;
        break;
    case VK_PRIOR:
        action = flow::TableKey::PageUp;
        break;
    case VK_END:
        action = flow::TableKey::End;
        break;
    case VK_NEXT:
        action = flow::TableKey::PageDown;
        break;
    default:
        break;
    }
    const flow::LeaderTableRow::Change change = m_row.key(action);
    if (change.close)
        FormClick();
    if (change.redraw)
        InvalidateRect(m_hwnd, nullptr, TRUE);
    if (change.moved)
        m_access.focusChanged(); // a screen reader says the row the keyboard is on now
    return change.taken;
}

LRESULT TRecFrm::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_APP:
        SetFocus(NameEd);
        return 0;
    case WM_DESTROY: // with the main window: what was typed so far still enters the table
        m_lastName = typedName();
        break;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && IsWindowVisible(NameEd)) {
            SetFocus(NameEd);
            return 0;
        }
        break;
    case WM_LBUTTONDOWN: // the bare client area; a click in the name box stays with the box
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        if (clickEnded(message, lParam))
            FormClick();
        return 0;
    case WM_CLOSE: // Alt+F4, or another program asking: hidden as a click would, never destroyed
        if (isModalRunning())
            FormClick();
        else
            ShowWindow(m_hwnd, SW_HIDE);
        return 0;
    case WM_COMMAND:
        if (reinterpret_cast<HWND>(lParam) == NameEd && HIWORD(wParam) == EN_CHANGE && !m_filtering) {
            keepToCp1251();
            return 0;
        }
        break;
    case WM_CTLCOLOREDIT:
        SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    }
    return defaultHandling(message, wParam, lParam);
}

void TRecFrm::keepToCp1251()
{
    const int length = GetWindowTextLengthW(NameEd);
    std::wstring text(size_t(length) + 1, L'\0');
    text.resize(size_t(GetWindowTextW(NameEd, text.data(), length + 1)));
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(NameEd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const std::wstring kept = keepable(text, &end);
    if (kept == text)
        return;
    m_filtering = true;
    SetWindowTextW(NameEd, kept.c_str());
    SendMessageW(NameEd, EM_SETSEL, end, end);
    m_filtering = false;
    MessageBeep(MB_OK);
}

void TRecFrm::FormPaint(HDC dc)
{
    SelectObject(dc, m_fonts[0]);
    SetTextColor(dc, m_textColour);
    SetBkMode(dc, TRANSPARENT);
    for (int n = 1; n <= store::RecordCount; ++n) {
        const store::TRecord &record = m_records[size_t(n - 1)];
        const int y = (RowPitch * n - 15) * m_scale;
        const std::wstring number = win::widen(std::to_string(n));
        const std::wstring name = win::widen(record.name());
        const std::wstring points = win::widen(std::to_string(record.Points));
        TextOutW(dc, NumberLeft * m_scale, y, number.c_str(), int(number.size()));
        TextOutW(dc, NameLeft * m_scale, y, name.c_str(), int(name.size()));
        TextOutW(dc, PointsLeft * m_scale, y, points.c_str(), int(points.size()));
    }
    // The keyboard's row: a dotted frame around it, in white, which stands apart from the black
    // ground and the yellow text alike; its sides an odd number of pixels long, so that a dot
    // stands in every corner.
    if (m_row.marked() && !IsWindowVisible(NameEd)) {
        TEXTMETRICW metrics;
        GetTextMetricsW(dc, &metrics);
        const int s = m_scale;
        const int width = ClientWidth - 2 * NumberLeft + 6;
        const int height = (int(metrics.tmHeight) + s - 1) / s + 4;
        const display::Rect frame = {NumberLeft - 3, RowPitch * m_row.row() - 15 - 2, width - 1 + width % 2,
                                     height - 1 + height % 2};
        SetDCBrushColor(dc, RGB(255, 255, 255));
        const auto brush = static_cast<HBRUSH>(GetStockObject(DC_BRUSH));
        for (const display::Point &dot : display::dottedFrame(frame)) {
            const RECT square = {dot.x * s, dot.y * s, (dot.x + 1) * s, (dot.y + 1) * s};
            FillRect(dc, &square, brush);
        }
    }
}

winaccess::Parts TRecFrm::describe() const
{
    const int s = m_scale;
    // The keyboard's row has the focus while the table is only shown; the name box has it otherwise.
    winaccess::Parts parts{ROLE_SYSTEM_LIST, winaccess::leaderListName(), {}, IsWindowVisible(NameEd) ? 0 : m_row.row()};
    for (int n = 1; n <= store::RecordCount; ++n)
        parts.parts.push_back({ROLE_SYSTEM_LISTITEM, winaccess::leaderRowName(n, m_records[size_t(n - 1)]),
                               {0, (RowPitch * n - 19) * s, ClientWidth * s, (RowPitch * n + 6) * s}});
    return parts;
}

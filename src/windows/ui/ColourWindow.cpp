// The colour dialog: working copies of the scheme, edited one swatch at a time with the system's
// colour picker, opened full.
#include "ColourWindow.h"

#include "CellPainter.h"
#include "Texts.h"

#include <commdlg.h>
#include <oleacc.h>
#include <windowsx.h>

#include <string>

namespace {

// Lets the player change six scheme colours in a modal dialog that draws and hit-tests its own
// nine buttons inside one window. Geometry is kept in unscaled pixels and multiplied by m_scale,
// so painting, the mouse and the screen reader's description share the same rectangles. Mouse and
// keyboard input both end in press, which opens the colour picker for a swatch or closes the
// dialog. Edits go to Copy, which showModal opens before the modal loop starts, and m_result
// carries the outcome back to the caller.
constexpr wchar_t ClassName[] = L"GrimzyColours";
constexpr int ClientWidth = 206;
constexpr int ClientHeight = 267;
constexpr int RowPitch = 31;
constexpr display::Color White = 0xFFFFFF;
constexpr display::Color Grey = 0x808080;
constexpr COLORREF Yellow = RGB(255, 255, 0);
constexpr COLORREF Red = RGB(255, 0, 0);
constexpr COLORREF Aqua = RGB(0, 255, 255);

struct CaptionButton
{
    // In unscaled client pixels; scaled is applied before drawing or hit-testing.
    RECT rect;
    const wchar_t *caption;
    COLORREF colour;
    bool large; // 16 pixels, else 11
};

constexpr CaptionButton DefaultsButton{{8, 194, 198, 224}, texts::ColorDefaults, Red, true};
constexpr CaptionButton OkButton{{10, 236, 100, 261}, texts::ColorOk, Yellow, false};
constexpr CaptionButton CancelButton{{106, 236, 196, 261}, texts::ColorCancel, Yellow, false};

// The area a swatch's square and label fill, 184 by 25 pixels before scaling. Tag 2 gives {11, 73,
// 195, 98}.
RECT paintBoxRect(int tag)
{
    return {11, 11 + RowPitch * tag, 195, 36 + RowPitch * tag};
}

RECT controlRect(TColorFrm::Control control)
{
    switch (control) {
    case TColorFrm::Defaults:
        return DefaultsButton.rect;
    case TColorFrm::Ok:
        return OkButton.rect;
    case TColorFrm::Cancel:
        return CancelButton.rect;
    default: // each swatch button covers its paint box, 3 pixels beyond it and 2 below
        return {8, 8 + RowPitch * control, 198, 38 + RowPitch * control};
    }
}

// Multiplies the edges, not the size, so neighbouring rectangles keep their gaps in proportion:
// the Ok button at scale 2 becomes {20, 472, 200, 522}.
RECT scaled(const RECT &r, int s)
{
    return {r.left * s, r.top * s, r.right * s, r.bottom * s};
}

// A Pixel has red in its high byte and a COLORREF has it in its low byte, so the channels are
// taken apart and put together again: pixel 0xFF8000 becomes 0x000080FF.
COLORREF colourRef(display::Color c)
{
    const display::Pixel pixel = display::toPixel(c);
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

void fill(HDC dc, const RECT &rect, COLORREF colour)
{
    // The stock DC brush takes its colour from the device context, so no brush has to be created
    // or deleted for each rectangle.
    SetDCBrushColor(dc, colour);
    FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

std::wstring swatchLabel(int tag)
{
    // Tag 0 is the background; the others carry their tag as a number, so tag 3 ends in "3".
    return tag == 0 ? std::wstring(texts::BackgroundSwatch) : texts::CubeSwatch + win::widen(std::to_string(tag));
}

// Returns nothing both when the player cancels and when the picker cannot be loaded, so callers
// treat the two alike. The picker writes its custom colours back into customColours, which must
// therefore outlive the call.
std::optional<display::Color> runChooseColor(display::Color initial, HWND owner,
                                             std::array<COLORREF, 16> &customColours)
{
    CHOOSECOLORW choose = {};
    choose.lStructSize = sizeof(choose);
    choose.hwndOwner = owner;
    choose.rgbResult = display::resolveColor(initial); // a system colour as its current plain one
    choose.lpCustColors = customColours.data();
    choose.Flags = CC_FULLOPEN | CC_RGBINIT | CC_ANYCOLOR;
    // The picker's library is loaded the first time it opens, and stays: a start without it and
    // what it brings (the shell, printing) is quicker and smaller.
    using ChooseColour = BOOL(WINAPI *)(CHOOSECOLORW *);
    // The lookup runs once, and its result is kept even when it fails: a null pointer then makes
    // later calls return nothing without trying the library again.
    static const ChooseColour chooseColor = [] {
        HMODULE library = LoadLibraryW(L"comdlg32.dll");
        return library ? reinterpret_cast<ChooseColour>(reinterpret_cast<void *>(GetProcAddress(library, "ChooseColorW")))
                       : nullptr;
    }();
    if (!chooseColor || !chooseColor(&choose))
        return std::nullopt;
    return display::Color(choose.rgbResult & 0xFFFFFFu);
}

} // namespace

bool TColorFrm::registerClass(HINSTANCE instance)
{
    return Window::registerClass(instance, ClassName, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), IDC_ARROW);
}

TColorFrm::TColorFrm(display::ColorScheme &scheme) : Copy(scheme)
{
    m_customColours.fill(RGB(255, 255, 255));
    // The picker is reached through a function member, and the lambda holds this object's address,
    // so it is valid for this object and not for a copy of it.
    m_picker = [this](display::Color initial, HWND owner) {
        return runChooseColor(initial, owner, m_customColours);
    };
}

TColorFrm::~TColorFrm() = default;

bool TColorFrm::create(HWND owner)
{
    if (!createToolWindow(ClassName, texts::ColorCaption, ClientWidth, ClientHeight, owner))
        return false;
    m_fonts.make(m_scale);
    return true;
}

// Fonts are made for one scale, so they are made again here when the window's scale changes.
void TColorFrm::rescaled()
{
    m_fonts.make(m_scale);
}

bool TColorFrm::showModal(HWND owner)
{
    FormShow();
    // Cleared before the modal loop, because cancelling ends the loop without touching it; Ok and
    // Defaults set it to true.
    m_result = false;
    // The keyboard starts on the first swatch; its mark shows once a key is used.
    m_focus = Swatch0;
    m_keysUsed = false;
    runModal(owner);
    return m_result;
}

void TColorFrm::FormShow()
{
    Copy.open();
}

void TColorFrm::SpeedButton4Click(int tag)
{
    PickColor(tag);
    repaintNow(); // the whole dialog, whether or not a colour was picked
}

void TColorFrm::PickColor(int index)
{
    // The index goes straight into Copy.colors, so it must be a swatch's number, 0 to 5. The
    // dialog's window is the picker's owner, which keeps the dialog disabled while the picker is
    // open.
    const std::optional<display::Color> chosen = m_picker(Copy.colors[size_t(index)], m_hwnd);
    if (!chosen)
        return;
    Copy.pick(index, *chosen);
    // Screen-reader parts are numbered from 1, as in describe, so swatch 0 is part 1. The colour
    // is stored first, because describe builds the swatch's name from it.
    m_access.nameChanged(index + 1);
}

void TColorFrm::SpeedButton1Click()
{
    Copy.accept();
    m_result = true;
    endModal();
}

// Leaves m_result false and does not call Copy.accept. Escape and WM_CLOSE come here too.
void TColorFrm::SpeedButton2Click()
{
    endModal();
}

// Closes the dialog at once and reports true as Ok does, so there is no step left in which to
// cancel.
void TColorFrm::SpeedButton9Click()
{
    Copy.defaults();
    m_result = true;
    endModal();
}

// The one place where a control becomes an action, for mouse and keyboard alike. None and
// ControlCount are caught by name because the default branch passes its value on as a swatch
// index.
void TColorFrm::press(Control control)
{
    switch (control) {
    case Ok:
        SpeedButton1Click();
        break;
    case Cancel:
        SpeedButton2Click();
        break;
    case Defaults:
        SpeedButton9Click();
        break;
    case None:
    case ControlCount:
        break;
    default:
        SpeedButton4Click(control);
        break;
    }
}

TColorFrm::Control TColorFrm::controlAt(POINT client) const
{
    // The swatch buttons were made last, so they lie on top where rectangles overlap.
    for (const Control control : {Swatch0, Swatch1, Swatch2, Swatch3, Swatch4, Swatch5, Defaults, Ok, Cancel}) {
        // PtInRect leaves out the right and bottom edges. At scale 1 swatch 0 covers rows 8 to 37
        // and swatch 1 starts at 39, so row 38 belongs to neither.
        const RECT rect = scaled(controlRect(control), m_scale);
        if (PtInRect(&rect, client))
            return control;
    }
    return None;
}

void TColorFrm::setFocus(Control control)
{
    // Set before the repaint and the notice, since paintButton and describe both read it.
    m_focus = control;
    repaintNow();
    m_access.focusChanged();
}

bool TColorFrm::preTranslate(const MSG &message)
{
    if (message.message != WM_KEYDOWN)
        return false;
    // The keyboard's mark shows once the player has used a key in the dialog.
    if (!m_keysUsed) {
        m_keysUsed = true;
        repaintNow();
    }
    const bool shift = GetKeyState(VK_SHIFT) & 0x8000;
    const bool modified = shift || ((GetKeyState(VK_CONTROL) | GetKeyState(VK_MENU)) & 0x8000);
    const int at = int(m_focus);
    flow::DialogKey action = flow::DialogKey::Other;
    switch (message.wParam) {
    case VK_TAB: // round the nine buttons, either way
        // Going back adds one less than the count instead of subtracting 1, which keeps the
        // remainder from turning negative: with nine buttons, Shift+Tab on 0 gives 8.
        setFocus(Control((at + (shift ? ControlCount - 1 : 1)) % ControlCount));
        return true;
    case VK_UP:
        action = flow::DialogKey::Up;
        break;
    case VK_LEFT:
        action = flow::DialogKey::Left;
        break;
    case VK_DOWN:
        action = flow::DialogKey::Down;
        break;
    case VK_RIGHT:
        action = flow::DialogKey::Right;
        break;
    case VK_SPACE:
    case VK_RETURN:
        action = flow::DialogKey::Press;
        break;
    case VK_ESCAPE:
        SpeedButton2Click();
        return true;
    }
    if (action == flow::DialogKey::Other)
        return false;
    if (modified && action != flow::DialogKey::Press) // an arrow with Shift, Ctrl or Alt does nothing here
        return true;
    // The arrows go along the same order as Tab and stop at either end; one press a key press,
    // so a held key does not open the picker again and again.
    const flow::DialogStep step = flow::colourDialogKey(at, action, win::isRepeat(message));
    if (step.focus != at)
        setFocus(Control(step.focus));
    // Uses m_focus after a possible move, so the button pressed is the one now marked. This comes
    // last because it may open the picker or end the dialog.
    if (step.press)
        press(m_focus);
    return true;
}

LRESULT TColorFrm::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return 1; // painted whole, off screen first
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT) {
            POINT at;
            // WM_SETCURSOR carries no pointer position, so it is asked for and converted to client
            // coordinates, which controlAt expects.
            GetCursorPos(&at);
            ScreenToClient(m_hwnd, &at);
            SetCursor(LoadCursorW(nullptr, controlAt(at) == None ? IDC_ARROW : IDC_HAND));
            return TRUE;
        }
        break;
    case WM_MOUSEMOVE: {
        // Windows sends one WM_MOUSELEAVE for each request, so tracking is asked for again on the
        // first move after the pointer has left. If the request fails, the flag stays false and
        // the next move tries again.
        if (!m_trackingLeave) {
            TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, m_hwnd, 0};
            m_trackingLeave = TrackMouseEvent(&track) != FALSE;
        }
        const Control hot = controlAt({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (hot != m_hot) {
            m_hot = hot;
            repaintNow();
        }
        return 0;
    }
    case WM_MOUSELEAVE:
        m_trackingLeave = false;
        if (m_hot != None) {
            m_hot = None;
            repaintNow();
        }
        return 0;
    case WM_LBUTTONDOWN:
        m_down = controlAt({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (m_down != None) {
            // With the mouse captured, the release arrives here even when it happens outside the
            // window, so a press cannot be left hanging.
            SetCapture(m_hwnd);
            repaintNow();
        }
        return 0;
    case WM_LBUTTONUP: {
        const Control down = m_down;
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED during the call; that
        // handler then finds nothing held. The local copy keeps the button for the test below.
        m_down = None;
        if (GetCapture() == m_hwnd)
            ReleaseCapture();
        const Control at = controlAt({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        m_hot = at;
        repaintNow();
        // Press and release must fall on the same button: pressing Ok and letting go over Cancel
        // does nothing. The repaint comes first, so the button no longer looks held while the
        // picker is open.
        if (down != None && at == down)
            press(down);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Capture lost to another window abandons the press, so a later release triggers nothing.
        if (m_down != None) {
            m_down = None;
            repaintNow();
        }
        return 0;
    case WM_CLOSE: // Alt+F4, or another program asking: any close but Ok's is cancel
        // The message is not passed on, because the system's default answer to WM_CLOSE is to
        // destroy the window.
        SpeedButton2Click();
        return 0;
    }
    return defaultHandling(message, wParam, lParam);
}

void TColorFrm::repaintNow()
{
    // RedrawWindow takes a null handle to mean the desktop, so nothing is done before the window
    // exists. RDW_UPDATENOW paints before the call returns.
    if (m_hwnd)
        RedrawWindow(m_hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void TColorFrm::paint(HDC target, const RECT &)
{
    RECT client;
    GetClientRect(m_hwnd, &client);
    HDC dc = CreateCompatibleDC(target);
    // Made compatible with the target, not with the new memory context, which starts with a
    // monochrome bitmap and would yield another.
    HBITMAP bitmap = CreateCompatibleBitmap(target, client.right, client.bottom);
    HGDIOBJ old = SelectObject(dc, bitmap);
    fill(dc, client, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    for (const Control button : {Ok, Cancel, Defaults})
        paintButton(dc, button);
    for (int tag = 0; tag < 6; ++tag)
        paintSwatch(dc, tag);
    for (int tag = 0; tag < 6; ++tag)
        paintButton(dc, Control(tag));
    BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    // The bitmap must be out of the context before it is deleted, as GDI does not delete a bitmap
    // that is still selected.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

// Draws a square as wide as the paint box is high, with the label in the rest: for tag 0 the
// square spans x 11 to 36 and the label 36 to 195, before scaling.
void TColorFrm::paintSwatch(HDC dc, int tag)
{
    const RECT box = paintBoxRect(tag);
    const int h = box.bottom - box.top;
    const int s = m_scale;
    const RECT square = scaled({box.left, box.top, box.left + h, box.top + h}, s);
    fill(dc, square, colourRef(Copy.colors[size_t(tag)]));
    const display::Color first = tag == 0 ? White : Copy.lights[size_t(tag)];
    const display::Color second = tag == 0 ? Grey : display::clWindowFrame;
    // The bevel is worked out at scale 1 and its pieces are enlarged afterwards, so its edges
    // thicken with the window.
    for (const display::ColorRect &edge : display::bevelRects({0, 0, h, h}, first, second)) {
        const RECT rect = {(box.left + edge.rect.x) * s, (box.top + edge.rect.y) * s,
                           (box.left + edge.rect.x + edge.rect.width) * s,
                           (box.top + edge.rect.y + edge.rect.height) * s};
        fill(dc, rect, colourRef(edge.color));
    }
    RECT label = scaled({box.left + h, box.top, box.right, box.bottom}, s);
    SelectObject(dc, m_fonts[1]);
    SetTextColor(dc, Aqua);
    const std::wstring text = swatchLabel(tag);
    DrawTextW(dc, text.c_str(), int(text.size()), &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void TColorFrm::paintButton(HDC dc, Control control)
{
    const int s = m_scale;
    const RECT rect = scaled(controlRect(control), s);
    // A held button looks sunk only while the pointer is on it, which matches the release rule:
    // dragging off shows that letting go there will not press it.
    const bool down = m_down == control && m_hot == control;
    if (down || m_hot == control) {
        // A flat button shows a thin frame only under the pointer: lit while it is up, sunk while held.
        const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
        const COLORREF dark = GetSysColor(COLOR_BTNSHADOW);
        const COLORREF first = down ? dark : light;
        const COLORREF second = down ? light : dark;
        fill(dc, {rect.left, rect.top, rect.right, rect.top + s}, first);
        fill(dc, {rect.left, rect.top, rect.left + s, rect.bottom}, first);
        // Drawn after the first pair, so the bottom-left and top-right corners take the second
        // colour.
        fill(dc, {rect.left, rect.bottom - s, rect.right, rect.bottom}, second);
        fill(dc, {rect.right - s, rect.top, rect.right, rect.bottom}, second);
    }
    if (m_focus == control && m_keysUsed) {
        // The keyboard's focus: white dots one pixel inside the button, on the dialog's black,
        // which no picked colour covers.
        const RECT inner = {rect.left + s, rect.top + s, rect.right - s, rect.bottom - s};
        // Dots one scaled pixel wide at every second position: at scale 2, two pixels white and
        // two left black.
        for (int x = inner.left; x < inner.right; x += 2 * s) {
            fill(dc, {x, inner.top, x + s, inner.top + s}, RGB(255, 255, 255));
            fill(dc, {x, inner.bottom - s, x + s, inner.bottom}, RGB(255, 255, 255));
        }
        for (int y = inner.top; y < inner.bottom; y += 2 * s) {
            fill(dc, {inner.left, y, inner.left + s, y + s}, RGB(255, 255, 255));
            fill(dc, {inner.right - s, y, inner.right, y + s}, RGB(255, 255, 255));
        }
    }
    const CaptionButton *caption = control == Ok ? &OkButton
        : control == Cancel                      ? &CancelButton
        : control == Defaults                    ? &DefaultsButton
                                                 : nullptr;
    // Swatches stop here, since paintSwatch has already drawn their labels.
    if (!caption)
        return;
    RECT textRect = rect;
    // The caption moves one scaled pixel right and down with the sunk frame.
    if (down)
        OffsetRect(&textRect, s, s);
    SelectObject(dc, m_fonts[caption->large ? 1 : 0]);
    SetTextColor(dc, caption->colour);
    DrawTextW(dc, caption->caption, -1, &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

winaccess::Parts TColorFrm::describe() const
{
    // The last value is the focused part, counted from 1, with 0 for none. Parts are added in the
    // order of the Control values, so control c is part c + 1; PickColor relies on the same
    // numbering.
    winaccess::Parts parts{ROLE_SYSTEM_DIALOG, texts::ColorCaption, {}, m_focus == None ? 0 : int(m_focus) + 1};
    for (int c = Swatch0; c < ControlCount; ++c) {
        const Control control = Control(c);
        const std::wstring name = control == Defaults ? DefaultsButton.caption
            : control == Ok                           ? OkButton.caption
            : control == Cancel                       ? CancelButton.caption
                                                      : winaccess::swatchName(c, Copy.colors[size_t(c)]);
        parts.parts.push_back({ROLE_SYSTEM_PUSHBUTTON, name, scaled(controlRect(control), m_scale)});
    }
    return parts;
}

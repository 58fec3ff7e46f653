// The colour dialog: six swatches, the system's colour picker for each, Ok, cancel and the
// default colours. Its flat buttons and swatches are drawn on the dialog itself.
#pragma once

#include "ColorScheme.h"
#include "Dialogs.h"
#include "PartsAccess.h"
#include "Window.h"

#include <array>
#include <functional>
#include <optional>

class TColorFrm final : public win::Window
{
public:
    // Runs a colour picker preset to `initial` over `owner`; nullopt when the player cancels it.
    using ColorPicker = std::function<std::optional<display::Color>(display::Color initial, HWND owner)>;

    static bool registerClass(HINSTANCE instance);
    // Edits working copies of `scheme`; only Ok (or the defaults button) writes back into it.
    explicit TColorFrm(display::ColorScheme &scheme);
    ~TColorFrm() override;

    bool create(HWND owner); // hidden, centred on the screen
    // True when the dialog closed with Ok: the scheme then holds the new colours.
    bool showModal(HWND owner);

    flow::ColourCopy Copy; // the working copy the dialog shows and edits

    void FormShow();
    void PickColor(int index);
    void SpeedButton1Click(); // Ok
    void SpeedButton2Click(); // cancel
    void SpeedButton9Click(); // defaults
    void SpeedButton4Click(int tag); // a swatch row

    // The controls the dialog draws, in the order Tab visits them.
    enum Control { Swatch0, Swatch1, Swatch2, Swatch3, Swatch4, Swatch5, Defaults, Ok, Cancel, ControlCount, None = -1 };

private:
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool preTranslate(const MSG &message) override;
    void rescaled() override;
    void paint(HDC dc, const RECT &) override;
    bool accessibleObject(WPARAM wParam, LPARAM lParam, LRESULT *result) override
    {
        return m_access.getObject(m_hwnd, wParam, lParam, result);
    }
    void paintSwatch(HDC dc, int tag);
    void paintButton(HDC dc, Control control);
    Control controlAt(POINT client) const;
    void press(Control control);
    void setFocus(Control control);
    void repaintNow();

    ColorPicker m_picker;
    std::array<COLORREF, 16> m_customColours{}; // the picker's own, for this dialog only
    win::Fonts m_fonts{11, 16}; // the small and the large captions'
    Control m_hot = None; // under the pointer
    Control m_down = None; // held down by the pointer
    Control m_focus = Swatch0; // the keyboard's
    bool m_keysUsed = false; // a key was pressed in the dialog: the focus shows
    bool m_result = false;
    bool m_trackingLeave = false;
    winaccess::Parts describe() const; // for a screen reader
    winaccess::PartsAccess m_access{[this] { return describe(); }, [this](int part) { press(Control(part - 1)); }};
};

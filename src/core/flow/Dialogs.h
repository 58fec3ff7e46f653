// The small windows' models, which every front end draws: the colour dialog's working copy and its
// keys, the leader table's keyboard row, and the About box's layout.
#pragma once

#include "ColorScheme.h"
#include "Geometry.h"
#include "Records.h"

#include <array>
#include <optional>

namespace flow {

// The colour dialog's working copy of a scheme: the dialog shows and edits it, and only Ok (or the
// defaults button) writes it back.
class ColourCopy
{
public:
    explicit ColourCopy(display::ColorScheme &scheme) : m_scheme(scheme) { }

    std::array<display::Color, 6> colors{};
    std::array<display::Color, 6> lights{}; // [1..5]; [0] unused

    // The dialog opens: the copy takes the scheme's colours.
    void open();
    // The picker chose `chosen` for swatch `index` (0 the background, 1..5 the cubes).
    void pick(int index, display::Color chosen);
    // Ok: the copy goes into the scheme.
    void accept();
    // The defaults button: the scheme and the copy take the default colours, as Ok would close.
    void defaults();

private:
    display::ColorScheme &m_scheme;
};

// The colour dialog's nine buttons as the keyboard goes through them: the six swatches top down,
// then the defaults, Ok and cancel, as a player reads them.
constexpr int ColourButtons = 9;
constexpr int DefaultsButton = 6;
constexpr int OkButton = 7;
constexpr int CancelButton = 8;
// The button of swatch `tag` (0 the background, 1..5 the cubes) in that order.
constexpr int swatchButton(int tag) { return tag; }

enum class DialogKey { Up, Down, Left, Right, Press, Other };

struct DialogStep
{
    bool taken = false; // false: the key is left to the platform
    int focus = 0;      // the button that has the keyboard afterwards
    bool press = false; // the focused button is pressed
};

// What a key does in the colour dialog while button `focused` (0..8) has the keyboard: the arrows
// go along the reading order and stop at either end, Return presses the button (not when the key
// repeats). The first swatch has the keyboard when the dialog opens.
DialogStep colourDialogKey(int focused, DialogKey key, bool autoRepeat);

enum class TableKey { Up, Down, Home, End, PageUp, PageDown, Enter, Other };

struct TableStep
{
    bool taken = false; // false: the key is left to the platform
    int row = 1;        // the keyboard's row afterwards, 1..10
    bool close = false; // the table closes
};

// What a key does in the leader table shown from the menu while the keyboard stands on `row`.
TableStep leaderTableKey(int row, TableKey key);

// The keyboard's row in the leader table shown from the menu: on the first row when the window
// shows, its mark hidden until the first table key.
class LeaderTableRow
{
public:
    struct Change
    {
        bool taken = false;  // false: the key is left to the platform
        bool close = false;  // the table closes
        bool redraw = false; // the mark moved, or shows for the first time
        bool moved = false;  // the keyboard is on another row (a screen reader says it)
    };

    // The window shows.
    void reset() { *this = {}; }
    Change key(TableKey key);
    int row() const { return m_row; }       // 1..10
    bool marked() const { return m_marked; } // the row's mark shows

private:
    int m_row = 1;
    bool m_marked = false;
};

// One line of text in the About box.
struct AboutLine
{
    const char *text = "";    // UTF-8
    display::Rect box;        // its left edge and top, and the room it has: to two pixels short
                              // of the window's right edge, a line of its font high
    int fontPixels = 0;       // the font's character height
    display::Color color = 0; // 0x00BBGGRR, drawn on black
};

// The About box's layout at a whole factor: every place and size is the one at factor 1 times
// the factor, so each layout pixel becomes a square of whole device pixels.
struct AboutLayout
{
    display::Rect client;           // the client area, at 0, 0
    display::Rect icon;             // the application's icon, at its own 32 × 32 at factor 1
    std::array<AboutLine, 3> lines; // the title, then the two credit lines
    int windowFontPixels = 0;       // the window's own font
};

// The layout at `factor` (1, 2, …; below 1 is taken as 1). A click anywhere in the client area
// closes the box: there is no button.
AboutLayout aboutLayout(int factor);

} // namespace flow

// The small windows' models.
#include "Dialogs.h"

#include "Texts.h"

#include <algorithm>

namespace flow {

void ColourCopy::open()
{
    for (int i = 1; i <= 5; ++i) {
        colors[size_t(i)] = m_scheme.Colors[size_t(i)];
        lights[size_t(i)] = m_scheme.LightColors[size_t(i)];
    }
    // The background has no light colour, so it is copied outside the loop and lights[0] is left
    // alone.
    colors[0] = m_scheme.Colors[0];
}

void ColourCopy::pick(int index, display::Color chosen)
{
    // Only the copy changes here; the scheme keeps its colours until accept().
    colors[size_t(index)] = chosen;
    if (index != 0)
        lights[size_t(index)] = display::LightColor(chosen);
}

void ColourCopy::accept()
{
    // The lights go back with their colours, so a cube's two shades in the scheme always come from
    // the same copy.
    for (int i = 1; i <= 5; ++i) {
        m_scheme.Colors[size_t(i)] = colors[size_t(i)];
        m_scheme.LightColors[size_t(i)] = lights[size_t(i)];
    }
    m_scheme.Colors[0] = colors[0];
}

void ColourCopy::defaults()
{
    // The scheme is reset first, because open() then reads the defaults from it and overwrites any
    // picks not yet accepted.
    m_scheme.DefaultColors();
    open();
    accept();
}

DialogStep colourDialogKey(int focused, DialogKey key, bool autoRepeat)
{
    switch (key) {
    case DialogKey::Up:
    case DialogKey::Left:
        // At the first button the focus stays at 0, yet the key still counts as taken, so the
        // platform does not act on it.
        return {true, std::max(0, focused - 1), false};
    case DialogKey::Down:
    case DialogKey::Right:
        return {true, std::min(ColourButtons - 1, focused + 1), false};
    case DialogKey::Press:
        // A repeat is taken without pressing, so holding the key down presses once.
        return {true, focused, !autoRepeat};
    case DialogKey::Other:
        break;
    }
    return {false, focused, false};
}

TableStep leaderTableKey(int row, TableKey key)
{
    switch (key) {
    case TableKey::Up:
        return {true, std::max(1, row - 1), false};
    case TableKey::Down:
        return {true, std::min(store::RecordCount, row + 1), false};
    case TableKey::Home:
    case TableKey::PageUp:
        return {true, 1, false};
    case TableKey::End:
    case TableKey::PageDown:
        return {true, store::RecordCount, false};
    case TableKey::Enter:
        return {true, row, true};
    case TableKey::Other:
        break;
    }
    return {false, row, false};
}

LeaderTableRow::Change LeaderTableRow::key(TableKey key)
{
    // A key that is not taken, or that closes the table, returns before the row or the mark
    // changes.
    const TableStep step = leaderTableKey(m_row, key);
    if (!step.taken || step.close)
        return {step.taken, step.close, false, false};
    // Worked out before m_row and m_marked are updated, since it compares against the old state. A
    // first Up on row 1 gives redraw without moved, as the mark appears in place; a second Up
    // gives neither.
    const Change change{true, false, step.row != m_row || !m_marked, step.row != m_row};
    m_row = step.row;
    m_marked = true;
    return change;
}

namespace {

constexpr int AboutWidth = 200;
constexpr int AboutHeight = 78;

// A line at its place, `height` pixels high (its font's line), with room to two pixels short of
// the right edge.
constexpr AboutLine aboutLine(const char *text, int left, int top, int height, int fontPixels, display::Color color)
{
    // For left 73 the width is 200 - 2 - 73 = 125, so the box ends at column 197 and leaves 198
    // and 199 free.
    return {text, {left, top, AboutWidth - 2 - left, height}, fontPixels, color};
}

constexpr display::Color Aqua = display::rgbColor(0, 255, 255);
constexpr display::Color Yellow = display::rgbColor(255, 255, 0);

constexpr AboutLayout AboutAtOne{
    {0, 0, AboutWidth, AboutHeight},
    {5, 5, 32, 32},
    {aboutLine(game::texts::AboutTitle, 73, 8, 16, 13, Aqua),
     aboutLine(game::texts::AboutCredit1, 58, 33, 13, 11, Yellow),
     aboutLine(game::texts::AboutCredit2, 72, 53, 13, 11, Yellow)},
    11,
};

constexpr display::Rect times(const display::Rect &r, int factor)
{
    // Position and size scale alike, so the icon's columns 5..36 become 10..73 at factor 2.
    return {r.x * factor, r.y * factor, r.width * factor, r.height * factor};
}

} // namespace

AboutLayout aboutLayout(int factor)
{
    // A factor of 0 would collapse every box and font to nothing.
    const int s = std::max(1, factor);
    AboutLayout layout = AboutAtOne;
    layout.client = times(layout.client, s);
    layout.icon = times(layout.icon, s);
    for (AboutLine &line : layout.lines) {
        line.box = times(line.box, s);
        line.fontPixels *= s;
    }
    layout.windowFontPixels *= s;
    return layout;
}

} // namespace flow

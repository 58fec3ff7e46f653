// The small windows' models.
#include "Dialogs.h"

#include <algorithm>

namespace flow {

void ColourCopy::open()
{
    for (int i = 1; i <= 5; ++i) {
        colors[size_t(i)] = m_scheme.Colors[size_t(i)];
        lights[size_t(i)] = m_scheme.LightColors[size_t(i)];
    }
    colors[0] = m_scheme.Colors[0];
}

void ColourCopy::pick(int index, display::Color chosen)
{
    colors[size_t(index)] = chosen;
    if (index != 0)
        lights[size_t(index)] = display::LightColor(chosen);
}

void ColourCopy::accept()
{
    for (int i = 1; i <= 5; ++i) {
        m_scheme.Colors[size_t(i)] = colors[size_t(i)];
        m_scheme.LightColors[size_t(i)] = lights[size_t(i)];
    }
    m_scheme.Colors[0] = colors[0];
}

void ColourCopy::defaults()
{
    m_scheme.DefaultColors();
    open();
    accept();
}

DialogStep colourDialogKey(int focused, DialogKey key, bool autoRepeat)
{
    switch (key) {
    case DialogKey::Up:
    case DialogKey::Left:
        return {true, std::max(0, focused - 1), false};
    case DialogKey::Down:
    case DialogKey::Right:
        return {true, std::min(ColourButtons - 1, focused + 1), false};
    case DialogKey::Press:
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

} // namespace flow

// The system colours the board's stored colours may refer to, from the player's colour scheme.
#include "SystemColours.h"

#include "ColorScheme.h"

#include <windows.h>

namespace win {

void useSystemColours()
{
    display::SystemColorTable table{};
    for (size_t index = 0; index < table.size(); ++index)
        table[index] = GetSysColor(int(index)) & 0xFFFFFFu; // COLORREF is 0x00BBGGRR too
    display::setSystemColors(table);
}

} // namespace win

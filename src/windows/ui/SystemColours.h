// The system colours the board's stored colours may refer to, from the player's colour scheme.
#pragma once

namespace win {

// Hands the system's current colours (GetSysColor) to the core's colour table; at start and
// whenever the player changes the scheme.
void useSystemColours();

} // namespace win

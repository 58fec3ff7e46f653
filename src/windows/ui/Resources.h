// Identifiers shared by the resource script and the code that loads what it holds.
#pragma once

#define IDI_GRIMZY 1 // the game's icon, in every size the .ico holds

// The board's colours as a player would name them aloud, for screen readers.
#pragma once

#include "ColorScheme.h"

#include <QString>

namespace colornames {

// The nearest name of a small list («красный», «голубой», «серый»...) to colour `c`, a system
// colour taken as what it draws as.
QString nearestName(display::Color c);

// Cube colour `index` (1..5) of `scheme`. A default colour is spoken by its name alone; a colour
// the player picked, or two colours of one name, also by its number in the colour dialog
// («оранжевый № 2»), so that no two cube colours ever sound alike.
QString cubeColorName(const display::ColorScheme &scheme, int index);

} // namespace colornames

// Where a top-level window stands on the screen, counted by its frame as the player sees it.
#pragma once

#include <QPoint>

class QWidget;

namespace frame {

// Puts the outer top-left corner of `window`, frame included, at `topLeft` when the window is
// mapped for the first time. Call it while the window is being shown the first time, once its
// native window exists (from its first show event).
void placeAtFirstShow(QWidget *window, QPoint topLeft);

// False where the platform neither places windows nor tells where they are, as on Wayland:
// there a window's position reads as made up values.
bool positionsKnown();

} // namespace frame

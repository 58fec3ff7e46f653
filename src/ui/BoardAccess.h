// What assistive technology reads of the main window: the board as a table of 20 rows and 30
// columns whose cells say what stands there, and the keyboard's frame as the focus. The toolkit
// makes these interfaces only when a screen reader or another tool asks for them.
#pragma once

#include "Game.h"

#include <QString>

class TMainFrm;
namespace display {
struct ColorScheme;
}

namespace a11y {

// Lets the toolkit make the game's own interfaces on demand; any number of calls install it once.
void installFactory();

// Cell (col, row), 1-based, as spoken: «пусто», «красный, одиночный», «красный, 7 кубиков, 49 очков».
QString cellName(const game::Grid &board, const display::ColorScheme &scheme, int col, int row);
// «столбец 5, строка 20»
QString cellPlace(int col, int row);
// «1 кубик», «3 кубика», «7 кубиков» and the like: `n` with the word's form for it.
QString countOf(int n, const char *one, const char *few, const char *many);

// Each of these tells what listens, and does nothing at all while nothing does.
// The keyboard's cell takes the focus, or gives it back to the window when keyboard play ends.
void keyboardFocusChanged(TMainFrm *window);
// The caption, the window's name, shows a new score: Qt 6.4 itself tells no one.
void captionChanged(TMainFrm *window);
// Cubes changed on the board (a move, a new game, new colours): cells tell their new names.
void boardChanged(TMainFrm *window);
// A move played from the keyboard earned `points`; the frame still stands on the board.
void keyboardMovePlayed(TMainFrm *window, int points);

} // namespace a11y

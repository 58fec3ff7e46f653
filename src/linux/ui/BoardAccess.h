// What assistive technology reads of the main window: the board as a table of 20 rows and 30
// columns whose cells say what stands there, and the keyboard's frame as the focus. The toolkit
// makes these interfaces only when a screen reader or another tool asks for them.
#pragma once

#include "Game.h"
#include "KeyboardCell.h"

#include <QString>

class QWidget;
namespace display {
struct ColorScheme;
}

namespace a11y {

// What the board's interfaces read: the game's own state, which must outlive the board widget.
struct BoardSource
{
    const game::Game *game = nullptr;
    const game::KeyboardCell *keys = nullptr;
    const display::ColorScheme *scheme = nullptr;
};

// Lets the toolkit make the interfaces of `board`, the widget that shows the game's board in its
// window, on demand; the window's own interface gives it the focus while the keyboard's frame is
// off the board. The factory is installed once, whatever the number of calls.
void installBoard(QWidget *board, const BoardSource &source);

// Cell (col, row), 1-based, as spoken: «пусто», «красный, одиночный», «красный, 7 кубиков, 49 очков».
QString cellName(const game::Grid &board, const display::ColorScheme &scheme, int col, int row);
// «столбец 5, строка 20»
QString cellPlace(int col, int row);

// Each of these tells what listens, and does nothing at all while nothing does. `board` is the
// widget given to installBoard().
// The keyboard's cell takes the focus, or gives it back to the window when keyboard play ends.
void keyboardFocusChanged(QWidget *board);
// The caption, the window's name, shows a new score: Qt 6.4 itself tells no one.
void captionChanged(QWidget *board);
// Cubes changed on the board (a move, a new game, new colours): cells tell their new names.
void boardChanged(QWidget *board);
// A move played from the keyboard earned `points`; the frame still stands on the board.
void keyboardMovePlayed(QWidget *board, int points);

} // namespace a11y

// What a screen reader says of the game, the same words on every platform: the colours by their
// names, numbers with the Russian word for what they count, the cells, the moves and the rows of
// the leader table. UTF-8.
#pragma once

#include "ColorScheme.h"
#include "Game.h"
#include "Records.h"

#include <string>

namespace spoken {

// The nearest name of a small list («красный», «голубой», «серый»...) to colour `c`, a system
// colour taken as what it draws as.
std::string nearestName(display::Color c);

// Cube colour `index` (1..5) of `scheme`. A default colour is spoken by its name alone; a colour
// the player picked, or two colours of one name, also by its number in the colour dialog
// («оранжевый № 2»), so that no two cube colours ever sound alike.
std::string cubeColorName(const display::ColorScheme &scheme, int index);

// «1 кубик», «3 кубика», «7 кубиков» and the like: `n` with the word's form for it.
std::string countOf(int n, const char *one, const char *few, const char *many);
std::string cubes(int n);  // «21 кубик»
std::string points(int n); // «4 очка»

// Cell (col, row), 1-based, as spoken: «пусто», «красный, одиночный», «красный, 7 кубиков, 49 очков».
std::string cellName(const game::Grid &board, const display::ColorScheme &scheme, int col, int row);
// «столбец 5, строка 20»
std::string cellPlace(int col, int row);
std::string columnName(int col); // «столбец 5»
std::string rowName(int row);    // «строка 20»
// «строка 20, столбец 5»: the row first, as a table without row and column numbers counts its cells.
std::string rowAndColumn(int col, int row);
// What the board says of itself: its size and how it is played from the keyboard.
std::string boardDescription();

// After a move from the keyboard: what it earned, the score, and what stands under the frame now.
std::string moveNews(int earned, int score, const std::string &underFrame);

// Row `row` (1..10) of the leader table: «1 место: Аня, 25 очков».
std::string leaderRow(int row, const store::TRecord &record);
// The name box of a new entry at `row` with `score`.
std::string newRecordPrompt(int row, int score);

// The caption of swatch `tag` in the colour dialog (0 the background, 1..5 the cubes), and the
// swatch as spoken, with its colour now.
std::string swatchLabel(int tag);
std::string swatchName(int tag, display::Color colour);

} // namespace spoken

// The state of one game and its rules: new game, group search, removal, settling, end test.
// Cells are 1-based, column first: col 1..30 left to right, row 1..20 top to bottom.
#pragma once

#include "BoardView.h"

#include <array>
#include <cstdint>
#include <functional>
#include <random>

namespace game {

constexpr int Cols = 30;
constexpr int Rows = 20;
constexpr int ColorCount = 5;

// A 30 × 20 grid of bytes indexed (col, row), 1-based.
class Grid
{
public:
    uint8_t &operator()(int col, int row);
    uint8_t operator()(int col, int row) const;
    void fill(uint8_t value) { m_cells.fill(value); }
    bool operator==(const Grid &) const = default;

private:
    std::array<uint8_t, Cols * Rows> m_cells{};
};

// Returns a uniformly drawn integer in [0, bound).
using RandomSource = std::function<int(int bound)>;

// The number of cubes in the group of the cube at (col, row), itself included: the cubes of its
// colour joined to it through left, right, upper and lower neighbours. 0 for an empty cell.
// Reads the board alone; the marks and the view are left as they are.
int groupSizeAt(const Grid &board, int col, int row);

// A number in [0, bound) drawn from `engine`, 0 < bound; the same on every platform.
uint32_t drawBelow(std::mt19937 &engine, uint32_t bound);

// The number of single cell moves the settling makes on `board`, a board with the removed group
// already empty: one present each while smooth animation is on.
int settleMoveCount(const Grid &board);

enum class StartedBy { Player, Window }; // the player's command presents, the first show does not
enum class Hover { Unchanged, Cleared, Searched };

class Game
{
public:
    // Without a random source the game uses its own generator, seeded by seedFromClock().
    explicit Game(BoardView &view, RandomSource random = {});

    void seedFromClock();
    // The same seed gives the same boards, game after game: for replaying a known game.
    void seed(uint32_t value);

    void NewGameClick(StartedBy origin);
    void FindGroup(int col, int row, bool pressed);
    void UnmarkGroup();
    void ClearMarks();
    bool NoMovesLeft() const;
    void RemoveGroup();
    void SettleBoard();
    // Removes the marked group, settles the board and updates GameOver; returns GameOver.
    bool PlayMove();

    // The pointer rests over cell (col, row): release the old group, search the new one, present.
    // Unchanged when the cell is already in the marked group.
    Hover hoverCell(int col, int row);
    // Whether a release over the press cell plays a move now.
    bool canPlay() const { return !GameOver && GroupSize > 1; }

    Grid Board;
    Grid Marks;
    uint8_t SelColor = 0;
    int32_t GroupSize = 0;
    uint8_t DownCol = 0;
    uint8_t DownRow = 0;
    bool GameOver = false;
    int32_t Score = 0;

private:
    int randomBelow(int bound);
    void moveCell(int fromCol, int fromRow, int toCol, int toRow);
    void showScore();

    BoardView &m_view;
    RandomSource m_random;
    std::mt19937 m_engine;
};

} // namespace game

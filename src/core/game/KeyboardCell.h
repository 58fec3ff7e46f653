// The cell the arrow keys point at: throwaway input state, kept apart from the game itself.
#pragma once

#include "Game.h"

#include <optional>

namespace game {

struct Cell
{
    int col = 0; // 1..Cols
    int row = 0; // 1..Rows
    bool operator==(const Cell &) const = default;
};

enum class Arrow { Left, Right, Up, Down };

class KeyboardCell
{
public:
    bool inUse() const { return m_inUse; }
    // Where the keyboard points; meaningful only while it is in use.
    Cell cell() const { return m_cell; }

    // The first arrow while the keyboard is not in use only places the cell: on `underPointer`
    // when there is one, else on the bottom-left cell, the last one to empty. Later arrows move
    // it one cell and stop at the board's edges. True when the keyboard arrived at a cell
    // (placed or moved); false when it pushed against an edge and stayed.
    bool arrow(Arrow arrow, std::optional<Cell> underPointer);
    // The pointer or a window took over; the next arrow places the cell afresh.
    void endUse() { m_inUse = false; }

private:
    bool m_inUse = false;
    Cell m_cell{1, Rows};
};

} // namespace game

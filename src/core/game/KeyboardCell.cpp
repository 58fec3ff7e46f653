// The keyboard's cell: placing it and stepping it over the board.
#include "KeyboardCell.h"

#include <algorithm>
#include <cassert>

namespace game {

bool KeyboardCell::arrow(Arrow arrow, std::optional<Cell> underPointer)
{
    if (!m_inUse) {
        m_inUse = true;
        m_cell = underPointer.value_or(Cell{1, Rows});
        // The pointer's cell must be on the board: each step below clamps only the edge it moves
        // towards.
        assert(m_cell.col >= 1 && m_cell.col <= Cols && m_cell.row >= 1 && m_cell.row <= Rows);
        return true;
    }
    // Kept to tell a step from a push: Left in column 1 gives max(1, 0) = 1, the cell equals from
    // and the result is false.
    const Cell from = m_cell;
    switch (arrow) {
    case Arrow::Left:
        m_cell.col = std::max(1, m_cell.col - 1);
        break;
    case Arrow::Right:
        m_cell.col = std::min(Cols, m_cell.col + 1);
        break;
    case Arrow::Up:
        m_cell.row = std::max(1, m_cell.row - 1);
        break;
    case Arrow::Down:
        m_cell.row = std::min(Rows, m_cell.row + 1);
        break;
    }
    return m_cell != from;
}

} // namespace game

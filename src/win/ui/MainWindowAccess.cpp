// The board as the screen-reader objects of src/win/access see it.
#include "MainWindow.h"

#include "Spoken.h"

// Answers for the board's cells from Game, Scheme and the keyboard frame in m_keys, scales their
// rectangles to the screen, and hands a move's news to m_access.
std::string TMainFrm::cellName(int col, int row) const
{
    return spoken::cellName(Game.Board, Scheme, col, row);
}

std::optional<winaccess::CellPos> TMainFrm::frameCell() const
{
    if (!m_keys.inUse())
        return std::nullopt;
    return winaccess::CellPos{m_keys.cell().col, m_keys.cell().row};
}

RECT TMainFrm::cellOnScreen(int col, int row) const
{
    const display::Rect cell = display::cellRect(col, row);
    RECT rect = {cell.x * m_scale, cell.y * m_scale, (cell.x + cell.width) * m_scale, (cell.y + cell.height) * m_scale};
    // A RECT is two POINTs in a row, hence the count of 2: both corners go from client to screen
    // coordinates.
    MapWindowPoints(m_hwnd, nullptr, reinterpret_cast<POINT *>(&rect), 2);
    return rect;
}

void TMainFrm::playAtFrame()
{
    playFromKeyboard();
}

void TMainFrm::tellMove(int earned)
{
    if (!m_access.listening())
        return;
    const game::Cell cell = m_keys.cell();
    m_access.tell(spoken::moveNews(earned, Game.Score, cellName(cell.col, cell.row)));
}

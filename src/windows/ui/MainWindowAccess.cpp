// The board as the screen-reader objects of src/windows/access see it, and what the flow tells them.
#include "MainWindow.h"

#include "Spoken.h"

std::string TMainFrm::cellName(int col, int row) const
{
    return spoken::cellName(Game.Board, Scheme, col, row);
}

// Empty while the keyboard's cell is not in use; callers must check before reading a column or
// row.
std::optional<winaccess::CellPos> TMainFrm::frameCell() const
{
    const game::KeyboardCell &keys = Flow.keyboardCell();
    if (!keys.inUse())
        return std::nullopt;
    return winaccess::CellPos{keys.cell().col, keys.cell().row};
}

RECT TMainFrm::cellOnScreen(int col, int row) const
{
    const display::Rect cell = display::cellRect(col, row);
    // Board pixels times the scale give client pixels: at scale 2, a cell at x 10 and 30 wide
    // spans 20 to 80.
    RECT rect = {cell.x * m_scale, cell.y * m_scale, (cell.x + cell.width) * m_scale, (cell.y + cell.height) * m_scale};
    // The RECT is passed as its two corner POINTs, hence the 2; the null target means screen
    // coordinates.
    MapWindowPoints(m_hwnd, nullptr, reinterpret_cast<POINT *>(&rect), 2);
    return rect;
}

void TMainFrm::playAtFrame()
{
    Flow.act(flow::Action::Play);
}

void TMainFrm::boardChanged()
{
    m_access.boardChanged();
}

void TMainFrm::keyboardFocusChanged()
{
    m_access.focusChanged();
}

void TMainFrm::keyboardMovePlayed(int points)
{
    // Asked first, so no sentence is built when nobody listens.
    if (!m_access.listening())
        return;
    const game::KeyboardCell &keys = Flow.keyboardCell();
    if (!keys.inUse())
        return;
    const game::Cell cell = keys.cell();
    m_access.tell(spoken::moveNews(points, Game.Score, cellName(cell.col, cell.row)));
}

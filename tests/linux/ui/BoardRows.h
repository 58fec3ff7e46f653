// Boards for the window tests, written as literal rows.
#pragma once

#include "MainWin.h"

#include <vector>

// Puts literal rows on the board ('.' empty, '1'..'5' cubes), bottom-aligned and left-aligned,
// everything else empty, and shows it.
inline void setBoard(TMainFrm &w, const std::vector<const char *> &rows)
{
    w.Game.Board.fill(0);
    w.Game.Marks.fill(0);
    w.Game.GroupSize = 0;
    w.Game.GameOver = false;
    const int top = game::Rows - int(rows.size()) + 1;
    for (int i = 0; i < int(rows.size()); ++i)
        for (int c = 0; rows[i][c]; ++c)
            w.Game.Board(c + 1, top + i) = rows[i][c] == '.' ? 0 : uint8_t(rows[i][c] - '0');
    w.redrawBoard();
}

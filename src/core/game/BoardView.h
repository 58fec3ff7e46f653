// The narrow window onto the screen that the rules draw through.
// Nothing in game/ knows how cells look or where they end up.
#pragma once

#include <string>

class BoardView
{
public:
    virtual ~BoardView() = default;

    // Redraw cell (col, row), 1-based, from its current value; called after the value and mark are stored.
    virtual void DrawCell(int col, int row, bool pressed) = 0;
    // Show everything drawn so far; on screen before it returns.
    virtual void present() = 0;
    // Replace the window caption; UTF-8.
    virtual void setCaption(const std::string &text) = 0;
    // Whether every single cell move of the settling is presented (smooth animation option).
    virtual bool animates() const = 0;
};

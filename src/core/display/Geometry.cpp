// Cells to pixels and back.
#include "Geometry.h"

#include <algorithm>
#include <cmath>

namespace display {

namespace {

constexpr int Columns = BoardWidth / CellSize;
constexpr int Rows = BoardHeight / CellSize;

// First index i in 1..count whose closed range [(i-1)*size, i*size] holds v: on a shared
// border the lower index wins.
std::optional<int> closedIndex(int v, int count)
{
    if (v < 0 || v > count * CellSize)
        return std::nullopt;
    return std::max(1, (v + CellSize - 1) / CellSize);
}

} // namespace

double wholeFactor(double factor)
{
    return factor > 0 ? std::max(1.0, std::floor(factor + 0.5)) : 1.0;
}

Point pixelAt(double x, double y)
{
    // A toolkit divides by the factor in floating point, so a device pixel on a pixel's first
    // edge (d = 3k at a factor of 3) can arrive a hair short of k. Real fractions are multiples
    // of 1/s, far larger than this allowance.
    constexpr double Allowance = 1.0 / 1024;
    return {static_cast<int>(std::floor(x + Allowance)), static_cast<int>(std::floor(y + Allowance))};
}

std::optional<CellPos> cellAt(int x, int y)
{
    const auto col = closedIndex(x, Columns);
    const auto row = closedIndex(y, Rows);
    if (!col || !row)
        return std::nullopt;
    return CellPos{*col, *row};
}

bool inCellSquare(int col, int row, int x, int y)
{
    const int x0 = (col - 1) * CellSize;
    const int y0 = (row - 1) * CellSize;
    return x >= x0 && x <= x0 + CellSize && y >= y0 && y <= y0 + CellSize;
}

Rect cellRect(int col, int row)
{
    return {(col - 1) * CellSize, (row - 1) * CellSize, CellSize, CellSize};
}

} // namespace display

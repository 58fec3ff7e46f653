// Reading the board back from a screenshot, and the rules a settled board must obey,
// written here from scratch so the game is checked against something it did not compute.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace e2e {

constexpr int Cols = 30;
constexpr int Rows = 20;
constexpr int CellSize = 20;
constexpr int BoardWidth = Cols * CellSize;
constexpr int BoardHeight = Rows * CellSize;

// The colours a cell may be painted with, as they reach the screen.
struct Palette
{
    std::array<QRgb, 6> fill{}; // [0] background, [1..5] cubes
    std::array<QRgb, 6> light{}; // [1..5] lit edges of a raised cube
    QRgb frame = qRgb(0, 0, 0); // the dark edges

    static Palette defaults();
};

// A colour as the settings file stores it: red in the low byte, blue in the third.
int settingsValue(QRgb colour);

struct Cell
{
    int col = 0; // 1..30
    int row = 0; // 1..20
    bool operator==(const Cell &) const = default;
};

// Cell values, 0 empty and 1..5 a cube, indexed 1-based like the game.
class Grid
{
public:
    int &at(int col, int row) { return m_cells[index(col, row)]; }
    int at(int col, int row) const { return m_cells[index(col, row)]; }
    int cubes() const;
    QString text() const; // one line per row, '.' for empty
    bool operator==(const Grid &) const = default;

private:
    static int index(int col, int row) { return (col - 1) * Rows + (row - 1); }
    std::array<int, Cols * Rows> m_cells{};
};

using Group = std::vector<Cell>;

Group groupAt(const Grid &grid, Cell start);
std::vector<Group> groupsOfTwoOrMore(const Grid &grid);
bool hasMove(const Grid &grid);
// The board after a group is removed: cubes fall, then empty columns close up to the left.
Grid removeAndSettle(const Grid &grid, const Group &group);
// No empty cell below a cube, and no empty column left of one that holds a cube.
bool isSettled(const Grid &grid);

enum class Look {
    Empty, // background, no edges
    Raised, // lit top-left, dark bottom-right
    Pressed, // dark top-left, lit bottom-right
    Flat, // a cube with no edges at all
    Covered, // under another window of the game (a tooltip, a dialog): not readable
    Unknown, // none of the above: drawn wrong
};

// The 600 × 400 pixels the game must draw for `grid`, the cubes of `pressed` sunken, every other
// cube raised: from the drawing rules alone.
QImage boardPicture(const Grid &grid, const Palette &palette, const Group &pressed = {});
// On a desktop enlarged `scale` times every pixel of the board is a scale × scale square of
// device pixels. The first device pixel of `shown` (the board's device pixels) that is not the
// pixel of `picture` it enlarges, skipping the device pixels in `covered`; none when all match.
std::optional<QPoint> firstMismatch(const QImage &shown, const QImage &picture, int scale,
                                    const std::vector<QRect> &covered = {});
// The board's own pixels out of its device pixels at `scale`: one from each square.
QImage shrink(const QImage &shown, int scale);

class BoardShot
{
public:
    // `image` holds the board with its top-left pixel at `origin`; `covered` are areas of
    // `image` that other windows hide.
    BoardShot(const QImage &image, QPoint origin, const Palette &palette,
              const std::vector<QRect> &covered = {});
    BoardShot() = default;

    bool isValid() const { return m_valid; }
    Look look(Cell cell) const { return m_looks[index(cell)]; }
    int value(Cell cell) const { return m_values[index(cell)]; } // -1 when not readable
    Grid grid() const; // meaningful only when every cell is readable
    int count(Look look) const;
    // Every readable cell holds the grid's value, cubes raised; covered cells are skipped.
    bool showsRaised(const Grid &grid) const { return showsPressed(grid, {}); }
    // As showsRaised, but with the cubes of `group` pressed.
    bool showsPressed(const Grid &grid, const Group &group) const;
    QString text() const; // values by row; '#' covered, '?' unknown, lower-case letters pressed

private:
    static int index(Cell cell) { return (cell.col - 1) * Rows + (cell.row - 1); }
    bool m_valid = false;
    std::array<Look, Cols * Rows> m_looks{};
    std::array<int, Cols * Rows> m_values{};
};

} // namespace e2e

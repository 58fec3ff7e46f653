// Pixels to cells, and the board rules as the player sees them.
#include "BoardShot.h"

#include <algorithm>

namespace e2e {

// Works out what the game board should look like and reads what a screenshot of it shows. Cells
// are addressed by column and row from 1, row 1 on top, with value 0 for empty and 1 to 5 for the
// cube colours. BoardShot samples a few pixels of a cell to find its value and look, and grid()
// turns the values into a Grid for the rule functions, which find groups and moves and settle the
// board after a removal. A Grid can then be checked against the screen by pixel, through
// boardPicture and firstMismatch, or by cell, through showsPressed.
Palette Palette::defaults()
{
    Palette p;
    // The index is the cell value, so entry 0 is the background. light repeats black there and,
    // for a cube, raises the channels of 128 to 255: value 1 goes from (0, 128, 0) to (0, 255, 0).
    p.fill = {qRgb(0, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 0, 128),
              qRgb(128, 0, 0), qRgb(0, 128, 128), qRgb(0, 0, 128)};
    p.light = {qRgb(0, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 0, 255),
               qRgb(255, 0, 0), qRgb(0, 255, 255), qRgb(0, 0, 255)};
    return p;
}

int settingsValue(QRgb colour)
{
    // QRgb has red in its highest colour byte; here red goes lowest and alpha is dropped, so (0,
    // 128, 128) becomes 0x808000, or 8421376.
    return qRed(colour) | (qGreen(colour) << 8) | (qBlue(colour) << 16);
}

int Grid::cubes() const
{
    return static_cast<int>(std::count_if(m_cells.begin(), m_cells.end(), [](int v) { return v != 0; }));
}

QString Grid::text() const
{
    QString text;
    for (int row = 1; row <= Rows; ++row) {
        for (int col = 1; col <= Cols; ++col)
            text += at(col, row) == 0 ? QChar('.') : QChar('0' + at(col, row));
        text += '\n';
    }
    return text;
}

// Flood fill from start over the four side neighbours of equal value. An empty start gives an
// empty group and a lone cube a group of one, so the size tells whether it can be removed. start
// must lie on the board.
Group groupAt(const Grid &grid, Cell start)
{
    Group group;
    const int value = grid.at(start.col, start.row);
    if (value == 0)
        return group;
    std::array<bool, Cols * Rows> seen{};
    auto seenAt = [&](Cell c) -> bool & { return seen[(c.col - 1) * Rows + (c.row - 1)]; };
    std::vector<Cell> todo{start};
    seenAt(start) = true;
    while (!todo.empty()) {
        const Cell c = todo.back();
        todo.pop_back();
        group.push_back(c);
        const Cell next[] = {{c.col - 1, c.row}, {c.col + 1, c.row}, {c.col, c.row - 1}, {c.col, c.row + 1}};
        for (const Cell n : next) {
            if (n.col < 1 || n.col > Cols || n.row < 1 || n.row > Rows)
                continue;
            if (!seenAt(n) && grid.at(n.col, n.row) == value) {
                // Marked when pushed, not when popped: a cell touching two members could otherwise
                // enter the stack, and the group, twice.
                seenAt(n) = true;
                todo.push_back(n);
            }
        }
    }
    return group;
}

std::vector<Group> groupsOfTwoOrMore(const Grid &grid)
{
    std::vector<Group> groups;
    std::array<bool, Cols * Rows> taken{};
    for (int col = 1; col <= Cols; ++col) {
        for (int row = 1; row <= Rows; ++row) {
            if (taken[(col - 1) * Rows + (row - 1)] || grid.at(col, row) == 0)
                continue;
            Group group = groupAt(grid, {col, row});
            // Keeps the other cells of the group from starting it again, so it is listed once,
            // found from the topmost cell of its leftmost column.
            for (const Cell c : group)
                taken[(c.col - 1) * Rows + (c.row - 1)] = true;
            if (group.size() >= 2)
                groups.push_back(std::move(group));
        }
    }
    return groups;
}

bool hasMove(const Grid &grid)
{
    for (int col = 1; col <= Cols; ++col) {
        for (int row = 1; row <= Rows; ++row) {
            const int v = grid.at(col, row);
            if (v == 0)
                continue;
            // Looking right and down is enough, since a pair is met from its left or upper cell.
            // The limits are tested first so that at() is not asked for a cell past the edge.
            if ((col < Cols && grid.at(col + 1, row) == v) || (row < Rows && grid.at(col, row + 1) == v))
                return true;
        }
    }
    return false;
}

Grid removeAndSettle(const Grid &grid, const Group &group)
{
    Grid removed = grid;
    for (const Cell c : group)
        removed.at(c.col, c.row) = 0;
    Grid settled;
    int target = 1;
    for (int col = 1; col <= Cols; ++col) {
        std::vector<int> column; // top to bottom
        for (int row = 1; row <= Rows; ++row) {
            if (removed.at(col, row) != 0)
                column.push_back(removed.at(col, row));
        }
        if (column.empty())
            continue;
        // Puts the lowest cube in row Rows: a column of three starts at Rows - 2.
        const int top = Rows - static_cast<int>(column.size()) + 1;
        for (size_t i = 0; i < column.size(); ++i)
            settled.at(target, top + static_cast<int>(i)) = column[i];
        // Moves on only after a filled column, so an empty one closes up: with column 2 empty,
        // column 3 lands in 2.
        ++target;
    }
    return settled;
}

bool isSettled(const Grid &grid)
{
    bool emptyColumnSeen = false;
    for (int col = 1; col <= Cols; ++col) {
        bool cubeSeen = false;
        for (int row = 1; row <= Rows; ++row) {
            if (grid.at(col, row) != 0)
                cubeSeen = true;
            else if (cubeSeen)
                return false; // a hole under a cube
        }
        // A filled column to the right of an empty one means the columns have not closed up. A
        // board without cubes passes.
        if (cubeSeen && emptyColumnSeen)
            return false;
        if (!cubeSeen)
            emptyColumnSeen = true;
    }
    return true;
}

QImage boardPicture(const Grid &grid, const Palette &palette, const Group &pressed)
{
    QImage picture(BoardWidth, BoardHeight, QImage::Format_RGB32);
    for (int col = 1; col <= Cols; ++col) {
        for (int row = 1; row <= Rows; ++row) {
            const int value = grid.at(col, row);
            const int x0 = (col - 1) * CellSize;
            const int y0 = (row - 1) * CellSize;
            const bool sunken = std::find(pressed.begin(), pressed.end(), Cell{col, row}) != pressed.end();
            // The left column and the top row are lit on a raised cube, dark on a sunken one;
            // the right column and the bottom row the other way; the top-right and bottom-left
            // corners go with the right and the left column.
            const QRgb lit = sunken ? palette.frame : palette.light[value];
            const QRgb shaded = sunken ? palette.light[value] : palette.frame;
            for (int y = 0; y < CellSize; ++y) {
                for (int x = 0; x < CellSize; ++x) {
                    QRgb colour = palette.fill[value];
                    if (value != 0) {
                        if (x == CellSize - 1 || (y == CellSize - 1 && x != 0))
                            colour = shaded;
                        else if (x == 0 || y == 0)
                            colour = lit;
                    }
                    picture.setPixel(x0 + x, y0 + y, colour | 0xFF000000u);
                }
            }
        }
    }
    return picture;
}

// Gives the first differing pixel, row by row from the top, in the coordinates of shown, which
// covered uses too. (-1, -1) means that the sizes do not fit, nullopt that nothing differs outside
// covered. At scale 2, pixel (5, 3) is held against (2, 1) of the picture.
std::optional<QPoint> firstMismatch(const QImage &shown, const QImage &picture, int scale,
                                    const std::vector<QRect> &covered)
{
    if (shown.size() != picture.size() * scale)
        return QPoint(-1, -1);
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if ((shown.pixel(x, y) & RGB_MASK) == (picture.pixel(x / scale, y / scale) & RGB_MASK))
                continue;
            if (std::none_of(covered.begin(), covered.end(),
                             [&](const QRect &r) { return r.contains(x, y); }))
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

// Takes the top-left pixel of each scale by scale block without averaging, so colours stay exact
// for BoardShot to compare. A remainder at the right or bottom is dropped: 101 pixels at scale 2
// give 50.
QImage shrink(const QImage &shown, int scale)
{
    if (scale == 1)
        return shown;
    QImage image(shown.width() / scale, shown.height() / scale, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, shown.pixel(x * scale, y * scale));
    }
    return image;
}

BoardShot::BoardShot(const QImage &image, QPoint origin, const Palette &palette,
                     const std::vector<QRect> &covered)
{
    // The board has to lie wholly within the image. Otherwise the shot is not marked valid,
    // showsPressed gives false and text() a message.
    if (image.isNull() || !image.rect().contains(QRect(origin, QSize(BoardWidth, BoardHeight))))
        return;
    m_valid = true;
    auto px = [&](int x, int y) { return image.pixel(x, y) & RGB_MASK; };
    auto same = [](QRgb a, QRgb b) { return (a & RGB_MASK) == (b & RGB_MASK); };
    for (int col = 1; col <= Cols; ++col) {
        for (int row = 1; row <= Rows; ++row) {
            const int x0 = origin.x() + (col - 1) * CellSize;
            const int y0 = origin.y() + (row - 1) * CellSize;
            const int i = index({col, row});
            m_values[i] = -1;
            const QRect area(x0, y0, CellSize, CellSize);
            // One shared pixel is enough to make a cell covered, as it may hide a point sampled
            // below.
            if (std::any_of(covered.begin(), covered.end(),
                            [&](const QRect &r) { return r.intersects(area); })) {
                m_looks[i] = Look::Covered;
                continue;
            }
            // The centre picks the value by its fill colour, the lowest matching value winning;
            // the corners and the pixel just inside the border then decide the look.
            const QRgb centre = px(x0 + CellSize / 2, y0 + CellSize / 2);
            int value = -1;
            for (int v = 0; v <= 5; ++v) {
                if (same(centre, palette.fill[v])) {
                    value = v;
                    break;
                }
            }
            const QRgb topLeft = px(x0, y0);
            const QRgb topRight = px(x0 + CellSize - 1, y0);
            const QRgb bottomRight = px(x0 + CellSize - 1, y0 + CellSize - 1);
            const QRgb bottomLeft = px(x0, y0 + CellSize - 1);
            const QRgb inside = px(x0 + 1, y0 + 1);
            auto corners = [&](QRgb left, QRgb right) {
                return same(topLeft, left) && same(bottomLeft, left) && same(topRight, right)
                    && same(bottomRight, right);
            };
            Look look = Look::Unknown;
            if (value == 0) {
                if (corners(palette.fill[0], palette.fill[0]) && same(inside, palette.fill[0]))
                    look = Look::Empty;
            } else if (value > 0 && same(inside, palette.fill[value])) {
                if (corners(palette.light[value], palette.frame))
                    look = Look::Raised;
                else if (corners(palette.frame, palette.light[value]))
                    look = Look::Pressed;
                else if (corners(palette.fill[value], palette.fill[value]))
                    look = Look::Flat;
            }
            m_looks[i] = look;
            // A cell whose centre matches a fill but whose edges fit no look gets -1, the same as
            // one with an unknown colour.
            m_values[i] = look == Look::Unknown ? -1 : value;
        }
    }
}

// Covered and unknown cells hold -1 and come out as empty here, so ask count() for those looks
// before taking the grid as complete.
Grid BoardShot::grid() const
{
    Grid grid;
    for (int col = 1; col <= Cols; ++col) {
        for (int row = 1; row <= Rows; ++row)
            grid.at(col, row) = std::max(0, value({col, row}));
    }
    return grid;
}

int BoardShot::count(Look wanted) const
{
    return static_cast<int>(std::count(m_looks.begin(), m_looks.end(), wanted));
}

bool BoardShot::showsPressed(const Grid &grid, const Group &group) const
{
    if (!m_valid)
        return false;
    for (int col = 1; col <= Cols; ++col) {
        for (int row = 1; row <= Rows; ++row) {
            const Cell cell{col, row};
            const Look l = look(cell);
            if (l == Look::Covered)
                continue;
            const int want = grid.at(col, row);
            const bool pressed = std::find(group.begin(), group.end(), cell) != group.end();
            // Flat and Unknown are never wanted, so an uncovered cell with either look fails. An
            // empty cell is expected to look Empty even if the group lists it.
            const Look wantLook = want == 0 ? Look::Empty : pressed ? Look::Pressed : Look::Raised;
            if (value(cell) != want || l != wantLook)
                return false;
        }
    }
    return true;
}

QString BoardShot::text() const
{
    if (!m_valid)
        return QStringLiteral("(no screenshot of the board)\n");
    QString text;
    for (int row = 1; row <= Rows; ++row) {
        for (int col = 1; col <= Cols; ++col) {
            const int v = value({col, row});
            // Digits are raised cubes, small letters pressed ones and capitals flat ones: value 3
            // shows as 3, c or C.
            switch (look({col, row})) {
            case Look::Empty:
                text += '.';
                break;
            case Look::Raised:
                text += QChar('0' + v);
                break;
            case Look::Pressed:
                text += QChar('a' + v - 1);
                break;
            case Look::Flat:
                text += QChar('A' + v - 1);
                break;
            case Look::Covered:
                text += '#';
                break;
            case Look::Unknown:
                text += '?';
                break;
            }
        }
        text += '\n';
    }
    return text;
}

} // namespace e2e

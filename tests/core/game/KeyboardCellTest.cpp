// Tests of the keyboard's cell: placing it, stepping it, and its edges.
#include "KeyboardCell.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace game {

void PrintTo(const Cell &cell, std::ostream *out)
{
    *out << '(' << cell.col << ", " << cell.row << ')';
}

} // namespace game

namespace {

using namespace game;

constexpr Arrow AllArrows[] = {Arrow::Left, Arrow::Right, Arrow::Up, Arrow::Down};

struct Placing
{
    const char *name;
    std::optional<Cell> underPointer;
    Cell placed;
};

class FirstArrow : public testing::TestWithParam<Placing>
{
};

// Whichever arrow comes first, it only places the cell; the next one moves it.
TEST_P(FirstArrow, OnlyPlacesTheCell)
{
    const Placing &p = GetParam();
    for (const Arrow arrow : AllArrows) {
        KeyboardCell keys;
        EXPECT_FALSE(keys.inUse());
        EXPECT_TRUE(keys.arrow(arrow, p.underPointer));
        EXPECT_TRUE(keys.inUse());
        EXPECT_EQ(keys.cell(), p.placed);
        // Once in use, where the pointer is no longer matters.
        keys.arrow(Arrow::Up, Cell{7, 7});
        EXPECT_EQ(keys.cell(), (Cell{p.placed.col, p.placed.row - 1}));
    }
}

INSTANTIATE_TEST_SUITE_P(Pointer, FirstArrow,
                         testing::Values(Placing{"Away", std::nullopt, {1, Rows}},
                                         Placing{"OverTheBoard", Cell{17, 5}, {17, 5}},
                                         Placing{"OverTheBottomRightCell", Cell{Cols, Rows}, {Cols, Rows}}),
                         [](const auto &info) { return std::string(info.param.name); });

struct Stepping
{
    const char *name;
    Cell from;
    Arrow arrow;
    Cell to; // equal to `from` at an edge
};

class ArrowStep : public testing::TestWithParam<Stepping>
{
};

TEST_P(ArrowStep, MovesOneCellAndStopsAtTheEdges)
{
    const Stepping &s = GetParam();
    KeyboardCell keys;
    keys.arrow(Arrow::Left, s.from);
    EXPECT_EQ(keys.arrow(s.arrow, std::nullopt), s.to != s.from);
    EXPECT_EQ(keys.cell(), s.to);
    EXPECT_TRUE(keys.inUse());
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ArrowStep,
    testing::Values(Stepping{"Left", {5, 5}, Arrow::Left, {4, 5}},
                    Stepping{"Right", {5, 5}, Arrow::Right, {6, 5}},
                    Stepping{"Up", {5, 5}, Arrow::Up, {5, 4}}, Stepping{"Down", {5, 5}, Arrow::Down, {5, 6}},
                    Stepping{"LeftEdge", {1, 5}, Arrow::Left, {1, 5}},
                    Stepping{"RightEdge", {Cols, 5}, Arrow::Right, {Cols, 5}},
                    Stepping{"TopEdge", {5, 1}, Arrow::Up, {5, 1}},
                    Stepping{"BottomEdge", {5, Rows}, Arrow::Down, {5, Rows}},
                    Stepping{"IntoTheLastColumn", {Cols - 1, 1}, Arrow::Right, {Cols, 1}},
                    Stepping{"IntoTheLastRow", {1, Rows - 1}, Arrow::Down, {1, Rows}}),
    [](const auto &info) { return std::string(info.param.name); });

// Ending keyboard use forgets the cell: the next arrow places it again, by the pointer or not.
TEST(KeyboardUse, EndsAndStartsAgainByPlacing)
{
    KeyboardCell keys;
    keys.arrow(Arrow::Right, std::nullopt);
    keys.arrow(Arrow::Right, std::nullopt);
    EXPECT_EQ(keys.cell(), (Cell{2, Rows}));
    keys.endUse();
    EXPECT_FALSE(keys.inUse());
    keys.endUse(); // twice is harmless
    EXPECT_TRUE(keys.arrow(Arrow::Right, std::nullopt));
    EXPECT_EQ(keys.cell(), (Cell{1, Rows}));
    keys.endUse();
    EXPECT_TRUE(keys.arrow(Arrow::Down, Cell{9, 3}));
    EXPECT_EQ(keys.cell(), (Cell{9, 3}));
}

// A walk over the whole board, column by column, meets every cell and never leaves the board.
TEST(KeyboardUse, ReachesEveryCellAndNothingOutside)
{
    KeyboardCell keys;
    keys.arrow(Arrow::Down, std::nullopt);
    for (int i = 0; i < Rows + 3; ++i)
        keys.arrow(Arrow::Up, std::nullopt);
    for (int i = 0; i < Cols + 3; ++i)
        keys.arrow(Arrow::Right, std::nullopt);
    EXPECT_EQ(keys.cell(), (Cell{Cols, 1}));
    for (int col = Cols; col >= 1; --col) {
        for (int row = 1; row <= Rows; ++row) {
            EXPECT_EQ(keys.cell(), (Cell{col, (Cols - col) % 2 == 0 ? row : Rows + 1 - row}));
            keys.arrow((Cols - col) % 2 == 0 ? Arrow::Down : Arrow::Up, std::nullopt);
        }
        keys.arrow(Arrow::Left, std::nullopt);
    }
    EXPECT_EQ(keys.cell(), (Cell{1, 1}));
}

} // namespace

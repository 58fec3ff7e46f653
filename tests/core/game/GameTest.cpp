// Tests of the game rules through a view that records every call in order.
// Boards are built from short literal rows; a random game checks the invariants after every move.
#include "Game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

// Shows a failing grid as 20 rows of 30 digits, '.' for an empty cell.
void PrintTo(const Grid &grid, std::ostream *out)
{
    // Rows run in the outer loop so the text looks like the board on screen. Each line starts with
    // a newline, so row 1 does not share a line with whatever was printed before it.
    for (int r = 1; r <= Rows; ++r) {
        *out << '\n';
        for (int c = 1; c <= Cols; ++c)
            *out << (grid(c, r) == 0 ? '.' : char('0' + grid(c, r)));
    }
}

} // namespace game

namespace {

using namespace game;
using Calls = std::vector<std::string>;

// All three kinds of call go into one list as text, so a comparison checks their order across
// kinds as well as their content: "D c r p" for a cell, "P" for a present, "C text" for a caption.
struct RecordingView final : BoardView
{
    Calls calls;
    bool animate = false;

    void DrawCell(int c, int r, bool p) override
    {
        // Every test that draws also checks here that columns and rows are 1-based and on the
        // board. EXPECT lets the call be recorded even when this fails, so the list in the failure
        // stays complete.
        EXPECT_TRUE(c >= 1 && c <= Cols && r >= 1 && r <= Rows) << c << ' ' << r;
        calls.push_back("D " + std::to_string(c) + ' ' + std::to_string(r) + (p ? " 1" : " 0"));
    }
    void present() override { calls.push_back("P"); }
    void setCaption(const std::string &t) override { calls.push_back("C " + t); }
    bool animates() const override { return animate; }

    // Returns the calls so far and leaves the list empty, so the next comparison sees only the
    // calls of its own step.
    Calls take() { return std::exchange(calls, {}); }
};

// Must build exactly the text that DrawCell records; a change to one format needs the same change
// in the other.
std::string draw(int c, int r, bool pressed)
{
    return "D " + std::to_string(c) + ' ' + std::to_string(r) + (pressed ? " 1" : " 0");
}

// Rows of digits, '.' for empty, placed with their top-left cell at (left, top); all else empty.
Grid boardFrom(const std::vector<std::string> &rows, int left = 1, int top = 1)
{
    // Cells that no row covers keep the empty state a new Grid starts with. Example: {"12"} at (1,
    // 20) sets (1, 20) to 1 and (2, 20) to 2, and nothing else. The rows must fit on the board
    // from (left, top).
    Grid grid;
    int r = top;
    for (const std::string &row : rows) {
        for (size_t i = 0; i < row.size(); ++i)
            grid(left + int(i), r) = row[i] == '.' ? 0 : uint8_t(row[i] - '0');
        ++r;
    }
    return grid;
}

Grid filled(uint8_t value)
{
    Grid grid;
    grid.fill(value);
    return grid;
}

// Neighbours differ by one in c + r, so one sum is even and the other odd and their colours never
// match: a full board without a single pair.
Grid checkerboard()
{
    Grid grid;
    for (int c = 1; c <= Cols; ++c)
        for (int r = 1; r <= Rows; ++r)
            grid(c, r) = (c + r) % 2 == 0 ? 1 : 2;
    return grid;
}

// Adds the mark values themselves, so the sum is the number of marked cells only as long as a mark
// is 0 or 1.
int countMarks(const Grid &marks)
{
    int n = 0;
    for (int c = 1; c <= Cols; ++c)
        for (int r = 1; r <= Rows; ++r)
            n += marks(c, r);
    return n;
}

// The prefixes "D ", "P" and "C " tell the three kinds of recorded call apart.
long countOf(const Calls &calls, std::string_view prefix)
{
    return std::count_if(calls.begin(), calls.end(),
                         [&](const std::string &call) { return call.starts_with(prefix); });
}

// The caller's side of a search, as the pointer play does it on a clean state.
void search(Game &game, int col, int row, bool pressed = true)
{
    // The colour and the count have to be set before FindGroup runs. Marks are not cleared here: a
    // caller that searches twice on one game must clear them in between, and since ClearMarks
    // leaves GroupSize alone, the count is zeroed here.
    game.SelColor = game.Board(col, row);
    game.GroupSize = 0;
    game.FindGroup(col, row, pressed);
}

// ---- New game ----

class NewGame : public testing::TestWithParam<StartedBy>
{
};

TEST_P(NewGame, DrawsEveryCellColumnByColumnAndPresentsOnlyForThePlayer)
{
    RecordingView view;
    std::vector<int> bounds;
    // Stands in for the random generator. It returns 1, 2, 3, 4, 0 and so on, and notes the bound
    // it was asked for. A cell gets the number drawn plus one, so (1, 1) is 2, (1, 4) is 5 and (1,
    // 5) is 1.
    Game game(view, [&](int bound) {
        bounds.push_back(bound);
        return int(bounds.size() % 5);
    });
    game.NewGameClick(GetParam());

    // The caption with the zero score comes before the first cell is drawn.
    Calls expected{"C Гримзы 30x20 (Очки:0)"};
    Grid expectedBoard;
    int i = 0;
    for (int c = 1; c <= Cols; ++c) {
        for (int r = 1; r <= Rows; ++r) {
            expected.push_back(draw(c, r, false));
            expectedBoard(c, r) = uint8_t((++i) % 5 + 1);
        }
    }
    if (GetParam() == StartedBy::Player)
        expected.push_back("P");
    EXPECT_EQ(view.calls, expected);
    // One draw for each of the 30 x 20 cells, each asked with the number of colours as its bound;
    // an extra or missing draw would shift every board that a seed gives.
    EXPECT_EQ(bounds, std::vector<int>(600, 5));
    EXPECT_EQ(game.Board, expectedBoard);
}

INSTANTIATE_TEST_SUITE_P(Origins, NewGame, testing::Values(StartedBy::Player, StartedBy::Window));

TEST(NewGameState, ResetsTheGameButKeepsPointerState)
{
    RecordingView view;
    Game game(view); // own clock-seeded generator
    // Every field gets a value a new game would not have, so whatever is not reset shows up below.
    // 360000 is 600 squared, the score for clearing a one-colour board in a single move.
    game.Board = filled(3);
    game.Marks = filled(1);
    game.GroupSize = 600;
    game.Score = 360000;
    game.GameOver = true;
    game.SelColor = 3;
    game.DownCol = 7;
    game.DownRow = 9;

    game.NewGameClick(StartedBy::Player);

    EXPECT_FALSE(game.GameOver);
    EXPECT_EQ(game.Score, 0);
    EXPECT_EQ(game.GroupSize, 0);
    EXPECT_EQ(game.Marks, Grid{});
    EXPECT_EQ(game.SelColor, 3);
    EXPECT_EQ(game.DownCol, 7);
    EXPECT_EQ(game.DownRow, 9);
    // Slot 0 counts empty cells and slots 1 to 5 the colours. at() throws on a larger value
    // instead of writing past the end.
    std::vector<int> perColor(6);
    for (int c = 1; c <= Cols; ++c)
        for (int r = 1; r <= Rows; ++r)
            ++perColor.at(game.Board(c, r));
    EXPECT_EQ(perColor[0], 0);
    // 600 fair draws missing a colour has a chance of about 1e-58.
    for (int color = 1; color <= ColorCount; ++color)
        EXPECT_GT(perColor[color], 0) << "colour " << color;
}

TEST(NewGameState, ASeedReplaysItsSequenceOfBoards)
{
    RecordingView view;
    Game first(view);
    Game second(view);
    first.seed(2025);
    second.seed(2025);
    std::vector<Grid> boards;
    // Three games in a row from one seeding: the pair must stay equal in each game, while the
    // boards differ from one game to the next, so a new game carries the sequence on and does not
    // restart it.
    for (int n = 0; n < 3; ++n) {
        first.NewGameClick(StartedBy::Player);
        second.NewGameClick(StartedBy::Player);
        EXPECT_EQ(first.Board, second.Board) << "game " << n + 1;
        boards.push_back(first.Board);
    }
    EXPECT_NE(boards[0], boards[1]);
    EXPECT_NE(boards[1], boards[2]);
    second.seed(2026);
    second.NewGameClick(StartedBy::Player);
    EXPECT_NE(second.Board, boards[0]);
}

#if defined(__GLIBCXX__)
// The boards a seed gave with GCC's standard library stay the boards it gives everywhere: the
// game's own draw takes the same numbers from the engine as that library's distribution, bound
// by bound, including the draws it throws away (bounds near 2^32 throw away nearly half).
TEST(Draw, GivesWhatGccsDistributionGaveForEveryBound)
{
    // An even draw from 32-bit numbers must throw away 2^32 mod bound of them. For 0x80000001 that
    // is 0x7FFFFFFF, nearly half; for 0xFFFFFFFF it is one; for the bounds 1 and 2 it is none.
    const uint32_t bounds[] = {1u, 2u, 3u, 5u, 7u, 30u, 600u, 65537u, 0x7FFFFFFFu, 0x80000001u, 0xFFFFFFFFu};
    for (const uint32_t bound : bounds) {
        for (uint32_t seed = 0; seed < 200; ++seed) {
            std::mt19937 ours(seed);
            std::mt19937 theirs(seed);
            // The distribution includes its upper limit and drawBelow excludes the bound, hence
            // the minus one.
            std::uniform_int_distribution<uint32_t> distribution(0, bound - 1);
            for (int n = 0; n < 100; ++n) {
                const uint32_t drawn = drawBelow(ours, bound);
                ASSERT_EQ(drawn, distribution(theirs)) << "bound " << bound << ", seed " << seed << ", draw " << n;
                ASSERT_LT(drawn, bound);
            }
            // Equal results are not enough, as both sides could have used up different amounts of
            // numbers. With bound 1 every draw is 0, so only the engine state can show a
            // difference.
            ASSERT_EQ(ours, theirs) << "the engines went apart: bound " << bound << ", seed " << seed;
        }
    }
}
#endif

// Every number below the bound comes up, and about equally often, also with clang's library.
TEST(Draw, CoversTheRangeEvenly)
{
    // The fixed seed makes the counts repeat on a given build. Each value is expected 6000 times.
    // For bound 30 the standard deviation is about 76, so the limits of 500 either way lie more
    // than six deviations out.
    std::mt19937 engine(7);
    for (const uint32_t bound : {1u, 2u, 5u, 30u}) {
        std::vector<int> seen(bound, 0);
        const int draws = 6000 * int(bound);
        for (int n = 0; n < draws; ++n)
            ++seen[drawBelow(engine, bound)];
        for (uint32_t value = 0; value < bound; ++value) {
            EXPECT_GT(seen[value], 5500) << "bound " << bound << ", value " << value;
            EXPECT_LT(seen[value], 6500) << "bound " << bound << ", value " << value;
        }
    }
}

// ---- Group search ----

struct SearchCase
{
    const char *name;
    std::vector<std::string> rows;
    int col;
    int row;
    int size;
    Calls calls;
    // Lets a failing case show up by its name rather than as a dump of its fields.
    friend void PrintTo(const SearchCase &sc, std::ostream *out) { *out << sc.name; }
};

class Search : public testing::TestWithParam<SearchCase>
{
};

// Size and marks are checked apart from the draws because they differ for a lone cube: it counts
// as 1 and is marked, yet nothing is drawn.
TEST_P(Search, MarksCountsAndDrawsInPostOrder)
{
    const SearchCase &sc = GetParam();
    RecordingView view;
    Game game(view);
    game.Board = boardFrom(sc.rows);
    search(game, sc.col, sc.row);
    EXPECT_EQ(game.GroupSize, sc.size);
    EXPECT_EQ(countMarks(game.Marks), sc.size);
    EXPECT_EQ(view.calls, sc.calls);
}

// A cell is drawn after the search has returned from its neighbours. In Square the path from (1,
// 1) goes right to (2, 1), down to (2, 2) and left to (1, 2), so the draws come out in the reverse
// order and the start cell is last.
INSTANTIATE_TEST_SUITE_P(
    Shapes, Search,
    testing::Values(
        // Left is visited before right, so the left end is drawn first.
        SearchCase{"Row", {"111"}, 2, 1, 3, {"D 1 1 1", "D 3 1 1", "D 2 1 1"}},
        SearchCase{"Square", {"11", "11"}, 1, 1, 4, {"D 1 2 1", "D 2 2 1", "D 2 1 1", "D 1 1 1"}},
        SearchCase{"Pair", {"2.", "2."}, 1, 2, 2, {"D 1 1 1", "D 1 2 1"}},
        SearchCase{"LoneCube", {"12", "21"}, 1, 1, 1, {}}, SearchCase{"GapBreaksRow", {"1.1"}, 1, 1, 1, {}},
        SearchCase{"GapBreaksColumn", {"3", ".", "3"}, 1, 3, 1, {}}),
    [](const auto &info) { return std::string(info.param.name); });

class WholeBoardSearch : public testing::TestWithParam<std::pair<int, int>>
{
};

TEST_P(WholeBoardSearch, MarksAll600AndDrawsTheStartCellLast)
{
    const auto [col, row] = GetParam();
    RecordingView view;
    Game game(view);
    game.Board = filled(4);
    search(game, col, row, false);

    EXPECT_EQ(game.GroupSize, 600);
    EXPECT_EQ(game.Marks, filled(1));
    ASSERT_EQ(view.calls.size(), 600u);
    EXPECT_EQ(view.calls.back(), draw(col, row, false));
    // 600 calls without a duplicate, each checked by DrawCell to be on the board, mean that every
    // cell was drawn exactly once.
    Calls sorted = view.calls;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a cell drawn twice";
}

// The four corners, where the search meets two edges at once, and one cell from the middle.
INSTANTIATE_TEST_SUITE_P(StartCells, WholeBoardSearch,
                         testing::Values(std::pair{1, 1}, std::pair{30, 1}, std::pair{1, 20},
                                         std::pair{30, 20}, std::pair{17, 9}));

// The ring closes on itself, so its cells can be reached from two sides; one counted from both
// would push the size above 8. The inner 1 at (29, 19) must stay unmarked.
TEST(SearchRing, CountsEveryRingCellOnceAndLeavesTheInnerCube)
{
    RecordingView view;
    Game game(view);
    game.Board = boardFrom({"222", "212", "222"}, 28, 18); // in the bottom-right corner
    search(game, 28, 18);
    EXPECT_EQ(game.GroupSize, 8);
    EXPECT_EQ(game.Marks, boardFrom({"111", "101", "111"}, 28, 18));
    EXPECT_EQ(view.calls.size(), 8u);
    EXPECT_EQ(view.calls.back(), "D 28 18 1");
}

// What a screen reader is told of a cell: the size of the search a hover there makes, on every
// cell of random boards with holes, without a mark set or a cell drawn.
TEST(GroupSizeAt, AgreesWithTheSearchOnEveryCell)
{
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        std::mt19937 engine(seed);
        RecordingView view;
        Game game(view, [&](int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(engine); });
        game.NewGameClick(StartedBy::Window);
        // Punches holes in a fixed pattern, one row in every eleven of a column. Column 1 loses
        // row 5 (7 + 15 = 22) and row 16 (7 + 48 = 55).
        for (int c = 1; c <= Cols; ++c)
            for (int r = 1; r <= Rows; ++r)
                if ((c * 7 + r * 3) % 11 == 0)
                    game.Board(c, r) = 0;
        // Drops the 600 draws of the new game; otherwise the check for an empty call list would
        // fail at the first cell.
        view.take();
        for (int c = 1; c <= Cols; ++c) {
            for (int r = 1; r <= Rows; ++r) {
                const int told = groupSizeAt(game.Board, c, r);
                ASSERT_EQ(game.Marks, Grid{});
                ASSERT_TRUE(view.calls.empty());
                if (game.Board(c, r) == 0) {
                    ASSERT_EQ(told, 0) << c << ' ' << r;
                    continue;
                }
                search(game, c, r);
                ASSERT_EQ(told, game.GroupSize) << c << ' ' << r;
                // Without this the marks of one search would still be set when the next cell is
                // asked about and searched. The count needs no reset, because search() zeroes it.
                game.ClearMarks();
                view.take();
            }
        }
    }
}

TEST(SearchLoneCube, IsMarkedUndrawnAndThenDrawnPlainByUnmark)
{
    RecordingView view;
    Game game(view);
    game.Board = boardFrom({"5"}, 30, 1);
    search(game, 30, 1);
    EXPECT_EQ(game.GroupSize, 1);
    EXPECT_EQ(game.Marks(30, 1), 1);
    EXPECT_EQ(view.take(), Calls{});

    // Unmarking draws each marked cell plain, even a lone cube that the search never drew pressed.
    game.UnmarkGroup();
    EXPECT_EQ(game.GroupSize, 0);
    EXPECT_EQ(game.Marks, Grid{});
    EXPECT_EQ(view.calls, Calls{"D 30 1 0"});
}

TEST(UnmarkAndClear, UnmarkDrawsMarkedCellsInScanOrderClearDrawsNothing)
{
    RecordingView view;
    Game game(view);
    game.Board = boardFrom({"11", "1."});
    search(game, 1, 2);
    view.take();
    game.UnmarkGroup();
    // Scan order is column by column, top to bottom, so (1, 2) comes before (2, 1), whichever cell
    // the search started from.
    EXPECT_EQ(view.take(), (Calls{"D 1 1 0", "D 1 2 0", "D 2 1 0"}));

    // 600 marks with a count of 5 is a state no search leaves. It shows that ClearMarks touches
    // the marks alone, while UnmarkGroup also zeroes the count.
    game.Marks = filled(1);
    game.GroupSize = 5;
    game.ClearMarks();
    EXPECT_EQ(game.Marks, Grid{});
    EXPECT_EQ(game.GroupSize, 5);
    EXPECT_EQ(view.calls, Calls{});
}

// ---- End test ----

struct EndCase
{
    const char *name;
    Grid board;
    bool noMoves;
    friend void PrintTo(const EndCase &ec, std::ostream *out) { *out << ec.name; }
};

class EndTest : public testing::TestWithParam<EndCase>
{
};

TEST_P(EndTest, NoMovesLeft)
{
    RecordingView view;
    Game game(view);
    game.Board = GetParam().board;
    EXPECT_EQ(game.NoMovesLeft(), GetParam().noMoves);
    EXPECT_EQ(view.calls, Calls{});
}

Grid checkerboardWithPairAt(int col, int row)
{
    Grid grid = checkerboard();
    // Swaps 1 and 2 in one cell. The corner (30, 20) has the even sum 50 and holds 1; it becomes
    // 2, like (29, 20) and (30, 19).
    grid(col, row) = grid(col, row) == 1 ? 2 : 1; // now equals all its neighbours
    return grid;
}

// The pairs sit in the last column or the last row, or reach into them, where a scan that stops
// one cell early would miss them. The empty board shows that equal neighbours of value 0 are no
// move.
INSTANTIATE_TEST_SUITE_P(
    Boards, EndTest,
    testing::Values(EndCase{"Empty", Grid{}, true}, EndCase{"SingleCube", boardFrom({"3"}, 12, 7), true},
                    EndCase{"Checkerboard", checkerboard(), true},
                    EndCase{"Diagonal", boardFrom({"1.", ".1"}), true},
                    EndCase{"GapBetween", boardFrom({"2.2"}, 5, 20), true},
                    EndCase{"PairDownColumn30", boardFrom({"4", "4"}, 30, 5), false},
                    EndCase{"PairAcrossIntoColumn30", boardFrom({"44"}, 29, 3), false},
                    EndCase{"PairAlongRow20", boardFrom({"55"}, 6, 20), false},
                    EndCase{"PairDownIntoRow20", boardFrom({"5", "5"}, 1, 19), false},
                    EndCase{"CheckerboardCorner", checkerboardWithPairAt(30, 20), false},
                    EndCase{"CheckerboardMiddle", checkerboardWithPairAt(14, 11), false}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Settling ----

TEST(Settle, FallsOneRowPerPassLowestCubeFirst)
{
    RecordingView view;
    view.animate = true;
    Game game(view);
    game.Board = boardFrom({"1", "2", ".", "."}, 1, 17); // A=1 in row 17, B=2 in row 18
    // B has to move first, as it lies in A's way. Both then drop one row per pass, each move
    // drawing the cell it leaves before the cell it enters. Four moves give four presents, and the
    // fifth closes the settling.
    game.SettleBoard();
    EXPECT_EQ(view.calls,
              (Calls{"D 1 18 0", "D 1 19 0", "P", // B 18 -> 19
                     "D 1 17 0", "D 1 18 0", "P", // A 17 -> 18
                     "D 1 19 0", "D 1 20 0", "P", // B 19 -> 20
                     "D 1 18 0", "D 1 19 0", "P", // A 18 -> 19
                     "P"}));
    EXPECT_EQ(game.Board, boardFrom({"1", "2"}, 1, 19));
}

TEST(Settle, GapsAtSeveralHeightsKeepTheOrder)
{
    RecordingView view;
    Game game(view);
    // Column 1 has gaps at three heights, column 2 a gap at the bottom, column 3 is settled.
    game.Board = boardFrom({"1..", "...", "23.", ".4.", "3..", "...", "4.5", "5.1", "..2"}, 1, 12);
    game.SettleBoard();
    // Column 1 reads 1, 2, 3, 4, 5 from the top both before and after; only the gaps between them
    // are gone. The view does not animate, so all these moves share a single present.
    EXPECT_EQ(game.Board, boardFrom({"1..", "2..", "3.5", "431", "542"}, 1, 16));
    EXPECT_EQ(view.calls.back(), "P");
    EXPECT_EQ(countOf(view.calls, "P"), 1);
}

TEST(Settle, SettledBoardOnlyPresents)
{
    RecordingView view;
    view.animate = true;
    Game game(view);
    game.Board = boardFrom({"1.", "23"}, 1, 19);
    const Grid before = game.Board;
    game.SettleBoard();
    EXPECT_EQ(view.calls, Calls{"P"});
    EXPECT_EQ(game.Board, before);
}

TEST(Settle, EmptyColumnsCloseOneColumnPerShiftDestinationDrawnFirst)
{
    RecordingView view;
    Game game(view);
    game.Board = boardFrom({"1..2"}, 1, 20);
    game.SettleBoard();
    // Two shifts: column 4 into 3, then 3 into 2. Unlike a fall, a shift draws the destination
    // before the source, and the empty cells above the cube are not drawn.
    EXPECT_EQ(view.calls, (Calls{"D 3 20 0", "D 4 20 0", "D 2 20 0", "D 3 20 0", "P"}));
    EXPECT_EQ(game.Board, boardFrom({"12"}, 1, 20));
}

TEST(Settle, CubesOnlyInColumn30EndInColumn1After29Shifts)
{
    RecordingView view;
    Game game(view);
    game.Board = boardFrom({"3", "1", "2"}, 30, 18);
    game.SettleBoard();

    Calls expected;
    // Each shift moves the three cubes from the bottom row up, so 29 shifts make 87 moves and 174
    // draws.
    for (int to = 29; to >= 1; --to)
        for (int r = 20; r >= 18; --r) {
            expected.push_back(draw(to, r, false));
            expected.push_back(draw(to + 1, r, false));
        }
    expected.push_back("P");
    EXPECT_EQ(view.calls, expected);
    EXPECT_EQ(game.Board, boardFrom({"3", "1", "2"}, 1, 18));
}

class WorstSettle : public testing::TestWithParam<bool>
{
};

TEST_P(WorstSettle, EmptyFirstColumnBeside29FullTakes580MovesPresentedOnlyWhenAnimating)
{
    RecordingView view;
    view.animate = GetParam();
    Game game(view);
    Grid expected;
    for (int c = 1; c <= Cols; ++c)
        for (int r = 1; r <= Rows; ++r) {
            // Column 1 stays empty, so each of the 29 full columns has to move one step left: 29 x
            // 20 = 580 cell moves.
            if (c > 1)
                game.Board(c, r) = uint8_t((c + r) % 5 + 1);
            // Column c must end up with what column c + 1 held, which is why the formula uses c +
            // 1; column 30 ends empty.
            if (c < Cols)
                expected(c, r) = uint8_t((c + 1 + r) % 5 + 1);
        }
    game.SettleBoard();
    EXPECT_EQ(game.Board, expected);
    EXPECT_EQ(countOf(view.calls, "D "), 2 * 580);
    // When animating there is one present for each move plus the closing one, 580 + 1; otherwise
    // only the closing one.
    EXPECT_EQ(countOf(view.calls, "P"), GetParam() ? 581 : 1);
    EXPECT_EQ(view.calls.back(), "P");
}

INSTANTIATE_TEST_SUITE_P(Animation, WorstSettle, testing::Bool());

// Column `col` from row 1 down: the given cells, then cubes down to row 20.
Grid columnWithTop(std::string_view top, int col = 1)
{
    std::vector<std::string> rows;
    for (const char cell : top)
        rows.emplace_back(1, cell);
    // Fills up to 20 rows with cubes of colour 5. "1.." leaves 17 of them below the gap, so
    // nothing but the given top cells can move.
    rows.resize(Rows, "5");
    return boardFrom(rows, col, 1);
}

// Settling with the animation on, so every cell move shows as its two draws and a present.
struct SettleCase
{
    const char *name;
    Grid before;
    Calls calls;
    Grid after;
    friend void PrintTo(const SettleCase &sc, std::ostream *out) { *out << sc.name; }
};

class SettleCases : public testing::TestWithParam<SettleCase>
{
};

TEST_P(SettleCases, MovesEachCellInOrderAndEndsSettled)
{
    const SettleCase &sc = GetParam();
    RecordingView view;
    // With animation on, a present follows each move, so the list shows where one move ends and
    // the next begins.
    view.animate = true;
    Game game(view);
    game.Board = sc.before;
    game.SettleBoard();
    EXPECT_EQ(game.Board, sc.after);
    EXPECT_EQ(view.calls, sc.calls);
}

// The fall never tests row 1 itself, yet a cube there must come down like any other; the last pair
// of columns must close like any other.
INSTANTIATE_TEST_SUITE_P(
    Edges, SettleCases,
    testing::Values(SettleCase{"CubeInRow1FallsThroughTwoEmptyCells",
                               columnWithTop("1.."),
                               {"D 1 1 0", "D 1 2 0", "P", "D 1 2 0", "D 1 3 0", "P", "P"},
                               columnWithTop("..1")},
                    SettleCase{"CubeInRow1FallsIntoAGapInRow2",
                               columnWithTop("1."),
                               {"D 1 1 0", "D 1 2 0", "P", "P"},
                               columnWithTop(".1")},
                    SettleCase{"StackFromRow1FallsIntoAGapBelowIt",
                               columnWithTop("12."),
                               {"D 1 2 0", "D 1 3 0", "P", "D 1 1 0", "D 1 2 0", "P", "P"},
                               columnWithTop(".12")},
                    SettleCase{"OnlyColumn29EmptyTakesColumn30",
                               boardFrom({std::string(29, '.') + "3", std::string(28, '1') + ".2"}, 1, 19),
                               {"D 29 20 0", "D 30 20 0", "P", "D 29 19 0", "D 30 19 0", "P", "P"},
                               boardFrom({std::string(28, '.') + "3", std::string(28, '1') + "2"}, 1, 19)}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Removal and moves ----

TEST(Remove, EmptiesTheMarkedCellsAndScoresTheSquare)
{
    RecordingView view;
    Game game(view);
    game.Board = boardFrom({"1122", "1.22"}); // a group of 3 and a group of 4
    search(game, 2, 1);
    view.take();
    game.RemoveGroup();
    // The cells are drawn pressed, in scan order, and the caption follows with the new score, 3 x
    // 3 = 9.
    EXPECT_EQ(view.take(), (Calls{"D 1 1 1", "D 1 2 1", "D 2 1 1", "C Гримзы 30x20 (Очки:9)"}));
    // Removing does not settle the board: the right-hand group stays in columns 3 and 4 beside two
    // empty columns.
    EXPECT_EQ(game.Board, boardFrom({"..22", "..22"}));
    EXPECT_EQ(game.Marks, Grid{});
    EXPECT_EQ(game.GroupSize, 0);
    EXPECT_EQ(game.Score, 9);

    search(game, 4, 2);
    view.take();
    game.RemoveGroup();
    // The score adds up over moves: 9 + 4 x 4 = 25.
    EXPECT_EQ(view.calls.back(), "C Гримзы 30x20 (Очки:25)");
    EXPECT_EQ(game.Score, 25);
    EXPECT_EQ(game.Board, Grid{});
}

TEST(Move, EmptyingTheBoardEndsTheGameAndANewGameResumes)
{
    RecordingView view;
    view.animate = true;
    Game game(view);
    game.Board = boardFrom({"3", "3"}, 30, 19);
    // PlayMove plays the group that is marked, so a hover has to mark one first.
    ASSERT_EQ(game.hoverCell(30, 20), Hover::Searched);
    ASSERT_TRUE(game.canPlay());
    view.take();
    EXPECT_TRUE(game.PlayMove());
    // Nothing is left to fall or shift, so even with animation on there is just the closing
    // present.
    EXPECT_EQ(view.calls, (Calls{"D 30 19 1", "D 30 20 1", "C Гримзы 30x20 (Очки:4)", "P"}));
    EXPECT_TRUE(game.GameOver);
    EXPECT_FALSE(game.canPlay());

    game.NewGameClick(StartedBy::Player);
    EXPECT_FALSE(game.GameOver);
}

TEST(Move, LeavesTheGameRunningWhileAPairRemains)
{
    RecordingView view;
    Game game(view);
    // Removing the 2s lets the upper 1 drop from row 17 to row 19, onto the 1 in row 20. That pair
    // exists only after settling, so the end test has to look at the settled board.
    game.Board = boardFrom({"1", "2", "2", "1"}, 1, 17);
    game.hoverCell(1, 18);
    EXPECT_FALSE(game.PlayMove());
    EXPECT_EQ(game.Board, boardFrom({"1", "1"}, 1, 19));
    EXPECT_FALSE(game.GameOver);
}

// ---- Pointer over a cell ----

TEST(Hover, SearchesOnlyOutsideTheMarkedGroupAndPresentsOverEmptyCells)
{
    struct Step
    {
        int col;
        int row;
        Hover result;
        Calls calls;
        int groupSize;
        bool canPlay;
    };
    // The steps build on each other: each one starts with the marks the previous one left. A lone
    // cube is searched and counted as 1 but is not drawn and cannot be played. Over an empty cell
    // the old group is drawn plain, and a present follows even when nothing was marked.
    const Step steps[] = {
        {1, 1, Hover::Searched, {"D 2 1 1", "D 1 1 1", "P"}, 2, true},
        {2, 1, Hover::Unchanged, {}, 2, true},
        {3, 1, Hover::Searched, {"D 1 1 0", "D 2 1 0", "P"}, 1, false}, // lone cube
        {3, 1, Hover::Unchanged, {}, 1, false},
        {2, 2, Hover::Cleared, {"D 3 1 0", "P"}, 0, false},
        {3, 2, Hover::Cleared, {"P"}, 0, false},
        {1, 2, Hover::Searched, {"P"}, 1, false},
    };
    RecordingView view;
    Game game(view);
    game.Board = boardFrom({"112", "3.."});
    for (const Step &step : steps) {
        SCOPED_TRACE(testing::Message() << "hover " << step.col << ',' << step.row);
        EXPECT_EQ(game.hoverCell(step.col, step.row), step.result);
        EXPECT_EQ(view.take(), step.calls);
        EXPECT_EQ(game.GroupSize, step.groupSize);
        EXPECT_EQ(countMarks(game.Marks), step.groupSize);
        EXPECT_EQ(game.canPlay(), step.canPlay);
    }
}

TEST(Hover, NothingPlaysOnceTheGameIsOver)
{
    RecordingView view;
    Game game(view);
    game.Board = boardFrom({"11"});
    game.hoverCell(1, 1);
    ASSERT_TRUE(game.canPlay());
    // The group of two stays marked, so only the flag can turn the answer to false.
    game.GameOver = true;
    EXPECT_FALSE(game.canPlay());
}

// ---- A whole random game ----

// Checks what must hold between operations; settled also requires the shape after a move.
void expectInvariants(const Game &game, bool settled)
{
    // The ASSERTs here leave only this function, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    int marks = 0;
    for (int c = 1; c <= Cols; ++c) {
        for (int r = 1; r <= Rows; ++r) {
            ASSERT_LE(game.Board(c, r), 5) << c << ',' << r;
            ASSERT_LE(game.Marks(c, r), 1) << c << ',' << r;
            if (game.Marks(c, r) == 1) {
                ++marks;
                ASSERT_EQ(game.Board(c, r), game.SelColor) << c << ',' << r;
            }
        }
    }
    ASSERT_EQ(game.GroupSize, marks);
    if (!settled)
        return;
    bool seenEmptyColumn = false;
    for (int c = 1; c <= Cols; ++c) {
        int r = 1;
        // Skips the empty cells at the top of the column. From the first cube down every cell must
        // be filled, so any 0 after that is a hole.
        while (r <= Rows && game.Board(c, r) == 0)
            ++r;
        const bool empty = r > Rows;
        for (; r <= Rows; ++r)
            ASSERT_NE(game.Board(c, r), 0) << "hole in column " << c << " at row " << r;
        // Once one column is empty, every column to its right has to be empty too.
        ASSERT_FALSE(seenEmptyColumn && !empty) << "column " << c << " not packed left";
        seenEmptyColumn = seenEmptyColumn || empty;
    }
}

bool hasEqualNeighbours(const Grid &board)
{
    for (int c = 1; c <= Cols; ++c)
        for (int r = 1; r <= Rows; ++r) {
            const uint8_t v = board(c, r);
            // Looking right and down is enough, since each pair is met from its left or upper
            // cell. The limit is tested before the read, so no cell outside the board is touched.
            if (v != 0 && ((c < Cols && board(c + 1, r) == v) || (r < Rows && board(c, r + 1) == v)))
                return true;
        }
    return false;
}

TEST(RandomGame, KeepsItsInvariantsUntilTheEnd)
{
    // Four fixed seeds and a fresh one on each run. The trace prints the seed, which drives the
    // board and the shuffles, so a failing game can be played again.
    for (const unsigned seed : {1u, 2u, 3u, 20240601u, std::random_device{}()}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 engine(seed);
        RecordingView view;
        view.animate = seed % 2 == 0;
        Game game(view, [&](int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(engine); });
        game.NewGameClick(StartedBy::Player);
        ASSERT_NO_FATAL_FAILURE(expectInvariants(game, true));

        int expectedScore = 0;
        int cubes = 600;
        // Each move takes away at least two cubes, so the loop ends after at most 300 moves.
        while (!game.GameOver) {
            ASSERT_TRUE(hasEqualNeighbours(game.Board));
            std::vector<std::pair<int, int>> cubeCells;
            for (int c = 1; c <= Cols; ++c)
                for (int r = 1; r <= Rows; ++r)
                    if (game.Board(c, r) != 0)
                        cubeCells.emplace_back(c, r);
            std::shuffle(cubeCells.begin(), cubeCells.end(), engine);
            // The predicate hovers as a side effect, and find_if stops at the first playable cell,
            // so that cell's group is still marked when PlayMove runs.
            const auto playable = std::find_if(cubeCells.begin(), cubeCells.end(), [&](auto cell) {
                game.hoverCell(cell.first, cell.second);
                return game.canPlay();
            });
            ASSERT_NE(playable, cubeCells.end()) << "the game is not over yet no cube has a partner";
            ASSERT_NO_FATAL_FAILURE(expectInvariants(game, true));
            // Has to be read before PlayMove, which sets the count back to zero.
            const int removed = game.GroupSize;
            expectedScore += removed * removed;
            cubes -= removed;
            // Drops the calls the hovers made, so the checks below see only the move.
            view.take();
            game.PlayMove();
            ASSERT_NO_FATAL_FAILURE(expectInvariants(game, true));
            ASSERT_EQ(game.Score, expectedScore);
            ASSERT_EQ(view.calls.back(), "P");
            ASSERT_EQ(countOf(view.calls, "C "), 1);
            int left = 0;
            // Counts the cubes afresh, so one lost or doubled while falling or shifting is noticed
            // even if the board's shape is right.
            for (int c = 1; c <= Cols; ++c)
                for (int r = 1; r <= Rows; ++r)
                    left += game.Board(c, r) != 0;
            ASSERT_EQ(left, cubes);
        }
        EXPECT_FALSE(hasEqualNeighbours(game.Board));
    }
}

} // namespace

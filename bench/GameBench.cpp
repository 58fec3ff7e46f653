// Timings of the rules alone, through a view that draws nothing, so only the game's own work counts.
#include "Game.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

using namespace game;

struct NullView final : BoardView
{
    void DrawCell(int, int, bool) override { }
    void present() override { }
    void setCaption(const std::string &) override { }
    bool animates() const override { return animate; }
    bool animate = false;
};

// One search over a board of a single colour: 600 cells, recursion 600 deep. Each iteration
// includes the reset the pointer play does first (UnmarkGroup then ClearMarks, two passes).
void BM_FindGroupWholeBoard(benchmark::State &state)
{
    NullView view;
    Game game(view);
    game.Board.fill(1);
    for (auto _ : state) {
        game.UnmarkGroup();
        game.ClearMarks();
        game.SelColor = game.Board(15, 10);
        game.GroupSize = 0;
        game.FindGroup(15, 10, true);
        benchmark::DoNotOptimize(game.GroupSize);
    }
}
BENCHMARK(BM_FindGroupWholeBoard);

// The reset alone, to subtract from the search above.
void BM_UnmarkAndClearWholeBoard(benchmark::State &state)
{
    NullView view;
    Game game(view);
    game.Board.fill(1);
    for (auto _ : state) {
        game.Marks.fill(1);
        game.UnmarkGroup();
        game.ClearMarks();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_UnmarkAndClearWholeBoard);

// The longest settling: an empty first column beside 29 full ones, 580 cell moves, each one
// presented. Each iteration also copies the 600-byte starting board back in.
void BM_SettleBoardWorstCase(benchmark::State &state)
{
    NullView view;
    view.animate = true;
    Game game(view);
    Grid start;
    for (int c = 2; c <= Cols; ++c)
        for (int r = 1; r <= Rows; ++r)
            start(c, r) = uint8_t((c + r) % ColorCount + 1);
    for (auto _ : state) {
        game.Board = start;
        game.SettleBoard();
        benchmark::ClobberMemory();
    }
    state.counters["cellMoves"] = 580;
}
BENCHMARK(BM_SettleBoardWorstCase);

// The end test when it must scan the whole board: a two-colour checkerboard has no move.
void BM_NoMovesLeftCheckerboard(benchmark::State &state)
{
    NullView view;
    Game game(view);
    for (int c = 1; c <= Cols; ++c)
        for (int r = 1; r <= Rows; ++r)
            game.Board(c, r) = (c + r) % 2 == 0 ? 1 : 2;
    for (auto _ : state)
        benchmark::DoNotOptimize(game.NoMovesLeft());
}
BENCHMARK(BM_NoMovesLeftCheckerboard);

// A whole game from a fixed seed: new game, then always the first cube in column-major order
// whose group has two or more cubes, found by pointing at cubes as the player would.
void BM_WholeGameFirstGroup(benchmark::State &state)
{
    NullView view;
    std::mt19937 engine;
    Game game(view, [&](int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(engine); });
    int moves = 0;
    for (auto _ : state) {
        engine.seed(12345);
        game.NewGameClick(StartedBy::Window);
        moves = 0;
        while (!game.GameOver) {
            for (int c = 1; c <= Cols && !game.canPlay(); ++c)
                for (int r = 1; r <= Rows && !game.canPlay(); ++r)
                    if (game.Board(c, r) != 0)
                        game.hoverCell(c, r);
            game.PlayMove();
            ++moves;
        }
        benchmark::DoNotOptimize(game.Score);
    }
    state.counters["moves"] = moves;
}
BENCHMARK(BM_WholeGameFirstGroup);

} // namespace

BENCHMARK_MAIN();

// The rules of one game: filling, group search, removal with scoring, settling and the end test.
// Every visible effect goes through BoardView, in an order the tests pin down call by call.
#include "Game.h"

#include "Texts.h"

#include <cassert>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace game {

namespace {

bool isOnBoard(int col, int row)
{
    return col >= 1 && col <= Cols && row >= 1 && row <= Rows;
}

} // namespace

uint8_t &Grid::operator()(int col, int row)
{
    assert(isOnBoard(col, row));
    return m_cells[(col - 1) * Rows + (row - 1)];
}

uint8_t Grid::operator()(int col, int row) const
{
    assert(isOnBoard(col, row));
    return m_cells[(col - 1) * Rows + (row - 1)];
}

int groupSizeAt(const Grid &board, int col, int row)
{
    assert(isOnBoard(col, row));
    const uint8_t colour = board(col, row);
    if (colour == 0)
        return 0;
    Grid seen;
    std::vector<std::pair<int, int>> open{{col, row}};
    seen(col, row) = 1;
    int size = 0;
    while (!open.empty()) {
        const auto [c, r] = open.back();
        open.pop_back();
        ++size;
        const std::pair<int, int> neighbours[] = {{c - 1, r}, {c + 1, r}, {c, r - 1}, {c, r + 1}};
        for (const auto &[nc, nr] : neighbours) {
            if (isOnBoard(nc, nr) && seen(nc, nr) == 0 && board(nc, nr) == colour) {
                seen(nc, nr) = 1;
                open.emplace_back(nc, nr);
            }
        }
    }
    return size;
}

int settleMoveCount(const Grid &board)
{
    // The settling itself, played on a copy that only counts what it would show.
    class Counter final : public BoardView
    {
    public:
        void DrawCell(int, int, bool) override { }
        void present() override { ++presents; }
        void setCaption(const std::string &) override { }
        bool animates() const override { return true; }
        int presents = 0;
    };
    Counter counter;
    Game copy(counter, [](int) { return 0; });
    copy.Board = board;
    copy.SettleBoard();
    return counter.presents - 1; // the last present ends the settling and moves nothing
}

Game::Game(BoardView &view, RandomSource random) : m_view(view), m_random(std::move(random))
{
    // The window seeds again just before its first game; seeding here keeps a game that
    // nobody seeds from replaying the engine's default sequence.
    if (!m_random)
        seedFromClock();
}

void Game::seedFromClock()
{
    const auto ticks
        = static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    m_engine.seed(static_cast<std::mt19937::result_type>(ticks ^ (ticks >> 32)));
}

void Game::seed(uint32_t value)
{
    m_engine.seed(value);
}

int Game::randomBelow(int bound)
{
    if (m_random) {
        const int value = m_random(bound);
        assert(value >= 0 && value < bound);
        return value;
    }
    return int(drawBelow(m_engine, uint32_t(bound)));
}

uint32_t drawBelow(std::mt19937 &engine, uint32_t bound)
{
    // Multiply and shift (Lemire): the 32-bit draw times the bound, whose high half is the
    // number. Draws whose low half falls below 2^32 mod bound are drawn again, so that every
    // number is equally likely. The same steps, in the same order, as GCC's standard library
    // takes for a uniform_int_distribution over this engine, so a seed gives the boards it always
    // gave, while no other standard library (clang's libc++, in the browser) changes them.
    uint64_t product = uint64_t(uint32_t(engine())) * bound;
    auto low = uint32_t(product);
    if (low < bound) {
        const uint32_t threshold = uint32_t(-bound) % bound;
        while (low < threshold) {
            product = uint64_t(uint32_t(engine())) * bound;
            low = uint32_t(product);
        }
    }
    return uint32_t(product >> 32);
}

void Game::NewGameClick(StartedBy origin)
{
    GameOver = false;
    m_view.setCaption(std::string(game::texts::CaptionStart) + "0" + game::texts::CaptionEnd);
    Score = 0;
    GroupSize = 0;
    for (int c = 1; c <= Cols; ++c) {
        for (int r = 1; r <= Rows; ++r) {
            Board(c, r) = static_cast<uint8_t>(randomBelow(ColorCount) + 1);
            Marks(c, r) = 0;
            m_view.DrawCell(c, r, false);
        }
    }
    // At the first showing the window's own first paint brings the board to the screen.
    if (origin == StartedBy::Player)
        m_view.present();
}

// Neighbours are tested only when their turn comes, so a cell reached meanwhile through
// another path is already marked and never visited twice. Drawing is post-order: the start
// cell is drawn last, once the whole group has been counted.
void Game::FindGroup(int col, int row, bool pressed)
{
    assert(isOnBoard(col, row));
    if (Board(col, row) == SelColor)
        ++GroupSize;
    Marks(col, row) = 1;
    const auto joins = [this](int c, int r) { return Marks(c, r) == 0 && Board(c, r) == SelColor; };
    if (col > 1 && joins(col - 1, row))
        FindGroup(col - 1, row, pressed);
    if (col < Cols && joins(col + 1, row))
        FindGroup(col + 1, row, pressed);
    if (row > 1 && joins(col, row - 1))
        FindGroup(col, row - 1, pressed);
    if (row < Rows && joins(col, row + 1))
        FindGroup(col, row + 1, pressed);
    if (GroupSize > 1 && SelColor != 0)
        m_view.DrawCell(col, row, pressed);
}

void Game::UnmarkGroup()
{
    GroupSize = 0;
    for (int c = 1; c <= Cols; ++c) {
        for (int r = 1; r <= Rows; ++r) {
            if (Marks(c, r) != 0) {
                Marks(c, r) = 0;
                m_view.DrawCell(c, r, false);
            }
        }
    }
}

void Game::ClearMarks()
{
    Marks.fill(0);
}

bool Game::NoMovesLeft() const
{
    for (int c = 1; c <= Cols; ++c) {
        for (int r = 1; r <= Rows; ++r) {
            const uint8_t value = Board(c, r);
            if (value == 0)
                continue;
            if ((c > 1 && Board(c - 1, r) == value) || (c < Cols && Board(c + 1, r) == value)
                || (r > 1 && Board(c, r - 1) == value) || (r < Rows && Board(c, r + 1) == value))
                return false;
        }
    }
    return true;
}

void Game::RemoveGroup()
{
    assert(GroupSize > 1);
    for (int c = 1; c <= Cols; ++c) {
        for (int r = 1; r <= Rows; ++r) {
            if (Marks(c, r) == 1) {
                Board(c, r) = 0;
                Marks(c, r) = 0;
                // Pressed, yet the cell is empty now and shows as background.
                m_view.DrawCell(c, r, true);
            }
        }
    }
    Score += GroupSize * GroupSize;
    GroupSize = 0;
    showScore();
}

void Game::SettleBoard()
{
    // Cubes fall: each pass drops everything above the gap at row r by exactly one row,
    // so a stack is seen falling one row at a time; r is tested again after every pass.
    for (int c = 1; c <= Cols; ++c) {
        int r = Rows;
        while (r > 1) {
            if (Board(c, r) != 0) {
                --r;
                continue;
            }
            bool cubeAbove = false;
            for (int k = r - 1; k >= 1 && !cubeAbove; --k)
                cubeAbove = Board(c, k) != 0;
            if (!cubeAbove) {
                --r;
                continue;
            }
            for (int k = r; k >= 2; --k) {
                if (Board(c, k - 1) != 0)
                    moveCell(c, k - 1, c, k);
            }
        }
    }

    // Columns close: after the fall a column is empty exactly when its bottom cell is.
    // Each shift moves every column right of c one column left; c is tested again after it.
    int c = 1;
    while (c < Cols) {
        if (Board(c, Rows) != 0) {
            ++c;
            continue;
        }
        bool cubeRight = false;
        for (int j = c; j <= Cols && !cubeRight; ++j)
            cubeRight = Board(j, Rows) != 0;
        if (!cubeRight) {
            ++c;
            continue;
        }
        for (int j = c; j < Cols; ++j) {
            for (int r = Rows; r >= 1 && Board(j + 1, r) != 0; --r)
                moveCell(j + 1, r, j, r);
        }
    }

    m_view.present();
}

bool Game::PlayMove()
{
    assert(canPlay());
    RemoveGroup();
    SettleBoard();
    GameOver = NoMovesLeft();
    return GameOver;
}

Hover Game::hoverCell(int col, int row)
{
    assert(isOnBoard(col, row));
    if (Board(col, row) == 0) {
        UnmarkGroup();
        ClearMarks();
        m_view.present();
        return Hover::Cleared;
    }
    if (Marks(col, row) == 1)
        return Hover::Unchanged;
    UnmarkGroup();
    ClearMarks();
    SelColor = Board(col, row);
    GroupSize = 0;
    FindGroup(col, row, true);
    m_view.present();
    return Hover::Searched;
}

// The destination is always empty. The upper or left cell of the two is drawn first: the
// source while cubes fall, the destination while columns close.
void Game::moveCell(int fromCol, int fromRow, int toCol, int toRow)
{
    Board(toCol, toRow) = Board(fromCol, fromRow);
    Board(fromCol, fromRow) = 0;
    if (fromCol < toCol || fromRow < toRow) {
        m_view.DrawCell(fromCol, fromRow, false);
        m_view.DrawCell(toCol, toRow, false);
    } else {
        m_view.DrawCell(toCol, toRow, false);
        m_view.DrawCell(fromCol, fromRow, false);
    }
    if (m_view.animates())
        m_view.present();
}

void Game::showScore()
{
    m_view.setCaption(game::texts::CaptionStart + std::to_string(Score) + game::texts::CaptionEnd);
}

} // namespace game

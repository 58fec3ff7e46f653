// The game's flow under a front end that only writes down what it is told: the same rules for
// every platform, played through pointer, keys and menu commands.
#include "GameFlow.h"

#include "../store/MemoryFiles.h"
#include "../store/TestText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class RecordingFront final : public flow::FrontEnd
{
public:
    std::vector<std::string> calls;
    bool options[3] = {true, false, true}; // animation, blocks, sound: as the menu is made
    std::optional<game::Cell> pointer;
    std::string typedName = "  Маша  ";
    bool coloursChange = false;
    int presentedRects = 0;

    void present(const std::vector<display::Rect> &areas) override
    {
        presentedRects += int(areas.size());
        calls.push_back("present");
    }
    void setCaption(const std::string &text) override { calls.push_back("caption " + text); }
    void showHint(const std::string &text, flow::HintSpot where, const display::Rect &spot) override
    {
        calls.push_back("hint " + text + (where == flow::HintSpot::Pointer ? " pointer " : " cell ")
                        + std::to_string(spot.x) + "," + std::to_string(spot.y) + " "
                        + std::to_string(spot.width) + "x" + std::to_string(spot.height));
    }
    void withdrawHint() override { calls.push_back("withdraw"); }
    void playCue() override { calls.push_back("cue"); }
    bool ticked(flow::Option option) const override { return options[int(option)]; }
    void setTicked(flow::Option option, bool on) override { options[int(option)] = on; }
    std::optional<game::Cell> cellUnderPointer() const override { return pointer; }
    std::string askName(int row) override
    {
        calls.push_back("ask " + std::to_string(row));
        return typedName;
    }
    void showTable() override { calls.push_back("table"); }
    bool showColours() override
    {
        calls.push_back("colours");
        return coloursChange;
    }
    void showAbout() override { calls.push_back("about"); }
    void showMessage(const std::string &text) override { calls.push_back("message " + text); }
    void showError(const std::string &text) override { calls.push_back("error " + text); }
    void closeWindow() override { calls.push_back("close"); }
    void keyboardMovePlayed(int points) override { calls.push_back("played " + std::to_string(points)); }
    int frameRate() const override { return rate; }
    void waitForFrame() override
    {
        calls.push_back("frame");
        frameRects.push_back(presentedRects);
    }
    int rate = 60;
    std::vector<int> frameRects; // the rects presented so far, at each frame's end

    // The calls without the presents, which the settling makes by the hundred.
    std::vector<std::string> said() const
    {
        std::vector<std::string> out;
        std::copy_if(calls.begin(), calls.end(), std::back_inserter(out),
                     [](const std::string &c) { return c != "present"; });
        return out;
    }
};

class GameFlowTest : public testing::Test
{
protected:
    GameFlowTest() : places(store::FilePlaces::beside("/game")), flow(front, files, places)
    {
        flow.setImage(image.view());
        flow.load();
        flow.start(7);
        flow.redrawBoard(); // the first game is drawn, not presented: the window's paint shows it
        front.calls.clear();
    }

    // Literal rows ('.' empty, '1'..'5' cubes), bottom-aligned and left-aligned; the rest empty.
    void setBoard(const std::vector<const char *> &rows)
    {
        flow.Game.Board.fill(0);
        flow.Game.Marks.fill(0);
        flow.Game.GroupSize = 0;
        flow.Game.GameOver = false;
        flow.Game.Score = 0;
        const int top = game::Rows - int(rows.size()) + 1;
        for (int i = 0; i < int(rows.size()); ++i)
            for (int c = 0; rows[i][c]; ++c)
                flow.Game.Board(c + 1, top + i) = rows[i][c] == '.' ? 0 : uint8_t(rows[i][c] - '0');
        flow.redrawBoard();
        front.calls.clear();
    }
    // The centre of cell (col, row) in board pixels.
    static int cx(int col) { return (col - 1) * 20 + 10; }
    static int cy(int row) { return (row - 1) * 20 + 10; }
    void click(int col, int row, flow::Button button = flow::Button::Left)
    {
        flow.pointerPress(button, cx(col), cy(row));
        flow.pointerRelease(button, cx(col), cy(row));
    }

    storetest::MemoryFiles files;
    store::FilePlaces places;
    RecordingFront front;
    display::BoardImage image;
    flow::GameFlow flow;
};

// The pointer shows the group under it and its value; inside that group nothing happens at all;
// over an empty cell the hint goes and the board is presented.
TEST_F(GameFlowTest, HoverSearchesOnceAGroupAndClearsOverEmptyCells)
{
    setBoard({"111", "2.."});
    flow.pointerMove(cx(1), cy(19));
    EXPECT_EQ(front.calls, (std::vector<std::string>{"present", "hint 9 pointer 10,370 1x1"}));
    EXPECT_EQ(flow.hint(), "9");
    front.calls.clear();
    flow.pointerMove(cx(3), cy(19));
    EXPECT_TRUE(front.calls.empty());
    flow.pointerMove(cx(2), cy(20));
    EXPECT_EQ(front.calls, (std::vector<std::string>{"present", "withdraw"}));
    EXPECT_EQ(flow.hint(), "");
    front.calls.clear();
    flow.pointerMove(cx(1), cy(20)); // a lone cube: no value, and nothing drawn pressed
    EXPECT_EQ(front.calls, (std::vector<std::string>{"withdraw"}));
    flow.pointerMove(700, 10); // off the board
    EXPECT_EQ(front.calls.size(), 1u);
}

// A left press and release on one cell of a group of two or more plays it: the cue first, then the
// score in the caption. Other buttons, a release elsewhere and a second click play nothing.
TEST_F(GameFlowTest, ClickPlaysTheMarkedGroupOnly)
{
    setBoard({"113", "223"});
    flow.pointerMove(cx(1), cy(19));
    front.calls.clear();
    click(1, 19, flow::Button::Other); // the press puts the tooltip away, and that is all
    EXPECT_EQ(front.said(), (std::vector<std::string>{"withdraw"}));
    front.calls.clear();
    flow.pointerPress(flow::Button::Left, cx(1), cy(19));
    flow.pointerRelease(flow::Button::Left, cx(3), cy(20)); // outside the press cell
    EXPECT_EQ(flow.Game.Score, 0);
    flow.pointerPress(flow::Button::Left, cx(1), cy(19));
    flow.pointerRelease(flow::Button::Left, 20, 380); // on the press cell's closed edge
    EXPECT_EQ(flow.Game.Score, 4);
    const std::vector<std::string> said = front.said();
    ASSERT_GE(said.size(), 3u);
    EXPECT_EQ(said[2], "cue");
    EXPECT_EQ(said.back(), "caption Гримзы 30x20 (Очки:4)");
    front.calls.clear();
    click(1, 19); // nothing marked any more
    EXPECT_EQ(front.said(), (std::vector<std::string>{"withdraw"}));
}

// By touch: the first tap on a group shows it pressed with its value, a tap on another group moves
// the mark there, and only a tap on the group shown pressed plays it; a tap on a lone cube or an
// empty cell plays nothing.
TEST_F(GameFlowTest, ATapMarksAndASecondTapOnTheGroupPlaysIt)
{
    setBoard({"113", "223"});
    flow.pointerTap(cx(1), cy(20));
    EXPECT_EQ(flow.hint(), "4");
    EXPECT_EQ(flow.Game.Score, 0);
    flow.pointerTap(cx(1), cy(19));
    EXPECT_EQ(flow.hint(), "4");
    EXPECT_EQ(flow.Game.Marks(1, 19), 1);
    EXPECT_EQ(flow.Game.Marks(1, 20), 0);
    EXPECT_EQ(flow.Game.Score, 0);
    flow.pointerTap(cx(2), cy(19)); // the same group, another cube of it
    EXPECT_EQ(flow.Game.Score, 4);
    EXPECT_EQ(front.said().back(), "caption Гримзы 30x20 (Очки:4)");
    setBoard({"1.", "23"});
    flow.pointerTap(cx(1), cy(20));
    flow.pointerTap(cx(1), cy(20)); // a lone cube, tapped twice
    flow.pointerTap(cx(2), cy(19)); // an empty cell
    flow.pointerTap(cx(2), cy(19));
    EXPECT_EQ(flow.Game.Score, 0);
    EXPECT_EQ(flow.Game.Board(1, 20), 2);
}

// Smooth animation presents every cell move; without it the settling presents once.
TEST_F(GameFlowTest, AnimationOptionDecidesThePresents)
{
    for (const bool animated : {true, false}) {
        front.options[int(flow::Option::Animation)] = animated;
        setBoard({"1", "2", "2", "3"});
        flow.pointerMove(cx(1), cy(18));
        front.calls.clear();
        click(1, 18);
        // The cube of colour 1 falls two rows, one cell move a present; the last present of the
        // settling has nothing left to show then.
        const auto presents = std::count(front.calls.begin(), front.calls.end(), "present");
        EXPECT_EQ(presents, animated ? 2 : 1) << animated;
    }
}

// The settling paced to the display: the moves share frames so that a settling shows at most a
// third of a second of frames, each present waits out its frame, and every cell drawn is presented.
TEST_F(GameFlowTest, SettlingIsPacedToTheDisplay)
{
    struct Case
    {
        const char *label;
        int rate;
        bool full; // a whole board of stripes with a pair of 1s at the bottom left, else a column of four
        int above; // on a whole board: the striped cubes above the pair in column 1
        int moves; // the settling's single cell moves
    };
    // 17 cubes above the pair fall two rows each; with none above, column 1 empties and the 29
    // full columns close up one place, 20 cubes each.
    const Case cases[] = {{"two moves", 60, false, 0, 2},
                          {"a fall at 60 Hz", 60, true, 17, 34},
                          {"a fall at 144 Hz", 144, true, 17, 34},
                          {"a fall at 30 Hz", 30, true, 17, 34},
                          {"columns closing at 60 Hz", 60, true, 0, 29 * 20},
                          {"columns closing at 144 Hz", 144, true, 0, 29 * 20}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        front.rate = c.rate;
        if (c.full) {
            std::vector<std::string> rows(game::Rows, std::string(game::Cols, '.'));
            for (int r = 0; r < game::Rows; ++r)
                for (int col = 2; col <= game::Cols; ++col)
                    rows[size_t(r)][size_t(col - 1)] = char('2' + (col + r) % 2);
            for (int r = game::Rows - 2 - c.above; r < game::Rows - 2; ++r)
                rows[size_t(r)][0] = char('4' + r % 2);
            rows[game::Rows - 2][0] = '1';
            rows[game::Rows - 1][0] = '1';
            std::vector<const char *> literal;
            for (const std::string &row : rows)
                literal.push_back(row.c_str());
            setBoard(literal);
        } else {
            setBoard({"1", "2", "2", "3"});
        }
        game::Grid after = flow.Game.Board;
        const game::Cell pair = c.full ? game::Cell{1, 20} : game::Cell{1, 18};
        flow.pointerMove(cx(pair.col), cy(pair.row));
        for (int col = 1; col <= game::Cols; ++col)
            for (int row = 1; row <= game::Rows; ++row)
                if (flow.Game.Marks(col, row) == 1)
                    after(col, row) = 0;
        const int moves = game::settleMoveCount(after);
        ASSERT_EQ(moves, c.moves);
        const int removed = flow.Game.GroupSize;
        front.calls.clear();
        front.frameRects.clear();
        front.presentedRects = 0;
        click(pair.col, pair.row);

        const int perFrame = flow::movesPerFrame(moves, c.rate);
        const int frames = (moves + perFrame - 1) / perFrame;
        EXPECT_LE(frames, std::max(1, c.rate / 3)); // about a third of a second at most
        if (moves <= c.rate / 3) {
            EXPECT_EQ(perFrame, 1); // short settlings show every move in a frame of its own
        }
        // Every present is followed by its frame, and nothing else presents during the settling.
        const auto presents = std::count(front.calls.begin(), front.calls.end(), "present");
        const auto waits = std::count(front.calls.begin(), front.calls.end(), "frame");
        EXPECT_EQ(presents, frames);
        EXPECT_EQ(waits, frames);
        // Each frame shows the moves that share it: two cells a move, the removal with the first.
        ASSERT_EQ(front.frameRects.size(), size_t(frames));
        for (int f = 0; f < frames; ++f) {
            const int movesSoFar = std::min(moves, (f + 1) * perFrame);
            EXPECT_EQ(front.frameRects[size_t(f)], removed + 2 * movesSoFar) << f;
        }
    }
    // Without smooth animation the settling presents once and waits for nothing.
    front.options[int(flow::Option::Animation)] = false;
    setBoard({"1", "2", "2", "3"});
    flow.pointerMove(cx(1), cy(18));
    front.calls.clear();
    click(1, 18);
    EXPECT_EQ(std::count(front.calls.begin(), front.calls.end(), "present"), 1);
    EXPECT_EQ(std::count(front.calls.begin(), front.calls.end(), "frame"), 0);
}

// The rule itself: one move a frame while a settling fits in a third of a second; beyond that the
// moves share frames, never more than a third of a second of them; 453 moves, the most a settling
// can make, in 20 frames at 60 Hz.
TEST(GameFlowPacing, MovesShareFramesBeyondAThirdOfASecond)
{
    struct Case
    {
        int moves;
        int rate;
        int perFrame;
    };
    const Case cases[] = {{1, 60, 1},   {20, 60, 1},   {21, 60, 2},  {40, 60, 2},  {41, 60, 3},
                          {453, 60, 23}, {453, 144, 10}, {453, 30, 46}, {5, 1, 5},   {0, 60, 1}};
    for (const Case &c : cases) {
        EXPECT_EQ(flow::movesPerFrame(c.moves, c.rate), c.perFrame) << c.moves << " at " << c.rate;
        const int frames = (c.moves + c.perFrame - 1) / c.perFrame;
        EXPECT_LE(frames, flow::settleFrames(c.rate));
    }
    EXPECT_EQ(flow::settleFrames(60), 20);
}

// The keys: the first arrow places the cell under the pointer or at the bottom left, Play plays
// its group and finds the group that settled under it at once, telling what the move earned.
TEST_F(GameFlowTest, KeyboardPlaysAndStaysOnTheBoard)
{
    setBoard({"2...", "1123", "2213"});
    flow.act(flow::Action::Play); // not in use yet: nothing
    EXPECT_TRUE(front.calls.empty());
    flow.act(flow::Action::Left);
    EXPECT_TRUE(flow.keyboardCell().inUse());
    EXPECT_EQ(flow.keyboardCell().cell(), (game::Cell{1, 20}));
    // The search presents the mark with the group; the keyboard's own present has nothing left.
    EXPECT_EQ(front.calls, (std::vector<std::string>{"present", "hint 4 cell 0,380 20x20"}));
    front.calls.clear();
    flow.act(flow::Action::Play);
    EXPECT_EQ(flow.Game.Score, 4);
    const std::vector<std::string> said = front.said();
    EXPECT_EQ(said.front(), "withdraw");
    EXPECT_EQ(said[1], "cue");
    EXPECT_EQ(said[said.size() - 2], "hint 9 cell 0,380 20x20");
    EXPECT_EQ(said.back(), "played 4");

    flow.pointerMove(cx(4), cy(20)); // the pointer takes over
    EXPECT_FALSE(flow.keyboardCell().inUse());
    front.pointer = game::Cell{3, 20};
    flow.act(flow::Action::Up);
    EXPECT_EQ(flow.keyboardCell().cell(), (game::Cell{3, 20}));
    front.calls.clear();
    flow.act(flow::Action::Down); // against the bottom edge: nothing at all
    EXPECT_TRUE(front.calls.empty());
    // A press right after keyboard play searches under the pointer first.
    flow.pointerPress(flow::Button::Left, cx(1), cy(20));
    EXPECT_FALSE(flow.keyboardCell().inUse());
    EXPECT_EQ(flow.Game.DownCol, 1);
}

// A finished game's score enters the table with the name typed, trimmed, between two cues, and the
// file holds the ten entries; a score too small for the table brings the game-over message alone.
TEST_F(GameFlowTest, GameEndOffersTheScoreToTheTable)
{
    setBoard({"11"});
    flow.pointerMove(cx(1), cy(20));
    front.calls.clear();
    click(1, 20);
    EXPECT_TRUE(flow.Game.GameOver);
    std::vector<std::string> said = front.said();
    const auto ask = std::find(said.begin(), said.end(), "ask 1");
    ASSERT_NE(ask, said.end());
    EXPECT_EQ(*(ask - 1), "cue");
    EXPECT_EQ(*(ask + 1), "cue");
    EXPECT_EQ(flow.Records[0].name(), "Маша");
    EXPECT_EQ(flow.Records[0].Points, 4);
    ASSERT_TRUE(files.bytesAt(places.records.path));
    EXPECT_EQ(files.bytesAt(places.records.path)->size(), 280u);

    // Now the table is full of 4s: another 4 goes nowhere.
    store::RecordTable full{};
    store::resetRecords(full);
    for (auto &record : full)
        record.Points = 4;
    files.put(places.records.path, store::serializeRecords(full));
    setBoard({"11"});
    flow.pointerMove(cx(1), cy(20));
    front.calls.clear();
    click(1, 20);
    EXPECT_EQ(front.said(), (std::vector<std::string>{"withdraw", "cue", "caption Гримзы 30x20 (Очки:4)",
                                                      "message Игра окончена..."}));
}

// A leader table that cannot be written shows the error, and the game stays over.
TEST_F(GameFlowTest, FailedLeaderWriteShowsTheError)
{
    files.replaceFails = "Disk full";
    setBoard({"11"});
    flow.pointerMove(cx(1), cy(20));
    click(1, 20);
    const std::vector<std::string> said = front.said();
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back().rfind("error ", 0), 0u) << said.back();
    EXPECT_NE(said.back().find("Disk full"), std::string::npos);
    EXPECT_TRUE(flow.Game.GameOver);
}

// The menu's commands: each window between two cues; new colours redraw the whole board; Exit
// asks the front end to close; a new game ends keyboard play and presents the new board.
TEST_F(GameFlowTest, CommandsOpenTheirWindowsBetweenCues)
{
    flow.command(flow::Command::Records);
    flow.command(flow::Command::About);
    flow.command(flow::Command::Colours);
    EXPECT_EQ(front.calls, (std::vector<std::string>{"cue", "table", "cue", "cue", "about", "cue", "cue",
                                                     "colours", "cue"}));
    front.calls.clear();
    front.coloursChange = true;
    front.presentedRects = 0;
    flow.command(flow::Command::Colours);
    EXPECT_EQ(front.calls, (std::vector<std::string>{"cue", "colours", "present", "cue"}));
    EXPECT_EQ(front.presentedRects, game::Cols * game::Rows);
    front.calls.clear();
    front.options[int(flow::Option::Sound)] = false;
    flow.command(flow::Command::About);
    flow.command(flow::Command::Exit);
    EXPECT_EQ(front.calls, (std::vector<std::string>{"about", "close"}));

    flow.act(flow::Action::Up);
    front.calls.clear();
    flow.command(flow::Command::NewGame);
    EXPECT_FALSE(flow.keyboardCell().inUse());
    EXPECT_EQ(front.said(), (std::vector<std::string>{"caption Гримзы 30x20 (Очки:0)"}));
    EXPECT_EQ(front.calls.back(), "present");
}

// The settings: read at the first show into the check marks and the colours, written at every
// close with the window's place; a failed write shows the error and keeps the window.
TEST(GameFlowSettings, ReadAtStartWrittenAtClose)
{
    storetest::MemoryFiles files;
    const store::FilePlaces places = store::FilePlaces::beside("/game");
    RecordingFront front;
    flow::GameFlow flow(front, files, places);
    EXPECT_FALSE(flow.load()); // no file: the menu as made
    EXPECT_TRUE(front.options[0] && !front.options[1] && front.options[2]);
    ASSERT_TRUE(flow.saveSettings(300, 200));
    const std::string written = *files.bytesAt(places.settings.path);
    EXPECT_NE(written.find("300"), std::string::npos);

    files.put(places.settings.path,
              storetest::cp1251("[Настройка]\r\nАнимация=0\r\nБлоки=1\r\nЗвук=0\r\n[Позиция]\r\nX=5\r\n"
                                "Y=6\r\n[Цвета]\r\nЦвет0=255\r\n"));
    flow::GameFlow again(front, files, places);
    const auto settings = again.load();
    ASSERT_TRUE(settings);
    EXPECT_FALSE(front.options[0]);
    EXPECT_TRUE(front.options[1]);
    EXPECT_FALSE(front.options[2]);
    EXPECT_EQ(settings->x, 5);
    EXPECT_EQ(settings->y, 6);
    EXPECT_EQ(again.Scheme.Colors[0], 255u);

    files.replaceFails = "Read-only file system";
    front.calls.clear();
    EXPECT_FALSE(again.saveSettings(1, 2));
    ASSERT_EQ(front.calls.size(), 1u);
    EXPECT_EQ(front.calls[0].rfind("error ", 0), 0u);
}

// The seed of a known game: decimal digits alone, within 32 bits; anything else leaves the clock.
TEST(GameFlowSeed, DigitsAloneMakeASeed)
{
    struct Case
    {
        const char *text;
        std::optional<uint32_t> seed;
    };
    const Case cases[] = {{"5", 5u},         {"0", 0u},        {"4294967295", 4294967295u},
                          {"4294967296", {}}, {"-5", {}},       {"+5", {}},
                          {" 5", {}},         {"5 ", {}},       {"5x", {}},
                          {"", {}},           {nullptr, {}},    {"99999999999999999999999", {}}};
    for (const Case &c : cases)
        EXPECT_EQ(flow::seedFrom(c.text), c.seed) << (c.text ? c.text : "(none)");
}

} // namespace

// New system colours under a board in play: every cell is drawn again, and the marked group stays
// pressed, where a redraw after the colour dialog draws all of it plain.
TEST_F(GameFlowTest, RedrawForNewSystemColoursKeepsTheMarkedGroupPressed)
{
    setBoard({"111", "2.."});
    const display::BoardImage plain = image;
    flow.pointerMove(cx(1), cy(19));
    const display::BoardImage pressed = image;
    ASSERT_NE(pressed, plain);
    front.calls.clear();
    flow.redrawBoardKeepingMarks();
    EXPECT_EQ(image, pressed);
    EXPECT_EQ(front.said(), std::vector<std::string>{});
    EXPECT_NE(std::find(front.calls.begin(), front.calls.end(), "present"), front.calls.end());
    flow.redrawBoard();
    EXPECT_EQ(image, plain);
}

// The game's flow: what the pointer, the keys and the menu do, in the order the rules ask.
#include "GameFlow.h"

#include "CellPainter.h"
#include "Texts.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace flow {

std::optional<uint32_t> seedFrom(const char *text)
{
    if (!text || !*text)
        return std::nullopt;
    uint64_t value = 0;
    for (const char *p = text; *p; ++p) {
        if (*p < '0' || *p > '9')
            return std::nullopt;
        value = value * 10 + uint64_t(*p - '0');
        if (value > UINT32_MAX)
            return std::nullopt;
    }
    return uint32_t(value);
}

int settleFrames(int frameRate)
{
    return std::max(1, frameRate / 3);
}

int movesPerFrame(int moves, int frameRate)
{
    const int frames = settleFrames(frameRate);
    return std::max(1, (moves + frames - 1) / frames);
}

GameFlow::GameFlow(FrontEnd &front, store::FilePlatform &files, store::FilePlaces places)
    : Game(static_cast<BoardView &>(*this)), m_front(front), m_files(files), m_places(std::move(places))
{ }

template<typename Handler> void GameFlow::guarded(Handler &&handler)
{
    // An error escaping one handler ends only that handler, and the player is shown it.
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception &error) {
        m_front.showError(error.what());
    }
}

std::optional<store::Settings> GameFlow::load()
{
    loadRecords();
    Scheme.DefaultColors();
    // Nothing read when no plain file stands there: the options, the place and the colours as made.
    std::optional<store::Settings> settings = store::loadSettings(m_files, m_places.settings, Scheme.Colors);
    if (settings) {
        m_front.setTicked(Option::Animation, settings->animation);
        m_front.setTicked(Option::Blocks, settings->blocks);
        m_front.setTicked(Option::Sound, settings->sound);
        Scheme.Colors = settings->colors;
        Scheme.updateLightColors();
    }
    return settings;
}

void GameFlow::start(std::optional<uint32_t> seed)
{
    if (seed)
        Game.seed(*seed);
    else
        Game.seedFromClock();
    Game.NewGameClick(game::StartedBy::Window);
}

bool GameFlow::saveSettings(int x, int y)
{
    try {
        store::Settings settings;
        settings.animation = m_front.ticked(Option::Animation);
        settings.blocks = m_front.ticked(Option::Blocks);
        settings.sound = m_front.ticked(Option::Sound);
        settings.x = x;
        settings.y = y;
        settings.colors = Scheme.Colors;
        // Lines the game does not use survive the rewrite; another copy closing at the same
        // moment writes before or after, never in between.
        store::saveSettings(m_files, m_places.settings, settings);
        return true;
    } catch (const std::exception &error) {
        // The window stays, with the game as it was; every later close tries the whole write again.
        m_front.showError(error.what());
        return false;
    }
}

void GameFlow::DrawCell(int col, int row, bool pressed)
{
    if (!m_pixels.pixels)
        return;
    const auto look = m_front.ticked(Option::Blocks) ? display::PressedLook::Block : display::PressedLook::Sunken;
    display::paintCell(m_pixels, Scheme, col, row, Game.Board(col, row), pressed, look);
    m_dirty.push_back(display::cellRect(col, row));
}

void GameFlow::present()
{
    // A paced settling: the moves that share a frame are drawn, then shown together, and the
    // next move waits until they have been on the display for a frame. The settling's own last
    // present, after its last move, only shows what is left.
    if (m_pacing.active && m_pacing.seen < m_pacing.moves) {
        ++m_pacing.seen;
        if (m_pacing.seen % m_pacing.perFrame != 0 && m_pacing.seen < m_pacing.moves)
            return;
        if (!m_dirty.empty()) {
            m_front.present(std::exchange(m_dirty, {}));
            m_front.waitForFrame();
        }
        return;
    }
    // Each present is on the screen before the next cell moves. Only what changed since the last
    // present is copied; the rest of the window already shows it.
    if (m_dirty.empty())
        return;
    const std::vector<display::Rect> dirty = std::exchange(m_dirty, {});
    m_front.present(dirty);
}

void GameFlow::setCaption(const std::string &text)
{
    m_front.setCaption(text);
}

bool GameFlow::animates() const
{
    return m_front.ticked(Option::Animation);
}

void GameFlow::redrawBoard()
{
    for (int col = 1; col <= game::Cols; ++col)
        for (int row = 1; row <= game::Rows; ++row)
            DrawCell(col, row, false);
    // Shown at once, so no part of the window keeps the old look until the next hover.
    present();
    m_front.boardChanged();
}

void GameFlow::redrawBoardKeepingMarks()
{
    const bool marked = Game.GroupSize > 1 && Game.SelColor != 0;
    for (int col = 1; col <= game::Cols; ++col)
        for (int row = 1; row <= game::Rows; ++row)
            DrawCell(col, row, marked && Game.Marks(col, row) == 1);
    // Shown at once, so no part of the window keeps the old look until the next hover.
    present();
    m_front.boardChanged();
}

void GameFlow::cue()
{
    if (m_front.ticked(Option::Sound))
        m_front.playCue();
}

void GameFlow::setHint(const std::string &text, const display::Rect &spot, HintSpot where)
{
    // Every new text is shown afresh where the pointer or the keyboard is now, with its full time,
    // even when it reads as the last one did: it belongs to another group.
    m_hint = text;
    if (text.empty())
        m_front.withdrawHint();
    else
        m_front.showHint(text, where, spot);
}

void GameFlow::hoverCell(int col, int row, const display::Rect &spot, HintSpot where)
{
    switch (Game.hoverCell(col, row)) {
    case game::Hover::Unchanged:
        break;
    case game::Hover::Cleared:
        setHint({}, spot, where);
        break;
    case game::Hover::Searched:
        if (Game.GroupSize > 1 && Game.SelColor != 0)
            setHint(std::to_string(Game.GroupSize * Game.GroupSize), spot, where);
        else
            setHint({}, spot, where);
        break;
    }
}

void GameFlow::pointerMove(int x, int y)
{
    const auto cell = display::cellAt(x, y);
    if (!cell)
        return;
    endKeyboardUse();
    hoverCell(cell->col, cell->row, {x, y, 1, 1}, HintSpot::Pointer);
}

void GameFlow::pointerPress(Button button, int x, int y)
{
    // A press with no pointer move since keyboard play (a tap on a touchpad) would otherwise play
    // the keyboard's group wherever it was pressed: the pointer takes over here first.
    if (button == Button::Left && m_keys.inUse())
        pointerMove(x, y);
    // As with any tooltip, a press puts it away; its text stays.
    m_front.withdrawHint();
    if (button != Button::Left)
        return;
    if (const auto cell = display::cellAt(x, y)) {
        Game.DownCol = static_cast<uint8_t>(cell->col);
        Game.DownRow = static_cast<uint8_t>(cell->row);
    }
}

void GameFlow::pointerTap(int x, int y)
{
    const auto cell = display::cellAt(x, y);
    if (cell && Game.GroupSize > 1 && Game.Marks(cell->col, cell->row) != 0) {
        pointerPress(Button::Left, x, y);
        pointerRelease(Button::Left, x, y);
    } else {
        pointerMove(x, y);
    }
}

void GameFlow::pointerRelease(Button button, int x, int y)
{
    if (button != Button::Left || !Game.canPlay() || !display::inCellSquare(Game.DownCol, Game.DownRow, x, y))
        return;
    playMarkedGroup();
}

void GameFlow::playMarkedGroup()
{
    guarded([&] {
        cue();
        if (animates()) {
            // The settling that follows, counted on the board as the removal leaves it.
            game::Grid after = Game.Board;
            for (int col = 1; col <= game::Cols; ++col)
                for (int row = 1; row <= game::Rows; ++row)
                    if (Game.Marks(col, row) == 1)
                        after(col, row) = 0;
            const int moves = game::settleMoveCount(after);
            m_pacing = {true, moves, movesPerFrame(moves, m_front.frameRate()), 0};
        }
        const bool over = [&] {
            const struct EndPacing
            {
                Pacing &pacing;
                ~EndPacing() { pacing.active = false; }
            } end{m_pacing};
            return Game.PlayMove();
        }();
        m_front.boardChanged();
        if (over)
            addRecord();
    });
}

void GameFlow::act(Action action)
{
    switch (action) {
    case Action::Left:
        moveKeyboardCell(game::Arrow::Left);
        break;
    case Action::Right:
        moveKeyboardCell(game::Arrow::Right);
        break;
    case Action::Up:
        moveKeyboardCell(game::Arrow::Up);
        break;
    case Action::Down:
        moveKeyboardCell(game::Arrow::Down);
        break;
    case Action::Play:
        playFromKeyboard();
        break;
    }
}

void GameFlow::moveKeyboardCell(game::Arrow arrow)
{
    const bool wasInUse = m_keys.inUse();
    const game::Cell from = m_keys.cell();
    if (!m_keys.arrow(arrow, m_front.cellUnderPointer()))
        return; // pushed against an edge: the cell stays, and so does everything else
    if (wasInUse)
        m_dirty.push_back(display::cellRect(from.col, from.row));
    keyboardArrived();
}

void GameFlow::keyboardArrived()
{
    // The keyboard's cell has arrived where it now is: the pointer-move rules there, and its mark.
    const game::Cell cell = m_keys.cell();
    const display::Rect rect = display::cellRect(cell.col, cell.row);
    m_dirty.push_back(rect);
    hoverCell(cell.col, cell.row, rect, HintSpot::Cell);
    present(); // the mark, when the rules themselves had nothing to show
    m_front.keyboardFocusChanged();
}

void GameFlow::playFromKeyboard()
{
    if (!m_keys.inUse())
        return;
    // What a left press and release on the keyboard's cell would do.
    const game::Cell cell = m_keys.cell();
    m_front.withdrawHint();
    Game.DownCol = static_cast<uint8_t>(cell.col);
    Game.DownRow = static_cast<uint8_t>(cell.row);
    if (!Game.canPlay())
        return;
    const int32_t before = Game.Score;
    playMarkedGroup();
    // The group that settled under the cell is found at once, so play goes on without an arrow.
    // A window shown at the game's end has ended keyboard use, and then there is none to find.
    if (m_keys.inUse()) {
        keyboardArrived();
        m_front.keyboardMovePlayed(Game.Score - before);
    }
}

void GameFlow::endKeyboardUse()
{
    if (!m_keys.inUse())
        return;
    const game::Cell cell = m_keys.cell();
    m_keys.endUse();
    m_dirty.push_back(display::cellRect(cell.col, cell.row));
    present();
    m_front.keyboardFocusChanged();
}

void GameFlow::command(Command command)
{
    switch (command) {
    case Command::NewGame:
        newGame();
        break;
    case Command::Records:
        showRecords();
        break;
    case Command::Exit:
        m_front.closeWindow();
        break;
    case Command::Colours:
        showColours();
        break;
    case Command::About:
        showAbout();
        break;
    }
}

void GameFlow::newGame()
{
    endKeyboardUse();
    guarded([&] { Game.NewGameClick(game::StartedBy::Player); });
    m_front.boardChanged();
}

void GameFlow::loadRecords()
{
    store::readRecords(m_files, m_places.records, m_unsaved, Records);
}

void GameFlow::addRecord()
{
    loadRecords();
    const int row = store::entryRow(Records, Game.Score);
    if (row == 0) {
        m_front.showMessage(game::texts::GameOver);
        return;
    }
    store::insertScore(Records, row, Game.Score);
    cue();
    const std::string typed = m_front.askName(row);
    cue();
    // The file is read again under the lock and the row worked out on what it holds now; a score
    // that another copy has pushed out meanwhile is not written. A failure reaches the error box.
    store::addRecordToFile(m_files, m_places.records, m_unsaved, Records, Game.Score, store::cleanName(typed));
}

void GameFlow::showRecords()
{
    guarded([&] {
        loadRecords();
        cue();
        m_front.showTable();
        cue();
    });
}

void GameFlow::showColours()
{
    guarded([&] {
        cue();
        if (m_front.showColours())
            redrawBoard();
        cue();
    });
}

void GameFlow::showAbout()
{
    guarded([&] {
        cue();
        m_front.showAbout();
        cue();
    });
}

} // namespace flow

// The game's flow between the rules and a front end: the pointer and keyboard play, the menu's
// commands, the start and the close, and the leader table's part in them. A front end hands it
// its platform's input and does what it is told through FrontEnd.
#pragma once

#include "BoardView.h"
#include "ColorScheme.h"
#include "FilePlaces.h"
#include "FilePlatform.h"
#include "FrontEnd.h"
#include "Game.h"
#include "KeyboardCell.h"
#include "Pixels.h"
#include "Records.h"
#include "Settings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace flow {

enum class Button { Left, Other };
// The keys of the board as the game's actions: the arrows move the keyboard's cell, Play plays
// its group (Return, keypad Enter, Space).
enum class Action { Left, Right, Up, Down, Play };
enum class Command { NewGame, Records, Exit, Colours, About };

// The seed of a known game from its text (GRIMZY_SEED): decimal digits alone, up to 2^32 − 1;
// anything else is no seed, and the clock seeds.
std::optional<uint32_t> seedFrom(const char *text);

// The settling seen: a settling of `moves` single cell moves, shown with smooth animation on a
// display of `frameRate` frames a second, shows this many moves in each frame (the last frame
// may show fewer): one a frame while the settling fits in about a third of a second, more when
// it would take longer. Every move is drawn, in order; each frame stays at least one frame.
int movesPerFrame(int moves, int frameRate);
// The most frames a settling shows on a display of `frameRate` frames a second.
int settleFrames(int frameRate);

class GameFlow final : private BoardView
{
public:
    // `files` reads and writes the two files at `places`; both must outlive the flow.
    GameFlow(FrontEnd &front, store::FilePlatform &files, store::FilePlaces places);

    game::Game Game;
    display::ColorScheme Scheme;
    store::RecordTable Records{};

    const store::FilePlaces &places() const { return m_places; }
    const game::KeyboardCell &keyboardCell() const { return m_keys; }
    // The tooltip's text, as the last pointer or keyboard move left it; empty for none.
    const std::string &hint() const { return m_hint; }

    // The pixels the cells are drawn into, shown by the front end; kept until replaced.
    void setImage(const display::PixelView &pixels) { m_pixels = pixels; }

    // The first show, before the window is seen: the leader table, the default colours, then the
    // settings file if there is one (the options ticked, the colours taken). The settings read,
    // for the window's place.
    std::optional<store::Settings> load();
    // Then: the first game, drawn but not presented; the window's first paint shows it.
    void start(std::optional<uint32_t> seed);
    // Every close: writes the settings with the window's outer top-left corner at (x, y). False,
    // after the error box, when the write failed and the window must stay.
    bool saveSettings(int x, int y);

    // Pointer positions are board pixels.
    void pointerMove(int x, int y);
    void pointerPress(Button button, int x, int y);
    void pointerRelease(Button button, int x, int y);
    // A finger has no hover: a tap shows the group under it pressed with its value, as the
    // pointer's arrival does, and a second tap on the group shown pressed plays it.
    void pointerTap(int x, int y);
    void act(Action action);
    void command(Command command);

    // Keyboard play stops until the next arrow key, and its mark goes at once (a window opened
    // over the game, or the pointer took over).
    void endKeyboardUse();
    // Draws all 600 cells plain from the board values and presents them.
    void redrawBoard();
    // The same, with a marked group of two or more still drawn pressed: the system's colours
    // changed under a board in play.
    void redrawBoardKeepingMarks();
    // Reads the leader table again: other copies of the game may have written it.
    void loadRecords();

private:
    // BoardView
    void DrawCell(int col, int row, bool pressed) override;
    void present() override;
    void setCaption(const std::string &text) override;
    bool animates() const override;

    template<typename Handler> void guarded(Handler &&handler);
    void cue();
    void hoverCell(int col, int row, const display::Rect &spot, HintSpot where);
    void setHint(const std::string &text, const display::Rect &spot, HintSpot where);
    void playMarkedGroup();
    void moveKeyboardCell(game::Arrow arrow);
    void keyboardArrived();
    void playFromKeyboard();
    void newGame();
    void addRecord();
    void showRecords();
    void showColours();
    void showAbout();

    FrontEnd &m_front;
    store::FilePlatform &m_files;
    store::FilePlaces m_places;
    store::UnsavedRecords m_unsaved; // scores this copy put in Records whose write failed
    display::PixelView m_pixels;
    std::vector<display::Rect> m_dirty; // drawn, or the keyboard's mark moved, since the last present
    game::KeyboardCell m_keys;
    std::string m_hint;

    // The settling under way with smooth animation, paced to the display.
    struct Pacing
    {
        bool active = false;
        int moves = 0;    // the cell moves of this settling
        int perFrame = 1; // moves shown together in one frame
        int seen = 0;     // moves drawn so far
    };
    Pacing m_pacing;
};

} // namespace flow

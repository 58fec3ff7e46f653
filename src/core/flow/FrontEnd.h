// What a front end does for the game's flow: the one interface each platform implements. The flow
// decides every rule; the front end draws, shows its windows and calls its platform.
#pragma once

#include "Geometry.h"
#include "KeyboardCell.h"

#include <optional>
#include <string>
#include <vector>

namespace flow {

// The three options of the menu; their check marks are the options themselves.
enum class Option { Animation, Blocks, Sound };

// Where a tooltip stands: beside the pointer, or below a whole cell the keyboard points at.
enum class HintSpot { Pointer, Cell };

class FrontEnd
{
public:
    virtual ~FrontEnd() = default;

    // Copies `areas` (board pixels) of the board image to the screen, with the keyboard's mark
    // over its cell; on the screen before it returns.
    virtual void present(const std::vector<display::Rect> &areas) = 0;
    // The window's caption; UTF-8, as all texts here.
    virtual void setCaption(const std::string &text) = 0;
    // Shows `text` afresh as the tooltip, for its full time: beside `spot` (board pixels) for the
    // pointer, below it for the keyboard's cell.
    virtual void showHint(const std::string &text, HintSpot where, const display::Rect &spot) = 0;
    // Puts a showing tooltip away.
    virtual void withdrawHint() = 0;
    // The click sound, played now; the flow has already asked the sound option.
    virtual void playCue() = 0;

    virtual bool ticked(Option option) const = 0;
    virtual void setTicked(Option option, bool on) = 0;
    // The board cell under the pointer, when the pointer is over the board.
    virtual std::optional<game::Cell> cellUnderPointer() const = 0;

    // Modal windows: each returns once the player has closed it.
    // The leader window with its name box over `row` (1..10); the name as typed.
    virtual std::string askName(int row) = 0;
    // The leader window without the name box.
    virtual void showTable() = 0;
    // The colour dialog over the flow's colour scheme; true when it changed the scheme.
    virtual bool showColours() = 0;
    virtual void showAbout() = 0;
    // A box with the game's title: a message of the game's own, or an error with its icon.
    virtual void showMessage(const std::string &text) = 0;
    virtual void showError(const std::string &text) = 0;
    // The player asked to leave: the front end closes its window, which asks saveSettings().
    virtual void closeWindow() = 0;

    // The settling paced to the display: how many frames it shows a second, and a wait that
    // returns once what was presented last has been on the display for a whole frame. Player
    // input waits meanwhile. Without a display, no waiting at all.
    virtual int frameRate() const { return 60; }
    virtual void waitForFrame() { }

    // For assistive technology, where the platform tells it; nothing by default.
    // Cubes changed on the board (a move, a new game, new colours).
    virtual void boardChanged() { }
    // The keyboard's cell moved, or keyboard play ended.
    virtual void keyboardFocusChanged() { }
    // A move played from the keyboard earned `points`; the keyboard's cell still stands.
    virtual void keyboardMovePlayed(int points) { (void)points; }
};

} // namespace flow

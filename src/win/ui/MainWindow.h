// The main window: menu, board image, pointer and keyboard play, and the commands that open the
// other windows.
#pragma once

#include "BoardAccess.h"
#include "BoardView.h"
#include "ClickSound.h"
#include "ColorScheme.h"
#include "Game.h"
#include "Geometry.h"
#include "FilePlaces.h"
#include "KeyboardCell.h"
#include "Pixels.h"
#include "Records.h"
#include "Settings.h"
#include "WinFiles.h"
#include "Window.h"

#include <commctrl.h>

#include <memory>
#include <optional>
#include <string>

class TRecFrm;

class TMainFrm final : public win::Window, private BoardView, private winaccess::BoardAdapter
{
public:
    // The window's class; once per process, before the first window.
    static bool registerClass(HINSTANCE instance);

    // `exeDir` is the executable's folder: the click that ships with the game lies there.
    // `places` says where the settings and the leader table are read and written.
    TMainFrm(std::wstring exeDir, store::FilePlaces places);
    ~TMainFrm() override;

    // Makes the window, still hidden, and the leader window beside it.
    bool create();
    // Shows the window for the first time: FormShow, then the window on the screen.
    void show(int showCommand);
    // F5 and Esc, for the message loop.
    HACCEL accelerators() const { return m_accelerators; }

    game::Game Game;
    display::ColorScheme Scheme;
    store::RecordTable Records{};
    std::filesystem::path IniName; // the settings file written at close
    std::filesystem::path RecName; // the leader-table file written when a score enters
    std::unique_ptr<TRecFrm> RecFrm;

    // Handlers; pointer positions are pixels of the board image.
    void FormShow();
    void FormPaint(HDC dc, const RECT &deviceArea); // the part of the client area to repaint
    void FormMouseMove(int x, int y);
    void FormMouseDown(int x, int y); // the left button
    void FormMouseUp(int x, int y);
    bool FormKeyDown(WPARAM key); // the arrow keys, Return and Space; false for any other key
    void ExitMIClick();
    void NewGameClick();
    bool FormClose(); // false keeps the window open
    void AboutMIClick();
    void ColoMIClick();
    void RecordsMIClick();
    void LoadRecords();
    void AddRecord();

    // The menu's commands; the three options' check marks are the options themselves.
    enum Command : UINT {
        NewGameMIId = 100,
        RecordsMIId,
        ExitMIId,
        AnimMIId,
        KonturMIId,
        SoundMIId,
        ColoMIId,
        AboutMIId,
    };
    bool isTicked(UINT item) const;

private:
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override;

    // BoardView
    void DrawCell(int col, int row, bool pressed) override;
    void present() override;
    void setCaption(const std::string &text) override;
    bool animates() const override;

    // winaccess::BoardAdapter (MainWindowAccess.cpp)
    std::string cellName(int col, int row) const override;
    std::optional<winaccess::CellPos> frameCell() const override;
    RECT cellOnScreen(int col, int row) const override;
    void playAtFrame() override;
    void tellMove(int earned); // after a move from the keyboard: its news

    enum class HintSpot { Pointer, Cell }; // beside the pointer, or below a whole cell

    HMENU buildMenu();
    void onCommand(UINT id);
    void onPointerMove(POINT client);
    void onDpiChanged(UINT dpi, const RECT &suggested);
    void useScale(UINT dpi);
    void resizeClient(int left, int top);
    void makeBoardBitmap();
    void redrawBoard();
    void blit(HDC dc, const display::Rect &board);
    void paintKeyMark(HDC dc);
    void cue();
    void hoverCell(int col, int row, HintSpot spot);
    void setHint(const std::wstring &text, HintSpot spot);
    void withdrawHint();
    void playMarkedGroup();
    void moveKeyboardCell(game::Arrow arrow);
    void playFromKeyboard();
    void keyboardArrived();
    void endKeyboardUse();
    void markDirty(const display::Rect &board);
    std::optional<game::Cell> cellUnderPointer() const;

    void readSettings();
    store::Settings currentSettings() const;

    std::wstring m_exeDir;
    win::ClickSound m_click;
    winfiles::WinFiles m_files;
    store::FilePlaces m_places;
    store::UnsavedRecords m_unsaved; // scores this copy put in Records whose write failed
    HMENU m_menu = nullptr;
    HACCEL m_accelerators = nullptr;
    HWND m_tooltip = nullptr;
    TOOLINFOW m_tool = {};
    std::wstring m_hint;
    HBITMAP m_bitmap = nullptr; // BoardBmp: a DIB section whose pixels the core draws into
    HDC m_bitmapDC = nullptr;
    display::PixelView m_pixels;
    display::Rect m_dirty; // board pixels drawn since the last present, or the mark moved
    int m_scale = 1;
    POINT m_framePos = {240, 110}; // the outer top-left corner, in device pixels
    std::optional<POINT> m_lastPointer; // screen position of the last pointer move
    bool m_trackingLeave = false;
    game::KeyboardCell m_keys;
    bool m_shown = false;
    winaccess::BoardAccess m_access{*this, game::Cols, game::Rows};
};

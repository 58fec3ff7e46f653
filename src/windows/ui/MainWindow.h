// The main window: menu, board image, pointer and keyboard play, and the commands that open the
// other windows.
#pragma once

#include "BoardAccess.h"
#include "ClickSound.h"
#include "ColorScheme.h"
#include "FrontEnd.h"
#include "Game.h"
#include "GameFlow.h"
#include "Geometry.h"
#include "FilePlaces.h"
#include "KeyboardCell.h"
#include "Pixels.h"
#include "Records.h"
#include "Settings.h"
#include "WinFiles.h"
#include "Window.h"

#include <commctrl.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TRecFrm;

class TMainFrm final : public win::Window, private flow::FrontEnd, private winaccess::BoardAdapter
{
public:
    // The window's class; once per process, before the first window.
    static bool registerClass(HINSTANCE instance);

    // `exeDir` is the executable's folder: the click that ships with the game lies there.
    // `places` says where the settings and the leader table are read and written.
    TMainFrm(std::wstring exeDir, store::FilePlaces places);
    ~TMainFrm() override;

    // Makes the window, still hidden.
    bool create();
    // Shows the window for the first time: FormShow, then the window on the screen.
    void show(int showCommand);
    // F5 and Esc, for the message loop.
    HACCEL accelerators() const { return m_accelerators; }

    // The game's flow; the window forwards its messages there and does what it is told.
    flow::GameFlow Flow;
    game::Game &Game;
    display::ColorScheme &Scheme;
    store::RecordTable &Records;
    store::FilePath IniName; // the settings file written at close
    store::FilePath RecName; // the leader-table file written when a score enters
    // Made for each showing and gone after it: a window only hidden stays on the X screen under
    // Wine 10, and each showing draws the table as it stands then.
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
    void paint(HDC dc, const RECT &dirty) override { FormPaint(dc, dirty); }
    bool accessibleObject(WPARAM wParam, LPARAM lParam, LRESULT *result) override
    {
        return m_access.getObject(m_hwnd, wParam, lParam, result);
    }

    // flow::FrontEnd
    void present(const std::vector<display::Rect> &areas) override;
    void setCaption(const std::string &text) override;
    void showHint(const std::string &text, flow::HintSpot where, const display::Rect &spot) override;
    void withdrawHint() override;
    void playCue() override;
    bool ticked(flow::Option option) const override;
    void setTicked(flow::Option option, bool on) override;
    std::optional<game::Cell> cellUnderPointer() const override;
    std::string askName(int row) override;
    void showTable() override;
    bool showColours() override;
    void showAbout() override;
    void showMessage(const std::string &text) override;
    void showError(const std::string &text) override;
    void closeWindow() override;
    int frameRate() const override;
    void waitForFrame() override;
    // What a screen reader is told (the flow's news of the board and the keyboard's cell)
    void boardChanged() override;
    void keyboardFocusChanged() override;
    void keyboardMovePlayed(int points) override;

    // winaccess::BoardAdapter (MainWindowAccess.cpp)
    std::string cellName(int col, int row) const override;
    std::optional<winaccess::CellPos> frameCell() const override;
    RECT cellOnScreen(int col, int row) const override;
    void playAtFrame() override;

    HMENU buildMenu();
    void onCommand(UINT id);
    void onPointerMove(POINT client);
    void onDpiChanged(UINT dpi, const RECT &suggested);
    void useScale(UINT dpi);
    void useIcons(UINT dpi);
    void resizeClient(int left, int top);
    void makeBoardBitmap();
    void blit(HDC dc, const display::Rect &board);
    void paintKeyMark(HDC dc);
    void showPendingHint();
    bool makeTooltip();
    TRecFrm &leaderWindow(); // made when it is asked for and not there
    static UINT optionItem(flow::Option option);

    // The outer top-left corner, frame included, in device pixels, for the settings file.
    POINT framePosition() const;

    std::wstring m_exeDir;
    win::ClickSound m_click;
    winfiles::WinFiles m_files;
    HMENU m_menu = nullptr;
    std::array<HICON, 2> m_icons{}; // the window's own: big, small
    HACCEL m_accelerators = nullptr;
    HWND m_tooltip = nullptr;
    TOOLINFOW m_tool = {};
    std::wstring m_hint;
    POINT m_hintAt = {}; // where the hint waiting for the board's frame goes, on the screen
    bool m_hintPending = false;
    HBITMAP m_bitmap = nullptr; // BoardBmp: a DIB section whose pixels the core draws into
    HDC m_bitmapDC = nullptr;
    display::PixelView m_pixels;
    int m_scale = 1;
    POINT m_framePos = {240, 110}; // the outer top-left corner, in device pixels
    std::optional<POINT> m_lastPointer; // screen position of the last pointer move
    bool m_trackingLeave = false;
    bool m_shown = false;
    winaccess::BoardAccess m_access{*this, game::Cols, game::Rows};
};

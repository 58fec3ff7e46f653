// The board as a screen reader reads it on Windows: an MSAA object for the board's client area,
// a table of 600 cells named as the core names them, and a status object for the move's news.
// Made on the first WM_GETOBJECT; until a client has asked, nothing is made and no event is sent.
// oleacc, ole32 and oleaut32 are loaded then too, so the game starts without them.
#pragma once

#include <windows.h>

struct IRawElementProviderSimple;

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace winaccess {

struct CellPos
{
    int col = 0; // 1..cols
    int row = 0; // 1..rows
    bool operator==(const CellPos &) const = default;
};

// What the board window tells about itself; cells are 1-based.
class BoardAdapter
{
public:
    virtual ~BoardAdapter() = default;
    virtual std::string cellName(int col, int row) const = 0; // UTF-8
    virtual std::optional<CellPos> frameCell() const = 0;     // the keyboard's frame, when shown
    virtual RECT cellOnScreen(int col, int row) const = 0;    // device pixels of the screen
    virtual void playAtFrame() = 0;                           // what Return does
};

// The board's cells as its accessible objects count them, row by row from 1 (the MSAA children's
// ids, the UI Automation cells' runtime ids), each where the board window draws it.
struct BoardCells
{
    BoardAdapter &adapter;
    int cols;
    int rows;
    int count() const { return cols * rows; }
    LONG idOf(CellPos cell) const { return (cell.row - 1) * cols + cell.col; }
    std::optional<CellPos> cellOf(long id) const;  // none off the board
    std::optional<CellPos> at(POINT screen) const; // the cell under a point of the screen
};

class BoardAccessible;
class BoardUia;

class BoardAccess
{
public:
    // The board of `cols` × `rows` cells drawn in `window`.
    BoardAccess(BoardAdapter &adapter, int cols, int rows);
    ~BoardAccess();
    BoardAccess(const BoardAccess &) = delete;
    BoardAccess &operator=(const BoardAccess &) = delete;

    // For WM_GETOBJECT: the answer, and true when it was ours to give.
    bool getObject(HWND window, WPARAM wParam, LPARAM lParam, LRESULT *result);
    // Whether a client has asked for the objects: until then nothing is worth telling.
    bool listening() const { return m_board != nullptr || m_uia != nullptr; }
    // The frame moved, went, or the board got the keyboard's focus (`anew`): the focus event for
    // the frame's cell, once for each cell it arrives at.
    void focusChanged(bool anew = false);
    // The cubes moved: a name change for each cell a client read whose name is another now.
    void boardChanged();
    // The news of a move, spoken through the status object (UTF-8).
    void tell(const std::string &news);
    // WM_DESTROY: clients holding the objects get RPC_E_DISCONNECTED from then on.
    void windowGone();
    // What a client's default action or Invoke asks for: Return on the frame's cell, played from
    // the message loop once the client has its answer (a move may end the game and open the
    // leader window, which a client's call must not wait for).
    void playSoon();

    // The status object's id, a custom object id of the board window.
    static constexpr LONG StatusObjectId = 1;
    // The UI Automation provider of the board in `window`, made when there is none yet: what
    // WM_GETOBJECT gives a UI Automation client, for tests in the same process. The caller's
    // reference; null when uiautomationcore.dll is missing.
    IRawElementProviderSimple *uiaRoot(HWND window);

private:
    static constexpr UINT_PTR PlayTimer = 0x6A12;
    static constexpr wchar_t PropName[] = L"GrimzyBoardAccess";
    static void CALLBACK playNow(HWND window, UINT, UINT_PTR timer, DWORD);
    BoardUia &uiaProvider(HWND window); // made on the first request

    BoardCells m_cells;
    HWND m_window = nullptr;
    BoardAccessible *m_board = nullptr;  // made on the first request
    BoardAccessible *m_status = nullptr; // the status line, made with it
    std::optional<CellPos> m_focusTold;
    std::vector<std::wstring> m_told; // names as last read or told, by child id - 1
    std::wstring m_news;
    std::unique_ptr<BoardUia> m_uia; // made on the first UI Automation request
    HWND m_uiaWindow = nullptr;

    friend class BoardAccessible;
};

} // namespace winaccess

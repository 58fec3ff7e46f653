// The board as a UI Automation provider: a data grid (Grid and Table patterns) whose cells are
// data items (GridItem, TableItem, Invoke = Return), keyboard focus on the frame's cell. Made on
// the first WM_GETOBJECT for UiaRootObjectId; uiautomationcore.dll is loaded then.
#pragma once

#include "BoardAccess.h"

#include <functional>
#include <string>

struct IRawElementProviderSimple;

namespace winaccess {

class UiaElement;
class UiaRoot;

class BoardUia
{
public:
    // `play`: what Invoke on the frame's cell asks for.
    BoardUia(const BoardCells &cells, std::function<void()> play) : m_cells(cells), m_play(std::move(play)) { }
    ~BoardUia() { windowGone(); }
    BoardUia(const BoardUia &) = delete;
    BoardUia &operator=(const BoardUia &) = delete;

    bool getObject(HWND window, WPARAM wParam, LPARAM lParam, LRESULT *result);
    // The provider of the board in `window`, made when there is none yet; the caller's reference.
    IRawElementProviderSimple *root(HWND window);
    bool made() const { return m_root != nullptr; }
    void focusChanged();
    // True when the news went out as a notification, which older systems and Wine lack.
    bool tell(const std::wstring &news);
    void windowGone();

private:
    BoardCells m_cells;
    std::function<void()> m_play;
    HWND m_window = nullptr;
    UiaRoot *m_root = nullptr;

    friend class UiaElement;
    friend class UiaRoot;
    friend class UiaCell;
};

} // namespace winaccess

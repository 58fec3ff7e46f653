// The main window's part in the two files and the leader table: the window's place for the
// settings written at every close, and the leader window the flow opens.
#include "MainWindow.h"

#include "LeaderWindow.h"

POINT TMainFrm::framePosition() const
{
    // The outer top-left corner, frame included, in device pixels; where it was made while the
    // window is minimised, since a minimised window stands nowhere a player would put it.
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof(placement);
    RECT outer;
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    if (IsIconic(m_hwnd) && GetWindowPlacement(m_hwnd, &placement)
        && GetMonitorInfoW(MonitorFromWindow(m_hwnd, MONITOR_DEFAULTTONEAREST), &monitor)) {
        // The place it had is in workspace coordinates, measured from the corner of its monitor's
        // work area: a task bar at the top or on the left moves that corner off the screen's.
        outer = placement.rcNormalPosition;
        OffsetRect(&outer, monitor.rcWork.left - monitor.rcMonitor.left, monitor.rcWork.top - monitor.rcMonitor.top);
    } else {
        GetWindowRect(m_hwnd, &outer);
    }
    return {outer.left, outer.top};
}

bool TMainFrm::FormClose()
{
    // A failed write shows its error, and the window stays with the game as it was; every later
    // close tries the whole write again.
    const POINT at = framePosition();
    return Flow.saveSettings(at.x, at.y);
}

std::string TMainFrm::askName(int row)
{
    TRecFrm &leaders = leaderWindow();
    leaders.placeNameBox(row);
    leaders.showModal(m_hwnd);
    std::string typed = leaders.typedName();
    RecFrm.reset();
    return typed;
}

void TMainFrm::showTable()
{
    TRecFrm &leaders = leaderWindow();
    leaders.hideNameBox();
    leaders.showModal(m_hwnd);
    RecFrm.reset();
}

void TMainFrm::RecordsMIClick()
{
    Flow.command(flow::Command::Records);
}

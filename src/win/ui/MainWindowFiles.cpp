// The main window's part in the two files: the settings read at the first show and written at
// every close, the leader table read whenever it counts and written when a score enters it.
#include "MainWindow.h"

#include "LeaderWindow.h"
#include "MessageBoxes.h"
#include "Texts.h"

void TMainFrm::readSettings()
{
    // Nothing read when no plain file stands there: the options, the place and the colours as made.
    const std::optional<store::Settings> settings = store::loadSettings(m_files, m_places.settings, Scheme.Colors);
    if (!settings)
        return;
    CheckMenuItem(m_menu, AnimMIId, MF_BYCOMMAND | (settings->animation ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(m_menu, KonturMIId, MF_BYCOMMAND | (settings->blocks ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(m_menu, SoundMIId, MF_BYCOMMAND | (settings->sound ? MF_CHECKED : MF_UNCHECKED));
    m_framePos = {settings->x, settings->y};
    Scheme.Colors = settings->colors;
    Scheme.updateLightColors();
}

store::Settings TMainFrm::currentSettings() const
{
    store::Settings settings;
    settings.animation = isTicked(AnimMIId);
    settings.blocks = isTicked(KonturMIId);
    settings.sound = isTicked(SoundMIId);
    // The outer top-left corner, frame included, in device pixels; where it was made while the
    // window is minimised, since a minimised window stands nowhere a player would put it.
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof(placement);
    RECT outer;
    if (IsIconic(m_hwnd) && GetWindowPlacement(m_hwnd, &placement))
        outer = placement.rcNormalPosition;
    else
        GetWindowRect(m_hwnd, &outer);
    settings.x = outer.left;
    settings.y = outer.top;
    settings.colors = Scheme.Colors;
    return settings;
}

bool TMainFrm::FormClose()
{
    try {
        // Lines the game does not use survive the rewrite; another copy closing at the same
        // moment writes before or after, never in between.
        store::saveSettings(m_files, m_places.settings, currentSettings());
        return true;
    } catch (const std::exception &error) {
        // The window stays, with the game as it was; every later close tries the whole write again.
        win::showErrorBox(m_hwnd, error.what());
        return false;
    }
}

void TMainFrm::LoadRecords()
{
    // Other copies of the game may write the table at any time: it is read whenever it counts.
    store::readRecords(m_files, m_places.records, m_unsaved, Records);
}

void TMainFrm::AddRecord()
{
    LoadRecords();
    const int row = store::entryRow(Records, Game.Score);
    if (row == 0) {
        win::showMessage(m_hwnd, texts::GameOver);
        return;
    }
    store::insertScore(Records, row, Game.Score);
    TRecFrm &leaders = leaderWindow();
    leaders.placeNameBox(row);
    cue();
    leaders.showModal(m_hwnd);
    cue();
    // The file is read again under the lock and the row worked out on what it holds now; a score
    // that another copy has pushed out meanwhile is not written. A failure reaches the error box.
    store::addRecordToFile(m_files, m_places.records, m_unsaved, Records, Game.Score,
                           store::cleanName(leaders.typedName()));
    InvalidateRect(leaders.hwnd(), nullptr, TRUE);
}

void TMainFrm::RecordsMIClick()
{
    win::guarded(m_hwnd, [&] {
        LoadRecords();
        TRecFrm &leaders = leaderWindow();
        leaders.hideNameBox();
        cue();
        leaders.showModal(m_hwnd);
        cue();
    });
}

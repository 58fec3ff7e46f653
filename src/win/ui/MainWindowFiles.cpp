// The main window's part in the two files: the settings at close, the leader table at a game's
// end and from the menu. Until the core's store is built for Windows the game keeps neither: a
// finished game says it is over, and a close writes nothing.
#include "MainWindow.h"

#include "MessageBoxes.h"
#include "Texts.h"

void TMainFrm::RecordsMIClick() { }

void TMainFrm::LoadRecords() { }

void TMainFrm::AddRecord()
{
    win::showMessage(m_hwnd, texts::GameOver);
}

bool TMainFrm::FormClose()
{
    return true;
}

// Where the running game and its files are.
#pragma once

#include "FilePlaces.h"

#include <string>

namespace winfiles {

// The folder grimzy.exe runs from, without a trailing separator.
std::wstring executableFolder();

// Whether a file can be made in `folder` now: tried with a file that goes again at once.
bool mayWrite(const std::wstring &folder);

// Installed when the installer's uninstall.exe stands beside the game, portable otherwise.
store::Layout layoutOf(const std::wstring &exeDir);

// The facts the choice rests on: the executable's folder, whether the game is installed and
// whether it may write there, and the player's folder %APPDATA%\Grimzy for both files otherwise.
store::PlaceFacts placeFacts(const std::wstring &exeDir);

inline store::FilePlaces filePlaces()
{
    return store::choosePlaces(placeFacts(executableFolder()));
}

} // namespace winfiles

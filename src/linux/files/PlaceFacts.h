// The facts the store chooses the files' places from, as this process finds them on Linux: the
// layout, whether it may write beside its executable, and the player's freedesktop folders.
#pragma once

#include "FilePlaces.h"

#include <QString>

namespace files {

// System when <exeDir>/../share/games/grimzy is a folder (the game in <root>/games/grimzy), so an
// unpacked package counts as installed under any root.
store::Layout layoutOf(const QString &exeDir);

// The layout, whether this process may write to `exeDir`, and the player's folders as the
// freedesktop variables (or their defaults) give them: $XDG_CONFIG_HOME/grimzy for the settings,
// $XDG_DATA_HOME/grimzy for the table.
store::PlaceFacts placeFacts(const QString &exeDir);

inline store::FilePlaces filePlaces(const QString &exeDir)
{
    return store::choosePlaces(placeFacts(exeDir));
}

} // namespace files

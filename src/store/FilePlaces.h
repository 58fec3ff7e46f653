// Where the settings file and the leader table are read and written: beside the executable, or in
// the player's own folders when the game may not write there.
#pragma once

#include <QString>

namespace store {

enum class Layout {
    Portable, // everything beside the executable: a build tree, a folder in a home, a USB stick
    System, // installed for everyone: <root>/games/grimzy, with <root>/share/games/grimzy beside it
};

// System when <exeDir>/../share/games/grimzy is a folder, so an unpacked package counts as
// installed under any root.
Layout layoutOf(const QString &exeDir);

// One of the two files.
struct FilePlace
{
    QString path; // the file the game writes, and reads once it exists
    QString fallback; // read while `path` does not exist yet; empty when there is none

    // `path` when anything stands there (a folder of that name is then no file: the defaults),
    // else the fallback when it exists, else `path`.
    QString readPath() const;
    bool operator==(const FilePlace &) const = default;
};

struct FilePlaces
{
    FilePlace settings; // "Grimzy.ini"
    FilePlace records; // "Record.dat"

    // Both files in `folder`, read and written there.
    static FilePlaces beside(const QString &folder);
    bool operator==(const FilePlaces &) const = default;
};

// What the choice depends on, so that it can be tested without the file system.
struct PlaceFacts
{
    QString exeDir;
    Layout layout = Layout::Portable;
    bool exeDirWritable = false;
    QString configDir; // the player's folder for the settings: $XDG_CONFIG_HOME/grimzy
    QString dataDir; // the player's folder for the table: $XDG_DATA_HOME/grimzy
};

// Beside the executable when the game is portable and its folder writable; otherwise the player's
// own files, read from beside the executable while they do not exist (an administrator's defaults).
// An installed game never writes beside its executable, not even for root.
FilePlaces choosePlaces(const PlaceFacts &facts);

// The facts as this process finds them: the layout, whether it may write to `exeDir`, and the
// player's folders as the freedesktop variables (or their defaults) give them.
PlaceFacts placeFacts(const QString &exeDir);

inline FilePlaces filePlaces(const QString &exeDir)
{
    return choosePlaces(placeFacts(exeDir));
}

} // namespace store

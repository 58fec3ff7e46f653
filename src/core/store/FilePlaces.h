// Where the settings file and the leader table are read and written: beside the executable, or in
// the player's own folders when the game may not write there. Each platform gathers the facts.
#pragma once

#include "FilePlatform.h"

#include "FilePath.h"

namespace store {

enum class Layout {
    Portable, // everything beside the executable: a build tree, a folder in a home, a USB stick
    System, // installed for everyone, as a package installs it
};

// One of the two files.
struct FilePlace
{
    FilePath path; // the file the game writes, and reads once it exists
    FilePath fallback; // read while `path` does not exist yet; empty when there is none

    // `path` when anything stands there (a folder of that name is then no file: the defaults),
    // else the fallback when it exists, else `path`.
    FilePath readPath(const FilePlatform &files) const;
    bool operator==(const FilePlace &) const = default;
};

struct FilePlaces
{
    FilePlace settings; // "Grimzy.ini"
    FilePlace records; // "Record.dat"

    // Both files in `folder`, read and written there.
    static FilePlaces beside(const FilePath &folder);
    bool operator==(const FilePlaces &) const = default;
};

// What the choice depends on, so that it can be made, and tested, without the file system.
struct PlaceFacts
{
    FilePath exeDir; // absolute
    Layout layout = Layout::Portable;
    bool exeDirWritable = false;
    FilePath configDir; // the player's folder for the settings
    FilePath dataDir; // the player's folder for the table
};

// Beside the executable when the game is portable and its folder writable; otherwise the player's
// own files, read from beside the executable while they do not exist (an administrator's defaults).
// An installed game never writes beside its executable, not even for an administrator.
FilePlaces choosePlaces(const PlaceFacts &facts);

} // namespace store

// Where the settings file and the leader table are read and written: beside the executable, or in
// the player's own folders when the game may not write there. Each platform gathers the facts.
#pragma once

#include "FilePlatform.h"

#include <filesystem>

namespace store {

enum class Layout {
    Portable, // everything beside the executable: a build tree, a folder in a home, a USB stick
    System, // installed for everyone, as a package installs it
};

// One of the two files.
struct FilePlace
{
    std::filesystem::path path; // the file the game writes, and reads once it exists
    std::filesystem::path fallback; // read while `path` does not exist yet; empty when there is none

    // `path` when anything stands there (a folder of that name is then no file: the defaults),
    // else the fallback when it exists, else `path`.
    std::filesystem::path readPath(const FilePlatform &files) const;
    bool operator==(const FilePlace &) const = default;
};

struct FilePlaces
{
    FilePlace settings; // "Grimzy.ini"
    FilePlace records; // "Record.dat"

    // Both files in `folder`, read and written there.
    static FilePlaces beside(const std::filesystem::path &folder);
    bool operator==(const FilePlaces &) const = default;
};

// What the choice depends on, so that it can be made, and tested, without the file system.
struct PlaceFacts
{
    std::filesystem::path exeDir; // absolute
    Layout layout = Layout::Portable;
    bool exeDirWritable = false;
    std::filesystem::path configDir; // the player's folder for the settings
    std::filesystem::path dataDir; // the player's folder for the table
};

// Beside the executable when the game is portable and its folder writable; otherwise the player's
// own files, read from beside the executable while they do not exist (an administrator's defaults).
// An installed game never writes beside its executable, not even for an administrator.
FilePlaces choosePlaces(const PlaceFacts &facts);

} // namespace store

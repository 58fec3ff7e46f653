// The options, window position and colours that outlive a run, and their keys in the settings file.
#pragma once

#include "FilePlaces.h"
#include "FilePlatform.h"
#include "IniFile.h"

#include <array>
#include <cstdint>
#include <optional>

namespace store {

struct Settings
{
    bool animation = true; // "Плавная анимация"
    bool blocks = false; // "Отображать как блоки"
    bool sound = true; // "Звук"
    int32_t x = 240;
    int32_t y = 110;
    std::array<uint32_t, 6> colors{}; // background, then cube colours 1..5
    bool operator==(const Settings &) const = default;
};

// Reads every key with its own fallback: options ticked, position 0, each colour from `colors`.
Settings readSettings(const IniDocument &document, const std::array<uint32_t, 6> &colors);
// Writes the eleven keys in their fixed order into the document.
void writeSettings(IniDocument &document, const Settings &settings);

// The settings in the file `place` reads from, each colour falling back to `colors`; nullopt
// when no plain file stands there, and then the game keeps the options it was made with.
std::optional<Settings> loadSettings(const FilePlatform &files, const FilePlace &place,
                                     const std::array<uint32_t, 6> &colors);
// Writes the eleven keys into the file at `place`, keeping its other lines; throws StoreError
// "Unable to write to <path>" (IniFile::update).
void saveSettings(FilePlatform &files, const FilePlace &place, const Settings &settings);

} // namespace store

// The eleven keys of the settings file and the order in which they are written.
#include "Settings.h"

#include <string>

namespace store {

namespace {

constexpr std::string_view OptionsSection = "Настройка";
constexpr std::string_view PositionSection = "Позиция";
constexpr std::string_view ColorsSection = "Цвета";

std::string colorKey(size_t index)
{
    return "Цвет" + std::to_string(index);
}

} // namespace

Settings readSettings(const IniDocument &document, const std::array<uint32_t, 6> &colors)
{
    Settings settings;
    // A missing option reads as ticked, blocks included, although a first run has it unticked.
    settings.animation = document.readBool(OptionsSection, "Анимация", true);
    settings.blocks = document.readBool(OptionsSection, "Блоки", true);
    settings.sound = document.readBool(OptionsSection, "Звук", true);
    settings.x = document.readInteger(PositionSection, "X", 0);
    settings.y = document.readInteger(PositionSection, "Y", 0);
    for (size_t i = 0; i < colors.size(); ++i) {
        // Colours travel as signed numbers: system colours, top bit set, are negative.
        settings.colors[i] = uint32_t(document.readInteger(ColorsSection, colorKey(i), int32_t(colors[i])));
    }
    return settings;
}

void writeSettings(IniDocument &document, const Settings &settings)
{
    // This order decides the layout of a file that the first write creates.
    document.writeBool(OptionsSection, "Анимация", settings.animation);
    document.writeBool(OptionsSection, "Блоки", settings.blocks);
    document.writeBool(OptionsSection, "Звук", settings.sound);
    document.writeInteger(PositionSection, "X", settings.x);
    document.writeInteger(PositionSection, "Y", settings.y);
    for (size_t i = 0; i < settings.colors.size(); ++i)
        document.writeInteger(ColorsSection, colorKey(i), int32_t(settings.colors[i]));
}

std::optional<Settings> loadSettings(const FilePlatform &files, const FilePlace &place,
                                     const std::array<uint32_t, 6> &colors)
{
    // A folder or a pipe of that name is no settings file: the defaults stand, as with none.
    const FilePath readFrom = place.readPath(files);
    if (files.kind(readFrom) != FileKind::File)
        return std::nullopt;
    return readSettings(loadIniDocument(files, readFrom), colors);
}

void saveSettings(FilePlatform &files, const FilePlace &place, const Settings &settings)
{
    // Read what is there now so lines the game does not use survive the rewrite; another copy
    // closing at the same moment writes before or after, never in between. A shipped file that
    // cannot be read loses nothing when the player's own copy is written instead.
    IniFile(files, place.path)
        .update([&](IniDocument &document) { writeSettings(document, settings); }, place.fallback);
}

} // namespace store

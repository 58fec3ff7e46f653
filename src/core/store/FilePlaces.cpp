// Where the settings file and the leader table are read and written.
#include "FilePlaces.h"

namespace store {

namespace {

constexpr const char *SettingsName = "Grimzy.ini";
constexpr const char *RecordsName = "Record.dat";

} // namespace

FilePath FilePlace::readPath(const FilePlatform &files) const
{
    // A link that leads nowhere is missing: a broken link of the player's reads the fallback.
    if (fallback.empty() || files.kind(path) != FileKind::Missing
        || files.kind(fallback) == FileKind::Missing)
        return path;
    return fallback;
}

FilePlaces FilePlaces::beside(const FilePath &folder)
{
    return {{folder / SettingsName, {}}, {folder / RecordsName, {}}};
}

FilePlaces choosePlaces(const PlaceFacts &facts)
{
    const FilePlaces local = FilePlaces::beside(facts.exeDir);
    if (facts.layout == Layout::Portable && facts.exeDirWritable)
        return local;
    return {{facts.configDir / SettingsName, local.settings.path},
            {facts.dataDir / RecordsName, local.records.path}};
}

} // namespace store

// Where the settings file and the leader table are read and written.
#include "FilePlaces.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace store {

namespace {

const QString SettingsName = QStringLiteral("Grimzy.ini");
const QString RecordsName = QStringLiteral("Record.dat");
// Not the App… locations: they would take the application's Cyrillic name as the folder.
const QString PlayerFolder = QStringLiteral("grimzy");

QString inFolder(const QString &folder, const QString &name)
{
    return QDir(folder).absoluteFilePath(name);
}

bool mayWrite(const QString &folder)
{
#ifdef Q_OS_UNIX
    // The effective ids, as a later write is checked; a read-only file system says no too.
    return ::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK, AT_EACCESS) == 0;
#else
    return QFileInfo(folder).isWritable();
#endif
}

} // namespace

Layout layoutOf(const QString &exeDir)
{
    const QString shared = QDir(exeDir).absoluteFilePath(QStringLiteral("../share/games/grimzy"));
    return QFileInfo(shared).isDir() ? Layout::System : Layout::Portable;
}

QString FilePlace::readPath() const
{
    // exists() is false for a dangling link too: a broken link of the player's reads the fallback.
    if (fallback.isEmpty() || QFileInfo::exists(path) || !QFileInfo::exists(fallback))
        return path;
    return fallback;
}

FilePlaces FilePlaces::beside(const QString &folder)
{
    return {{inFolder(folder, SettingsName), {}}, {inFolder(folder, RecordsName), {}}};
}

FilePlaces choosePlaces(const PlaceFacts &facts)
{
    const FilePlaces local = FilePlaces::beside(facts.exeDir);
    if (facts.layout == Layout::Portable && facts.exeDirWritable)
        return local;
    return {{inFolder(facts.configDir, SettingsName), local.settings.path},
            {inFolder(facts.dataDir, RecordsName), local.records.path}};
}

PlaceFacts placeFacts(const QString &exeDir)
{
    PlaceFacts facts;
    facts.exeDir = QDir(exeDir).absolutePath();
    facts.layout = layoutOf(facts.exeDir);
    facts.exeDirWritable = mayWrite(facts.exeDir);
    // Both honour XDG_CONFIG_HOME and XDG_DATA_HOME, and fall back to ~/.config and ~/.local/share.
    facts.configDir
        = inFolder(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), PlayerFolder);
    facts.dataDir
        = inFolder(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), PlayerFolder);
    return facts;
}

} // namespace store

// Where this process stands: what the choice of the files' places rests on.
#include "PlaceFacts.h"

#include "Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

namespace files {

namespace {

// Not the App… locations: they would take the application's Cyrillic name as the folder.
const QString PlayerFolder = QStringLiteral("grimzy");

bool mayWrite(const QString &folder)
{
    // The effective ids, as a later write is checked; a read-only file system says no too.
    return ::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK, AT_EACCESS) == 0;
}

QString inFolder(const QString &folder, const QString &name)
{
    return QDir(folder).absoluteFilePath(name);
}

} // namespace

store::Layout layoutOf(const QString &exeDir)
{
    const QString shared = QDir(exeDir).absoluteFilePath(QStringLiteral("../share/games/grimzy"));
    return QFileInfo(shared).isDir() ? store::Layout::System : store::Layout::Portable;
}

store::PlaceFacts placeFacts(const QString &exeDir)
{
    const QString absolute = QDir(exeDir).absolutePath();
    store::PlaceFacts facts;
    facts.exeDir = toPath(absolute);
    facts.layout = layoutOf(absolute);
    facts.exeDirWritable = mayWrite(absolute);
    // Both honour XDG_CONFIG_HOME and XDG_DATA_HOME, and fall back to ~/.config and ~/.local/share.
    facts.configDir = toPath(
        inFolder(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), PlayerFolder));
    facts.dataDir = toPath(
        inFolder(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), PlayerFolder));
    return facts;
}

} // namespace files

// A player's own folder appears with the first file saved into it.
#include "Folders.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace files {

QString makeFolderOf(const QString &path)
{
    std::error_code error;
    std::filesystem::create_directories(QFile::encodeName(QFileInfo(path).absolutePath()).toStdString(),
                                        error);
    return error ? QString::fromLocal8Bit(error.message()) : QString();
}

} // namespace files

// Paths between Qt's strings and the store's std::filesystem::path, in the file system's own
// encoding both ways.
#pragma once

#include <QFile>
#include <QString>

#include <filesystem>

namespace files {

inline std::filesystem::path toPath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

inline QString toQString(const std::filesystem::path &path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

} // namespace files

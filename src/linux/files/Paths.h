// Paths between Qt's strings and the store's FilePath, in the file system's own
// encoding both ways.
#pragma once

#include <QFile>
#include <QString>

#include "FilePath.h"

namespace files {

inline store::FilePath toPath(const QString &path)
{
    return store::FilePath(QFile::encodeName(path).toStdString());
}

inline QString toQString(const store::FilePath &path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

} // namespace files

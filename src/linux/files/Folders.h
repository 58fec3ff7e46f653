// The folder a file is to be written into.
#pragma once

#include <QString>

namespace files {

// Makes the folder of `path` when it is missing, with the usual permissions. Returns an empty
// string on success, else the reason.
QString makeFolderOf(const QString &path);

} // namespace files

// Replacing a whole file so that a failed write leaves the old one intact wherever its folder allows.
#pragma once

#include <QByteArray>
#include <QString>

namespace files {

class FileLock;

// Makes the folder of `path` when it is missing, writes `bytes` to a temporary file beside `path`,
// forces it to the disk and renames it over `path`. Returns an empty string on success, else the
// reason; the old file is then untouched.
// When the folder forbids the temporary file but the existing file may be written, the file is
// written in place instead, through the file `lock` holds; a failure there can leave it part
// new, part old. `lock` is the held FileLock of `path`, which keeps other copies of the game out.
QString replaceFile(const QString &path, const QByteArray &bytes, const FileLock &lock);
// The same under a FileLock of its own; the reason when another copy keeps the file locked.
QString replaceFile(const QString &path, const QByteArray &bytes);

} // namespace files

// Replacing a whole file so that a failed write leaves the old one intact wherever its folder allows.
#pragma once

#include <QByteArray>
#include <QString>

namespace store {

// Makes the folder of `path` when it is missing, writes `bytes` to a temporary file beside `path`,
// forces it to the disk and renames it over `path`. Returns an empty string on success, else the
// reason; the old file is then untouched.
// When the folder forbids the temporary file but the existing file may be written, the file is
// written in place instead; a failure there can leave it part new, part old.
QString replaceFile(const QString &path, const QByteArray &bytes);

} // namespace store

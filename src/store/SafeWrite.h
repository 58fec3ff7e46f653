// Replacing a whole file so that a failed write never leaves it half written.
#pragma once

#include <QByteArray>
#include <QString>

namespace store {

// Writes `bytes` to a temporary file beside `path`, forces it to the disk and renames it over
// `path`. Returns an empty string on success, else the reason; the old file is then untouched.
QString replaceFile(const QString &path, const QByteArray &bytes);

} // namespace store

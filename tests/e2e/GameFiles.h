// The game's files as the tests read and write them from outside, with windows-1251 text written
// out here so that no check leans on the game's own converter.
#pragma once

#include <QByteArray>
#include <QString>

#include <string>

namespace e2e {

// The whole file, or nothing when it cannot be read.
QByteArray readFile(const QString &path);
bool writeFile(const QString &path, const QByteArray &bytes);

// The Russian and ASCII letters in windows-1251; '?' for anything else.
QByteArray toCp1251(const QString &text);
// Back to UTF-8, with "\xNN" for a byte that is no letter of those.
std::string fromCp1251(const QByteArray &bytes);

} // namespace e2e

// The game's files as the tests read and write them from outside, with windows-1251 text written
// out here so that no check leans on the game's own converter.
#pragma once

#include "BoardShot.h"

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace e2e {

// The whole file, or nothing when it cannot be read.
QByteArray readFile(const QString &path);
bool writeFile(const QString &path, const QByteArray &bytes);
// Every file below `root` (links too), relative to it, sorted.
QStringList filesBelow(const QString &root);

// The Russian and ASCII letters in windows-1251; '?' for anything else.
QByteArray toCp1251(const QString &text);
// Back to UTF-8, with "\xNN" for a byte that is no letter of those.
std::string fromCp1251(const QByteArray &bytes);

// The main window's caption with the score in it.
QString scoreCaption(int score);

// The settings file's lines as the game writes them, in its order, as UTF-8.
std::vector<std::string> settingsLines(bool animation, bool blocks, bool sound, QPoint position,
                                       const Palette &palette);
// A settings file of these lines as the game writes it, in windows-1251 with Windows line ends.
QByteArray settingsFile(const std::vector<std::string> &lines);
// The file's lines as a reader sees them: line ends, blank lines and blanks around '=' dropped.
std::vector<std::string> iniLines(const QByteArray &bytes);

} // namespace e2e

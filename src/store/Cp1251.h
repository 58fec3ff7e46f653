// The windows-1251 code page the game's files are written in, as a fixed table of our own:
// the system codec turns what it cannot encode into 0x1A, where the files want '?'.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace store {

// Every byte decodes to one character; 0x98, unassigned in the code page, becomes U+0098
// so that any byte sequence survives decoding and encoding again.
QString fromCp1251(QByteArrayView bytes);
// One byte per character (code point); '?' for each character the code page cannot hold.
QByteArray toCp1251(QStringView text);

} // namespace store

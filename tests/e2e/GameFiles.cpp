// The game's files as the tests read and write them from outside.
#include "GameFiles.h"

#include <QFile>

namespace e2e {

// Moves whole files as raw bytes and converts text to and from windows-1251 by code ranges; a
// range changed in one converter must change in the other.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write also gives false.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray toCp1251(const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        // A character outside the BMP is two UTF-16 units, so it gives two question marks.
        const char16_t u = c.unicode();
        // One offset serves the main run of letters: U+0430 gives 0xC0 + 0x20 = 0xE0. Ё and ё lie
        // outside that run.
        if (u < 0x80)
            bytes += static_cast<char>(u);
        else if (u >= 0x0410 && u <= 0x044F)
            bytes += static_cast<char>(0xC0 + (u - 0x0410));
        else if (u == 0x0401)
            bytes += static_cast<char>(0xA8);
        else if (u == 0x0451)
            bytes += static_cast<char>(0xB8);
        else
            bytes += '?';
    }
    return bytes;
}

std::string fromCp1251(const QByteArray &bytes)
{
    QString text;
    for (const char ch : bytes) {
        // Where char is signed, 0xE0 would be negative and pass the ASCII test.
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80)
            text += QChar(b);
        else if (b >= 0xC0)
            text += QChar(char16_t(0x0410 + (b - 0xC0)));
        else if (b == 0xA8)
            text += QChar(char16_t(0x0401));
        else if (b == 0xB8)
            text += QChar(char16_t(0x0451));
        else
            text += QStringLiteral("\\x%1").arg(b, 2, 16, QChar('0'));
    }
    return text.toStdString();
}

} // namespace e2e

// The game's files as the tests read and write them from outside.
#include "GameFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace e2e {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // An empty file gives the same result as one that cannot be opened, so callers cannot tell the
    // two apart.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Old contents go as soon as the file opens. A short write counts as failure, as does the -1
    // that write() returns on an error.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QStringList filesBelow(const QString &root)
{
    QStringList files;
    for (QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
         it.hasNext();)
        files += QDir(root).relativeFilePath(it.next());
    // QDirIterator promises no order, so sorting is what lets callers compare the list with a
    // fixed one.
    files.sort();
    return files;
}

QByteArray toCp1251(const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // А to я run without a gap in both encodings, so one offset maps them: U+0430 becomes 0xC0
        // + 0x20 = 0xE0. Ё and ё lie outside that run and need their own branches.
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
        // Where char is signed, 0xE0 would be negative and pass the ASCII test below.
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

QString scoreCaption(int score)
{
    return QStringLiteral("Гримзы 30x20 (Очки:%1)").arg(score);
}

std::vector<std::string> settingsLines(bool animation, bool blocks, bool sound, QPoint position,
                                       const Palette &palette)
{
    std::vector<std::string> lines = {
        "[Настройка]",
        std::string("Анимация=") + (animation ? "1" : "0"),
        std::string("Блоки=") + (blocks ? "1" : "0"),
        std::string("Звук=") + (sound ? "1" : "0"),
        "[Позиция]",
        "X=" + std::to_string(position.x()),
        "Y=" + std::to_string(position.y()),
        "[Цвета]",
    };
    for (int i = 0; i <= 5; ++i)
        lines.push_back("Цвет" + std::to_string(i) + "=" + std::to_string(settingsValue(palette.fill[i])));
    return lines;
}

QByteArray settingsFile(const std::vector<std::string> &lines)
{
    QByteArray bytes;
    // The last line gets its line end too; no lines give an empty file.
    for (const std::string &line : lines)
        bytes += toCp1251(QString::fromStdString(line)) + "\r\n";
    return bytes;
}

std::vector<std::string> iniLines(const QByteArray &bytes)
{
    std::vector<std::string> lines;
    // Splitting at '\n' leaves a '\r' on Windows lines, which trimmed() removes, and an empty
    // piece after the final line end, which is skipped.
    for (QByteArray line : bytes.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        const int equals = line.indexOf('=');
        // Only the first '=' divides key from value: "X = 1 = 2" becomes "X=1 = 2". Section
        // headings and lines starting with '=' keep their inner blanks.
        if (!line.startsWith('[') && equals > 0)
            line = line.left(equals).trimmed() + '=' + line.mid(equals + 1).trimmed();
        lines.push_back(fromCp1251(line));
    }
    return lines;
}

} // namespace e2e

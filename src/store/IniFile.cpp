// INI text kept as the file's own lines; only the lines of keys we write ever change.
#include "IniFile.h"

#include "Cp1251.h"
#include "FileLock.h"
#include "FilePlaces.h"
#include "SafeWrite.h"

#include <QFile>
#include <QFileInfo>

#include <limits>

namespace store {

namespace {

// A settings file is a few hundred bytes; reading stops here so that a huge file at the
// settings path neither hangs the start nor exhausts memory.
constexpr qsizetype MaxIniBytes = 1024 * 1024;

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isBlankByte(char c)
{
    return c == ' ' || c == '\t';
}

QStringView trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

QByteArrayView trimBlanks(QByteArrayView bytes)
{
    while (!bytes.isEmpty() && isBlankByte(bytes.front()))
        bytes = bytes.sliced(1);
    while (!bytes.isEmpty() && isBlankByte(bytes.back()))
        bytes.chop(1);
    return bytes;
}

bool sameName(QByteArrayView stored, QStringView wanted)
{
    // One byte is one UTF-16 unit, and Qt's case folding keeps the length, so most lines are
    // told apart without decoding them.
    stored = trimBlanks(stored);
    wanted = trimBlanks(wanted);
    return stored.size() == wanted.size() && fromCp1251(stored).compare(wanted, Qt::CaseInsensitive) == 0;
}

// The name between '[' and ']' when the line opens a section.
std::optional<QByteArrayView> sectionName(QByteArrayView line)
{
    qsizetype i = 0;
    while (i < line.size() && isBlankByte(line[i]))
        ++i;
    if (i == line.size() || line[i] != '[')
        return std::nullopt;
    const qsizetype close = line.indexOf(']', i + 1);
    if (close < 0)
        return std::nullopt;
    return line.sliced(i + 1, close - i - 1);
}

bool isBlankLine(QByteArrayView line)
{
    for (const char c : line) {
        if (!isBlankByte(c))
            return false;
    }
    return true;
}

// Value of a hex digit, or -1.
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

std::optional<int32_t> parseHex(QStringView digits)
{
    if (digits.isEmpty())
        return std::nullopt;
    uint64_t value = 0;
    for (const QChar c : digits) {
        const int d = hexDigit(c);
        if (d < 0)
            return std::nullopt;
        value = value * 16 + uint64_t(d);
        if (value > std::numeric_limits<uint32_t>::max())
            return std::nullopt;
    }
    return int32_t(uint32_t(value));
}

std::optional<int32_t> parseDecimal(QStringView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        text = text.sliced(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    const int64_t limit = negative ? -int64_t(std::numeric_limits<int32_t>::min())
                                   : int64_t(std::numeric_limits<int32_t>::max());
    int64_t value = 0;
    for (const QChar c : text) {
        // Only ASCII digits: QChar::isDigit would also take digits of other scripts.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        if (value > limit)
            return std::nullopt;
    }
    return int32_t(negative ? -value : value);
}

} // namespace

std::optional<int32_t> parseIniInteger(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    text = text.sliced(i);
    // "0x" before "x" and the decimal form: "0x1F" is not the number 0 followed by text.
    if (text.startsWith(u"0x") || text.startsWith(u"0X"))
        return parseHex(text.sliced(2));
    if (text.startsWith(u'$') || text.startsWith(u'x') || text.startsWith(u'X'))
        return parseHex(text.sliced(1));
    return parseDecimal(text);
}

IniDocument IniDocument::parse(QByteArrayView bytes)
{
    IniDocument document;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        if (end < 0)
            end = bytes.size();
        QByteArrayView line = bytes.sliced(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        document.m_lines.emplace_back(line.toByteArray());
        start = next;
    }
    return document;
}

QByteArray IniDocument::serialize() const
{
    QByteArray bytes;
    for (const QByteArray &line : m_lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

IniDocument::KeyLookup IniDocument::find(QStringView section, QStringView key) const
{
    KeyLookup found;
    bool inSection = false;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const QByteArray &line = m_lines[i];
        if (const auto name = sectionName(line)) {
            inSection = sameName(*name, section);
            if (inSection && !found.section)
                found.section = i;
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals >= 0 && sameName(QByteArrayView(line).first(equals), key)) {
            found.keyLine = i;
            found.equals = equals;
            return found;
        }
    }
    return found;
}

std::optional<QString> IniDocument::value(QStringView section, QStringView key) const
{
    const KeyLookup found = find(section, key);
    if (!found.keyLine)
        return std::nullopt;
    const QByteArray &line = m_lines[*found.keyLine];
    return trimBlanks(fromCp1251(QByteArrayView(line).sliced(found.equals + 1))).toString();
}

void IniDocument::setValue(QStringView section, QStringView key, QStringView value)
{
    const KeyLookup found = find(section, key);
    if (found.keyLine) {
        QByteArray &line = m_lines[*found.keyLine];
        line.truncate(found.equals + 1);
        line += toCp1251(value);
        return;
    }
    QByteArray keyLine = toCp1251(key) + '=' + toCp1251(value);
    if (found.section) {
        // After the section's last line of text, so that blank lines before the next section stay.
        size_t insertAt = *found.section + 1;
        for (size_t i = insertAt; i < m_lines.size() && !sectionName(m_lines[i]); ++i) {
            if (!isBlankLine(m_lines[i]))
                insertAt = i + 1;
        }
        m_lines.insert(m_lines.begin() + qsizetype(insertAt), std::move(keyLine));
        return;
    }
    m_lines.push_back('[' + toCp1251(section) + ']');
    m_lines.push_back(std::move(keyLine));
}

int32_t IniDocument::readInteger(QStringView section, QStringView key, int32_t fallback) const
{
    QString text = value(section, key).value_or(QString());
    if (text.size() > 2 && (text.startsWith(u"0x") || text.startsWith(u"0X")))
        text.replace(0, 2, u'$');
    return parseIniInteger(text).value_or(fallback);
}

bool IniDocument::readBool(QStringView section, QStringView key, bool fallback) const
{
    return readInteger(section, key, fallback ? 1 : 0) != 0;
}

void IniDocument::writeInteger(QStringView section, QStringView key, int32_t value)
{
    setValue(section, key, QString::number(value));
}

void IniDocument::writeBool(QStringView section, QStringView key, bool value)
{
    setValue(section, key, value ? u"1" : u"0");
}

IniDocument IniFile::load() const
{
    // isFile() also keeps out folders and pipes, where a read would fail or block.
    if (!QFileInfo(m_path).isFile())
        return {};
    IniDocument unread;
    unread.m_fromUnreadableFile = true;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return unread;
    QByteArray bytes = file.read(MaxIniBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return unread;
    if (bytes.size() > MaxIniBytes) {
        // Keep whole lines only: a value cut in half would read as a different number.
        bytes.truncate(MaxIniBytes);
        bytes.truncate(bytes.lastIndexOf('\n') + 1);
    }
    return IniDocument::parse(bytes);
}

void IniFile::save(const IniDocument &document) const
{
    FileLock lock(m_path);
    if (!lock.lock() || document.isFromUnreadableFile()
        || !replaceFile(m_path, document.serialize(), lock).isEmpty())
        throwUnableToWrite();
}

void IniFile::update(const std::function<void(IniDocument &)> &change, const QString &fallback) const
{
    FileLock lock(m_path);
    if (!lock.lock())
        throwUnableToWrite();
    // Under the lock: another copy may just have made the player's own file.
    const QString readFrom = FilePlace{m_path, fallback}.readPath();
    IniDocument document = IniFile(readFrom).load();
    if (document.isFromUnreadableFile() && readFrom != m_path)
        document = IniDocument();
    change(document);
    if (document.isFromUnreadableFile() || !replaceFile(m_path, document.serialize(), lock).isEmpty())
        throwUnableToWrite();
}

void IniFile::throwUnableToWrite() const
{
    const QString message = QStringLiteral("Unable to write to ") + QFileInfo(m_path).absoluteFilePath();
    throw StoreError(message.toStdString());
}

} // namespace store

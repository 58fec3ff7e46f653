// INI text kept as the file's own lines; only the lines of keys we write ever change.
#include "IniFile.h"

#include "Cp1251.h"
#include "FilePlaces.h"
#include "Utf8.h"

#include <limits>

namespace store {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimBlanks(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Letter case folded for the alphabets the game's names are written in: Latin and Cyrillic.
char32_t foldCase(char32_t c)
{
    if (c >= U'A' && c <= U'Z')
        return c + 0x20;
    if (c >= 0x0410 && c <= 0x042F) // А to Я
        return c + 0x20;
    if (c >= 0x0400 && c <= 0x040F) // Ѐ to Џ, Ё among them
        return c + 0x50;
    if (c == 0x0490) // Ґ
        return 0x0491;
    return c;
}

bool sameName(std::string_view stored, std::string_view wanted)
{
    stored = trimBlanks(stored);
    wanted = trimBlanks(wanted);
    // One stored byte is one character, so most lines are told apart by their length alone.
    size_t at = 0;
    for (const char b : stored) {
        if (at >= wanted.size())
            return false;
        const CodePoint c = codePointAt(wanted, at);
        if (!c.valid || foldCase(cp1251CodePoint(static_cast<unsigned char>(b))) != foldCase(c.value))
            return false;
        at += c.length;
    }
    return at == wanted.size();
}

// The name between '[' and ']' when the line opens a section.
std::optional<std::string_view> sectionName(std::string_view line)
{
    size_t i = 0;
    while (i < line.size() && isBlank(line[i]))
        ++i;
    if (i == line.size() || line[i] != '[')
        return std::nullopt;
    const size_t close = line.find(']', i + 1);
    if (close == std::string_view::npos)
        return std::nullopt;
    return line.substr(i + 1, close - i - 1);
}

bool isBlankLine(std::string_view line)
{
    return trimBlanks(line).empty();
}

// Value of a hex digit, or -1.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<int32_t> parseHex(std::string_view digits)
{
    if (digits.empty())
        return std::nullopt;
    uint64_t value = 0;
    for (const char c : digits) {
        const int d = hexDigit(c);
        if (d < 0)
            return std::nullopt;
        value = value * 16 + uint64_t(d);
        if (value > std::numeric_limits<uint32_t>::max())
            return std::nullopt;
    }
    return int32_t(uint32_t(value));
}

std::optional<int32_t> parseDecimal(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    const int64_t limit = negative ? -int64_t(std::numeric_limits<int32_t>::min())
                                   : int64_t(std::numeric_limits<int32_t>::max());
    int64_t value = 0;
    for (const char c : text) {
        // ASCII digits only: digits of other scripts are no number here.
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > limit)
            return std::nullopt;
    }
    return int32_t(negative ? -value : value);
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// What Notepad puts before a file it saves as UTF-8.
constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";

// UTF-8 text in windows-1251: each character as its byte, '?' where the code page has none. Bytes
// that are no well-formed UTF-8 stay as they are, as windows-1251 bytes: a line typed in the old
// code page into such a file keeps its text, and nothing of what was there is dropped.
std::string cp1251FromUtf8Keeping(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const CodePoint c = codePointAt(text, at);
        if (!c.valid) {
            bytes += text.substr(at, c.length);
        } else {
            const int b = cp1251Byte(c.value);
            bytes += b < 0 ? '?' : char(b);
        }
        at += c.length;
    }
    return bytes;
}

} // namespace

std::optional<int32_t> parseIniInteger(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    // "0x" before "x" and the decimal form: "0x1F" is not the number 0 followed by text.
    if (startsWith(text, "0x") || startsWith(text, "0X"))
        return parseHex(text.substr(2));
    if (startsWith(text, "$") || startsWith(text, "x") || startsWith(text, "X"))
        return parseHex(text.substr(1));
    return parseDecimal(text);
}

IniDocument IniDocument::parse(std::string_view bytes)
{
    // A file that opens with the UTF-8 mark is UTF-8 text; the document holds windows-1251 lines
    // as ever, so such a file is written back in windows-1251, without the mark. A text that then
    // opens with the mark's bytes (п»ї in windows-1251) is a file whose mark was once read as text
    // and saved as UTF-8 again: it is decoded once more, so that what is written back is never
    // taken for UTF-8 the next time.
    std::string decoded;
    while (startsWith(bytes, Utf8Mark)) {
        while (startsWith(bytes, Utf8Mark))
            bytes.remove_prefix(Utf8Mark.size());
        std::string next = cp1251FromUtf8Keeping(bytes);
        decoded = std::move(next);
        bytes = decoded;
    }
    IniDocument document;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        const size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        document.m_lines.emplace_back(line);
        start = next;
    }
    return document;
}

std::string IniDocument::serialize() const
{
    std::string bytes;
    for (const std::string &line : m_lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

IniDocument::KeyLookup IniDocument::find(std::string_view section, std::string_view key) const
{
    KeyLookup found;
    bool inSection = false;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const std::string_view line = m_lines[i];
        if (const auto name = sectionName(line)) {
            inSection = sameName(*name, section);
            if (inSection && !found.section)
                found.section = i;
            continue;
        }
        if (!inSection)
            continue;
        const size_t equals = line.find('=');
        if (equals != std::string_view::npos && sameName(line.substr(0, equals), key)) {
            found.keyLine = i;
            found.equals = equals;
            return found;
        }
    }
    return found;
}

std::optional<std::string> IniDocument::value(std::string_view section, std::string_view key) const
{
    const KeyLookup found = find(section, key);
    if (!found.keyLine)
        return std::nullopt;
    const std::string_view line = m_lines[*found.keyLine];
    return fromCp1251(trimBlanks(line.substr(found.equals + 1)));
}

void IniDocument::setValue(std::string_view section, std::string_view key, std::string_view value)
{
    const KeyLookup found = find(section, key);
    if (found.keyLine) {
        std::string &line = m_lines[*found.keyLine];
        line.resize(found.equals + 1);
        line += toCp1251(value);
        return;
    }
    std::string keyLine = toCp1251(key) + '=' + toCp1251(value);
    if (found.section) {
        // After the section's last line of text, so that blank lines before the next section stay.
        size_t insertAt = *found.section + 1;
        for (size_t i = insertAt; i < m_lines.size() && !sectionName(m_lines[i]); ++i) {
            if (!isBlankLine(m_lines[i]))
                insertAt = i + 1;
        }
        m_lines.insert(m_lines.begin() + std::ptrdiff_t(insertAt), std::move(keyLine));
        return;
    }
    m_lines.push_back('[' + toCp1251(section) + ']');
    m_lines.push_back(std::move(keyLine));
}

int32_t IniDocument::readInteger(std::string_view section, std::string_view key, int32_t fallback) const
{
    std::string text = value(section, key).value_or(std::string());
    if (text.size() > 2 && (startsWith(text, "0x") || startsWith(text, "0X")))
        text.replace(0, 2, "$");
    return parseIniInteger(text).value_or(fallback);
}

bool IniDocument::readBool(std::string_view section, std::string_view key, bool fallback) const
{
    return readInteger(section, key, fallback ? 1 : 0) != 0;
}

void IniDocument::writeInteger(std::string_view section, std::string_view key, int32_t value)
{
    setValue(section, key, std::to_string(value));
}

void IniDocument::writeBool(std::string_view section, std::string_view key, bool value)
{
    setValue(section, key, value ? "1" : "0");
}

IniDocument loadIniDocument(const FilePlatform &files, const FilePath &path)
{
    // Folders and pipes are no settings file: a read would fail or block.
    if (files.kind(path) != FileKind::File)
        return {};
    IniDocument unread;
    unread.m_fromUnreadableFile = true;
    std::optional<std::string> bytes = files.read(path, MaxIniBytes + 1, OpenFor::Reading);
    if (!bytes)
        return unread;
    if (bytes->size() > MaxIniBytes) {
        // Whole lines only: a value cut in half would read as a different number.
        bytes->resize(MaxIniBytes);
        const size_t lastLineEnd = bytes->rfind('\n');
        bytes->resize(lastLineEnd == std::string::npos ? 0 : lastLineEnd + 1);
    }
    return IniDocument::parse(*bytes);
}

void IniFile::save(const IniDocument &document) const
{
    const std::unique_ptr<HeldLock> lock = m_files.lock(m_path);
    if (!lock || document.isFromUnreadableFile() || m_files.replace(m_path, document.serialize(), *lock))
        throwUnableToWrite(m_files, m_path);
}

void IniFile::update(const std::function<void(IniDocument &)> &change,
                     const FilePath &fallback) const
{
    const std::unique_ptr<HeldLock> lock = m_files.lock(m_path);
    if (!lock)
        throwUnableToWrite(m_files, m_path);
    // Under the lock: another copy may just have made the player's own file.
    const FilePath readFrom = FilePlace{m_path, fallback}.readPath(m_files);
    IniDocument document = loadIniDocument(m_files, readFrom);
    if (document.isFromUnreadableFile() && readFrom != m_path)
        document = IniDocument();
    change(document);
    if (document.isFromUnreadableFile() || m_files.replace(m_path, document.serialize(), *lock))
        throwUnableToWrite(m_files, m_path);
}

} // namespace store

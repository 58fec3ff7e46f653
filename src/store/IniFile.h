// INI text in windows-1251, read and written the way the game's settings file has always been:
// names matched regardless of letter case, every line the game does not use kept as it was.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace store {

// A write that did not reach the disk; what() is the UTF-8 text shown to the player.
class StoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// "255", "-5", "+5", "$FF", "xFF", "0xFF" (after leading spaces or tabs); nullopt for anything
// else, trailing blanks included. Hex is a 32-bit pattern taken as signed: "$FFFFFFFF" is -1.
std::optional<int32_t> parseIniInteger(QStringView text);

class IniDocument
{
public:
    static IniDocument parse(QByteArrayView bytes);
    QByteArray serialize() const;

    // The value's text without blanks around it, or nullopt when the section or key is missing.
    // Names match whatever their letter case and blanks around them.
    std::optional<QString> value(QStringView section, QStringView key) const;
    // Replaces the value where the key stands; a missing key goes after the last line of text of
    // its section, a missing section at the end of the document. No argument holds a line break.
    void setValue(QStringView section, QStringView key, QStringView value);

    int32_t readInteger(QStringView section, QStringView key, int32_t fallback) const;
    bool readBool(QStringView section, QStringView key, bool fallback) const;
    void writeInteger(QStringView section, QStringView key, int32_t value);
    void writeBool(QStringView section, QStringView key, bool value);

    // Set by IniFile::load() when a file stood at the path but its text could not be read: the
    // document then lacks lines the file holds, and IniFile::save() refuses to replace the file.
    bool isFromUnreadableFile() const { return m_fromUnreadableFile; }

private:
    struct KeyLookup
    {
        std::optional<size_t> section; // header of the first section of that name
        std::optional<size_t> keyLine;
        qsizetype equals = -1; // offset of '=' in the key line
    };
    KeyLookup find(QStringView section, QStringView key) const;

    std::vector<QByteArray> m_lines; // windows-1251, without line ends; written with CRLF
    bool m_fromUnreadableFile = false;
    friend class IniFile;
};

// The settings file on disk.
class IniFile
{
public:
    explicit IniFile(QString path) : m_path(std::move(path)) { }
    const QString &path() const { return m_path; }

    // The document as stored now; empty when the file is missing or unreadable. Only the
    // whole lines of the first MiB are read.
    IniDocument load() const;
    // Replaces the file as a whole (a temporary file renamed over it), so a failed write keeps the
    // old file intact; written in place only where its folder takes no new file (replaceFile).
    // Throws StoreError "Unable to write to <path>", also for a document loaded from a file that
    // could not be read, since writing it would drop that file's other lines, and when another
    // copy of the game keeps the file locked (FileLock) for seconds.
    void save(const IniDocument &document) const;
    // load(), `change`, then save(), with the other copies of the game kept out from the read to
    // the write, so that no write of theirs falls in between; throws as save() does. While the
    // file does not exist the document is read from `fallback` (FilePlace::readPath); a fallback
    // that cannot be read gives an empty document, since the file it would replace has no lines.
    void update(const std::function<void(IniDocument &)> &change, const QString &fallback = {}) const;

private:
    [[noreturn]] void throwUnableToWrite() const;

    QString m_path;
};

} // namespace store

// INI text in windows-1251, read and written the way the game's settings file has always been:
// names matched regardless of letter case, every line the game does not use kept as it was.
// Text going in and out is UTF-8; the document holds the file's own bytes, or, for a file saved as
// UTF-8 with its mark, those bytes in windows-1251.
#pragma once

#include "FilePlatform.h"
#include "StoreError.h"

#include <cstdint>
#include "FilePath.h"
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace store {

// "255", "-5", "+5", "$FF", "xFF", "0xFF" (after leading spaces or tabs); nullopt for anything
// else, trailing blanks included. Hex is a 32-bit pattern taken as signed: "$FFFFFFFF" is -1.
std::optional<int32_t> parseIniInteger(std::string_view text);

class IniDocument
{
public:
    // Bytes that open with the UTF-8 mark (EF BB BF) are UTF-8 after it: each character becomes
    // its windows-1251 byte, '?' where the code page has none, and bytes that are no well-formed
    // UTF-8 stay as they are. Any other bytes are windows-1251 lines as they stand.
    static IniDocument parse(std::string_view bytes);
    std::string serialize() const; // the lines with CRLF

    // The value's text without blanks around it, or nullopt when the section or key is missing.
    // Names match whatever the letter case of their Latin and Cyrillic letters and the blanks
    // around them.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    // Replaces the value where the key stands; a missing key goes after the last line of text of
    // its section, a missing section at the end of the document. No argument holds a line break.
    void setValue(std::string_view section, std::string_view key, std::string_view value);

    int32_t readInteger(std::string_view section, std::string_view key, int32_t fallback) const;
    bool readBool(std::string_view section, std::string_view key, bool fallback) const;
    void writeInteger(std::string_view section, std::string_view key, int32_t value);
    void writeBool(std::string_view section, std::string_view key, bool value);

    // Set by IniFile::load() when a file stood at the path but its text could not be read: the
    // document then lacks lines the file holds, and IniFile::save() refuses to replace the file.
    bool isFromUnreadableFile() const { return m_fromUnreadableFile; }

private:
    struct KeyLookup
    {
        std::optional<size_t> section; // header of the first section of that name
        std::optional<size_t> keyLine;
        size_t equals = 0; // offset of '=' in the key line
    };
    KeyLookup find(std::string_view section, std::string_view key) const;

    std::vector<std::string> m_lines; // windows-1251, without line ends
    bool m_fromUnreadableFile = false;
    friend IniDocument loadIniDocument(const FilePlatform &, const FilePath &);
};

// A settings file is a few hundred bytes; reading stops here so that a huge file at the settings
// path neither hangs the start nor exhausts memory.
constexpr size_t MaxIniBytes = 1024 * 1024;

// The document the file at `path` holds now; empty when there is no plain file there, marked
// unreadable when one cannot be read. Only the whole lines of the first MiB are read.
IniDocument loadIniDocument(const FilePlatform &files, const FilePath &path);

// The settings file, through the platform's files.
class IniFile
{
public:
    IniFile(FilePlatform &files, FilePath path) : m_files(files), m_path(std::move(path)) { }
    const FilePath &path() const { return m_path; }

    IniDocument load() const { return loadIniDocument(m_files, m_path); }
    // Replaces the file as a whole under the lock between copies (FilePlatform::replace), so a
    // failed write keeps the old file intact. Throws StoreError "Unable to write to <path>", also
    // for a document loaded from a file that could not be read, since writing it would drop that
    // file's other lines, and when another copy of the game keeps the file locked.
    void save(const IniDocument &document) const;
    // load(), `change`, then save(), with the other copies of the game kept out from the read to
    // the write, so that no write of theirs falls in between; throws as save() does. While the
    // file does not exist the document is read from `fallback` (FilePlace::readPath); a fallback
    // that cannot be read gives an empty document, since the file it would replace has no lines.
    void update(const std::function<void(IniDocument &)> &change,
                const FilePath &fallback = {}) const;

private:
    FilePlatform &m_files;
    FilePath m_path;
};

} // namespace store

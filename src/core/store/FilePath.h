// A file's path as the platform spells it: the bytes of the name on Linux, UTF-16 on Windows. The
// store only puts a file name in a folder and compares paths; each platform opens them. No
// std::filesystem, which on Windows brings the C++ library's whole locale machinery with it.
#pragma once

#include <string>
#include <string_view>

namespace store {

class FilePath
{
public:
#ifdef _WIN32
    using String = std::wstring;
#else
    using String = std::string;
#endif

    FilePath() = default;
    FilePath(String native) : m_native(std::move(native)) { }
    FilePath(const String::value_type *native) : m_native(native) { }
#ifdef _WIN32
    // From UTF-8, '/' read as '\\', as Windows reads it.
    FilePath(std::string_view utf8);
    FilePath(const char *utf8) : FilePath(std::string_view(utf8)) { }
#endif

    const String &native() const { return m_native; }
    const String::value_type *c_str() const { return m_native.c_str(); }
    bool empty() const { return m_native.empty(); }

    // The file or folder `name` (plain ASCII, no separator) inside this folder.
    FilePath operator/(std::string_view name) const;
    // UTF-8 with '/' between the names (an unpaired surrogate of a Windows name as U+FFFD).
    std::string generic() const;

    friend bool operator==(const FilePath &, const FilePath &) = default;
    // For ordered maps; no <=>, which Emscripten's libc++ 13 lacks for std::string.
    friend bool operator<(const FilePath &a, const FilePath &b) { return a.m_native < b.m_native; }

private:
    String m_native;
};

} // namespace store

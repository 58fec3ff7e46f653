// A file's path as the platform spells it.
#include "FilePath.h"

#include "Utf8.h"

namespace store {

namespace {

#ifdef _WIN32
constexpr wchar_t Separator = L'\\';
#else
constexpr char Separator = '/';
#endif

bool isSeparator(FilePath::String::value_type c)
{
    // On Windows a path given in native form may still hold '/', since only the UTF-8 constructor
    // turns it into a backslash.
    return c == '/' || c == Separator;
}

} // namespace

#ifdef _WIN32
FilePath::FilePath(std::string_view utf8)
{
    for (size_t at = 0; at < utf8.size();) {
        const CodePoint point = codePointAt(utf8, at);
        at += point.length;
        const char32_t c = point.value == U'/' ? U'\\' : point.value;
        // Above U+FFFF a character takes two units: U+1F600 leaves 0xF600, split into 0xD83D and
        // 0xDE00.
        if (c >= 0x10000) {
            m_native += wchar_t(0xD800 + ((c - 0x10000) >> 10));
            m_native += wchar_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            m_native += wchar_t(c);
        }
    }
}
#endif

FilePath FilePath::operator/(std::string_view name) const
{
    String joined = m_native;
    // An empty folder gives the bare name, a relative path; a separator here would point it at the
    // root.
    if (!joined.empty() && !isSeparator(joined.back()))
        joined += Separator;
    // Each char becomes one unit by itself, which holds for ASCII names only.
    joined.append(name.begin(), name.end());
    return FilePath(std::move(joined));
}

std::string FilePath::generic() const
{
#ifdef _WIN32
    std::string utf8;
    for (size_t at = 0; at < m_native.size(); ++at) {
        char32_t c = char32_t(m_native[at]);
        if (c >= 0xD800 && c < 0xDC00 && at + 1 < m_native.size() && m_native[at + 1] >= 0xDC00
            && m_native[at + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(m_native[at + 1]) - 0xDC00);
            // The low half is used up here; read again, it would add a U+FFFD.
            ++at;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        appendUtf8(utf8, c == U'\\' ? U'/' : c);
    }
    return utf8;
#else
    return m_native;
#endif
}

} // namespace store

// The files of the game on Windows: kinds, reads, the lock between copies and safe replacement.
#include "WinFiles.h"

#include <windows.h>

#include <cwctype>
#include <utility>

namespace winfiles {

namespace {

// Far longer than any save of another copy takes; a copy that died holds nothing. Milliseconds.
constexpr ULONGLONG LockWait = 5000;
constexpr DWORD RetryInterval = 20;
// Where a lock on the file itself sits: a byte no read or write of the file ever reaches, since
// Windows' locks keep every other handle, ours included, out of the bytes they cover.
constexpr DWORD FarOffsetHigh = 0x7FFFFFFF;

class Handle
{
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : m_handle(handle) { }
    ~Handle() { reset(); }
    Handle(Handle &&other) noexcept : m_handle(std::exchange(other.m_handle, INVALID_HANDLE_VALUE)) { }
    Handle &operator=(Handle &&other) noexcept
    {
        reset(std::exchange(other.m_handle, INVALID_HANDLE_VALUE));
        return *this;
    }
    void reset(HANDLE handle = INVALID_HANDLE_VALUE)
    {
        if (valid())
            CloseHandle(m_handle);
        m_handle = handle;
    }
    bool valid() const { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }
    HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle;
};

class WinLock final : public store::HeldLock
{
public:
    explicit WinLock(Handle file, bool onTheFileItself = false)
        : m_file(std::move(file)), m_onTheFileItself(onTheFileItself)
    { }
    ~WinLock() override
    {
        if (m_file.valid()) {
            OVERLAPPED at = {};
            at.OffsetHigh = m_onTheFileItself ? FarOffsetHigh : 0;
            UnlockFileEx(m_file.get(), 0, 1, 0, &at);
        }
    }
    // The file itself, locked, when the folder took no lock file: an in-place write goes through it.
    HANDLE lockedFile() const { return m_onTheFileItself && m_file.valid() ? m_file.get() : INVALID_HANDLE_VALUE; }

private:
    Handle m_file;
    bool m_onTheFileItself;
};

std::string narrow(const std::wstring &text)
{
    if (text.empty())
        return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), utf8.data(), length, nullptr, nullptr);
    return utf8;
}

// Whether GetFileAttributesW failed because nothing is there. Any other failure (a file on its
// way out after its delete, access denied) is a name that is taken.
bool nothingThere(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool tryLock(HANDLE file, DWORD offsetHigh)
{
    OVERLAPPED at = {};
    at.OffsetHigh = offsetHigh;
    return LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != FALSE;
}

// Makes `folder` and every folder above it that is missing; the Windows API's own calls, which
// keep the C++ library's file system code (and its locales) out of the program.
bool makeFolder(const std::wstring &folder)
{
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const size_t slash = folder.find_last_of(L"\\/");
    if (slash != std::wstring::npos && slash > 0 && folder[slash - 1] != L':' && !makeFolder(folder.substr(0, slash)))
        return false;
    return CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

// "Record.dat.1a2b3c4d.tmp": the temporary file a save of "Record.dat" writes first.
std::wstring temporaryName(const std::wstring &name, uint32_t tag)
{
    std::wstring hex(8, L'0');
    for (int digit = 7; digit >= 0; --digit, tag >>= 4)
        hex[size_t(digit)] = L"0123456789abcdef"[tag & 0xF];
    return name + L"." + hex + L".tmp";
}

bool isTemporaryNameOf(const std::wstring &entry, const std::wstring &name)
{
    const size_t length = name.size() + 1 + 8 + 4;
    if (entry.size() != length || entry.compare(0, name.size(), name) != 0 || entry[name.size()] != L'.'
        || entry.compare(length - 4, 4, L".tmp") != 0)
        return false;
    for (size_t i = name.size() + 1; i < name.size() + 9; ++i) {
        if (!std::iswxdigit(entry[i]))
            return false;
    }
    return true;
}

// The folder of `path` and the name in it: Windows takes either slash between the two.
size_t lastSeparator(const std::wstring &path)
{
    return path.find_last_of(L"\\/");
}

std::wstring folderOf(const std::wstring &path)
{
    const size_t slash = lastSeparator(path);
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring nameOf(const std::wstring &path)
{
    const size_t slash = lastSeparator(path);
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring inFolder(const std::wstring &folder, const std::wstring &name)
{
    return folder.empty() ? name : folder + L'\\' + name;
}

// Temporary files of saves of `path` that did not finish: their copy died while it held the lock,
// which is ours now, so no running copy is writing one.
void removeLeftTemporaryFiles(const store::FilePath &path)
{
    const std::wstring name = nameOf(path.native());
    const std::wstring folder = folderOf(path.native());
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(inFolder(folder, name + L".*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && isTemporaryNameOf(found.cFileName, name))
            DeleteFileW(inFolder(folder, found.cFileName).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

std::optional<std::string> writeAll(HANDLE file, std::string_view bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        const DWORD chunk = DWORD(std::min<size_t>(bytes.size() - done, 1u << 20));
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr))
            return errorText(GetLastError());
        if (written == 0)
            return errorText(ERROR_WRITE_FAULT);
        done += written;
    }
    return std::nullopt;
}

// Writes over the old bytes first and cuts the file to its new length only once all of them are
// written: a failed write then leaves the old tail rather than an empty or shortened file.
std::optional<std::string> writeInPlace(HANDLE file, std::string_view bytes)
{
    LARGE_INTEGER start = {};
    if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN))
        return errorText(GetLastError());
    if (auto reason = writeAll(file, bytes))
        return reason;
    if (!SetEndOfFile(file) || !FlushFileBuffers(file))
        return errorText(GetLastError());
    return std::nullopt;
}

} // namespace

std::string errorText(unsigned long code)
{
    wchar_t *text = nullptr;
    const DWORD length
        = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    const std::string number = std::to_string(code);
    std::wstring message
        = length && text ? std::wstring(text, length) : L"error " + std::wstring(number.begin(), number.end());
    if (text)
        LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '
                                || message.back() == L'.'))
        message.pop_back();
    return narrow(message);
}

store::FileKind WinFiles::kind(const store::FilePath &path) const
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return nothingThere(GetLastError()) ? store::FileKind::Missing : store::FileKind::Other;
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))
        return store::FileKind::Other;
    return store::FileKind::File;
}

std::optional<std::string> WinFiles::read(const store::FilePath &path, size_t limit, store::OpenFor open) const
{
    const DWORD access = GENERIC_READ | (open == store::OpenFor::ReadingAndWriting ? GENERIC_WRITE : 0);
    Handle file(CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    // Only a file on a disk: a pipe or a device by that name could block the game.
    if (!file.valid() || GetFileType(file.get()) != FILE_TYPE_DISK)
        return std::nullopt;
    // A read-only file is no file to write to, whoever may open it so (Wine lets root).
    BY_HANDLE_FILE_INFORMATION facts = {};
    if (open == store::OpenFor::ReadingAndWriting
        && (!GetFileInformationByHandle(file.get(), &facts) || (facts.dwFileAttributes & FILE_ATTRIBUTE_READONLY)))
        return std::nullopt;
    std::string bytes;
    char buffer[64 * 1024];
    while (bytes.size() < limit) {
        DWORD got = 0;
        const DWORD want = DWORD(std::min(sizeof buffer, limit - bytes.size()));
        if (!ReadFile(file.get(), buffer, want, &got, nullptr))
            return std::nullopt;
        if (got == 0)
            break;
        bytes.append(buffer, got);
    }
    return bytes;
}

std::unique_ptr<store::HeldLock> WinFiles::lock(const store::FilePath &path)
{
    makeFolder(folderOf(path.native()));
    const store::FilePath lockPath = path.native() + L".lock";
    const ULONGLONG deadline = GetTickCount64() + LockWait;
    for (;;) {
        // Deleted when its last handle closes, however that copy ends: no lock file stays behind.
        Handle lockFile(CreateFileW(lockPath.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
        if (lockFile.valid()) {
            if (tryLock(lockFile.get(), 0)) {
                removeLeftTemporaryFiles(path);
                return std::make_unique<WinLock>(std::move(lockFile));
            }
        } else if (GetLastError() != ERROR_ACCESS_DENIED && GetLastError() != ERROR_SHARING_VIOLATION) {
            break; // no lock file here: the folder is closed to us
        } else if (kind(lockPath) == store::FileKind::Missing) {
            break; // denied, and not because a lock file of another copy is on its way out
        } // else a lock file that is there, or whose attributes cannot be read either: wait for it
        if (GetTickCount64() >= deadline)
            return nullptr;
        Sleep(RetryInterval);
    }
    // The folder takes no new file: the file itself, if it can be opened for writing.
    Handle file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid() || GetFileType(file.get()) != FILE_TYPE_DISK)
        return std::make_unique<WinLock>(Handle()); // nothing to lock: no copy can write there either
    while (!tryLock(file.get(), FarOffsetHigh)) {
        if (GetTickCount64() >= deadline)
            return nullptr;
        Sleep(RetryInterval);
    }
    return std::make_unique<WinLock>(std::move(file), true);
}

std::string WinFiles::lockedOutReason() const
{
    return errorText(ERROR_LOCK_VIOLATION);
}

std::string WinFiles::shownPath(const store::FilePath &path) const
{
    const std::wstring &given = path.native();
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFullPathNameW(given.c_str(), DWORD(full.size()), full.data(), nullptr);
        if (length == 0)
            return narrow(given);
        if (length < full.size()) {
            full.resize(length);
            return narrow(full);
        }
        full.resize(length); // the size it needs, the terminating zero included
    }
}

std::optional<std::string> WinFiles::replace(const store::FilePath &path, std::string_view bytes,
                                             store::HeldLock &lock)
{
    if (!makeFolder(folderOf(path.native())))
        return errorText(GetLastError() ? GetLastError() : ERROR_PATH_NOT_FOUND);
    // A name no other copy picks at the same moment; CREATE_NEW refuses one that is taken anyway.
    static uint32_t tag = GetCurrentProcessId() * 2654435761u ^ GetTickCount();
    const std::wstring temporary
        = inFolder(folderOf(path.native()), temporaryName(nameOf(path.native()), ++tag));
    Handle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        const DWORD error = GetLastError();
        // The folder takes no new file: written over in place, through the lock on the file itself.
        // Every lock this platform is handed back is one its lock() made.
        if (auto *held = static_cast<WinLock *>(&lock); held->lockedFile() != INVALID_HANDLE_VALUE)
            return writeInPlace(held->lockedFile(), bytes);
        return errorText(error);
    }
    std::optional<std::string> reason = writeAll(file.get(), bytes);
    // A full disk may show only when the data is forced out.
    if (!reason && !FlushFileBuffers(file.get()))
        reason = errorText(GetLastError());
    file.reset();
    // One rename puts the new file in place, so that a reader never finds the file missing:
    // ReplaceFileW moves the old file away before it moves the new one in (under Wine too), and a
    // copy reading in between would take the defaults.
    if (!reason) {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        const bool exists = attributes != INVALID_FILE_ATTRIBUTES || !nothingThere(GetLastError());
        const DWORD flags = MOVEFILE_WRITE_THROUGH | (exists ? MOVEFILE_REPLACE_EXISTING : 0);
        if (exists && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
            reason = errorText(ERROR_ACCESS_DENIED); // as Windows refuses; Wine would rename over it
        else if (!MoveFileExW(temporary.c_str(), path.c_str(), flags))
            reason = errorText(GetLastError());
    }
    if (reason)
        DeleteFileW(temporary.c_str()); // the old file stays as it was, and nothing is left beside it
    return reason;
}

} // namespace winfiles

// The files of the game on Windows: what the store asks of the platform, on the Windows API.
#pragma once

#include "FilePlatform.h"

namespace winfiles {

class WinFiles final : public store::FilePlatform
{
public:
    // Missing only where Windows says nothing is there (file or path not found); a name whose
    // attributes cannot be read for another reason (a file being deleted, access denied) is Other.
    store::FileKind kind(const store::FilePath &path) const override;
    std::optional<std::string> read(const store::FilePath &path, size_t limit,
                                    store::OpenFor open) const override;
    // A lock file "<name>.lock" beside the file, opened to be deleted when its last handle closes
    // (also the handle of a copy that was killed) and locked with LockFileEx; where the folder
    // takes no new file, a lock on a byte of the file itself far past its end. Temporary files
    // that a killed copy's save left beside the file go once the lock is ours.
    std::unique_ptr<store::HeldLock> lock(const store::FilePath &path) override;
    std::string lockedOutReason() const override;
    // The full path as Windows makes it (GetFullPathNameW), backslashes and all.
    std::string shownPath(const store::FilePath &path) const override;
    // A temporary file beside the file, written, flushed to the disk (FlushFileBuffers) and
    // renamed over it with MoveFileExW and write-through; in place where the folder takes no new
    // file. A read-only file is not replaced.
    std::optional<std::string> replace(const store::FilePath &path, std::string_view bytes,
                                       store::HeldLock &lock) override;
};

// The system's text for an error code, UTF-8, in the system's language.
std::string errorText(unsigned long code);

} // namespace winfiles

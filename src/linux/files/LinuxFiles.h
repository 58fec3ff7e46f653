// The store's files on Linux: QFile to read, the lock between copies (FileLock) and the safe
// replacement (SafeWrite) that the game has always used.
#pragma once

#include "FilePlatform.h"

namespace files {

class LinuxFiles final : public store::FilePlatform
{
public:
    store::FileKind kind(const store::FilePath &path) const override;
    std::optional<std::string> read(const store::FilePath &path, size_t limit,
                                    store::OpenFor open) const override;
    // FileLock::lock() with its usual wait.
    std::unique_ptr<store::HeldLock> lock(const store::FilePath &path) override;
    std::string lockedOutReason() const override;
    // The absolute path, without "." or "..", as Qt shows it.
    std::string shownPath(const store::FilePath &path) const override;
    // replaceFile() through the lock taken here.
    std::optional<std::string> replace(const store::FilePath &path, std::string_view bytes,
                                       store::HeldLock &lock) override;
};

} // namespace files

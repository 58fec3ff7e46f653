// The store's files on Linux: QFile to read, the lock between copies (FileLock) and the safe
// replacement (SafeWrite) that the game has always used.
#pragma once

#include "FilePlatform.h"

namespace files {

class LinuxFiles final : public store::FilePlatform
{
public:
    store::FileKind kind(const std::filesystem::path &path) const override;
    std::optional<std::string> read(const std::filesystem::path &path, size_t limit,
                                    store::OpenFor open) const override;
    // FileLock::lock() with its usual wait.
    std::unique_ptr<store::HeldLock> lock(const std::filesystem::path &path) override;
    std::string lockedOutReason() const override;
    // The absolute path, without "." or "..", as Qt shows it.
    std::string shownPath(const std::filesystem::path &path) const override;
    // replaceFile() through the lock taken here.
    std::optional<std::string> replace(const std::filesystem::path &path, std::string_view bytes,
                                       store::HeldLock &lock) override;
};

} // namespace files

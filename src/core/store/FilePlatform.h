// What the store asks of the platform it runs on: a few file operations, one implementation per
// front end (the Qt one in src/linux/files, an in-memory one in the tests). The store itself opens no
// file, so the formats and the leader table's rules are the same everywhere.
#pragma once

#include <cstddef>
#include "FilePath.h"
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace store {

enum class FileKind {
    Missing, // nothing there, a link that leads nowhere included
    File, // a plain file, or a link to one
    Other, // a folder, a pipe, a device: nothing the game reads or writes
};

enum class OpenFor {
    Reading,
    ReadingAndWriting, // a file that cannot be opened for writing is not read either; none is made
};

// The lock between copies of the game on one file, held until this goes.
class HeldLock
{
public:
    virtual ~HeldLock() = default;
};

class FilePlatform
{
public:
    virtual ~FilePlatform() = default;

    virtual FileKind kind(const FilePath &path) const = 0;
    // The first `limit` bytes of the file at `path`, all of it when shorter; nullopt when it
    // cannot be opened as asked or a read fails.
    virtual std::optional<std::string> read(const FilePath &path, size_t limit,
                                            OpenFor open) const = 0;
    // Keeps the other running copies of the game away from the file at `path`, its folder made
    // when missing; waits a while for a copy that holds it. Nullptr when one kept it all the while.
    virtual std::unique_ptr<HeldLock> lock(const FilePath &path) = 0;
    // Why a save fails when lock() gave nothing, in the platform's words (UTF-8).
    virtual std::string lockedOutReason() const = 0;
    // The file as a message names it to the player: its absolute path in the platform's own
    // form, UTF-8.
    virtual std::string shownPath(const FilePath &path) const = 0;
    // Makes the file at `path` hold `bytes`, its folder made when missing, while `lock` (from
    // lock(path)) is held: a new file flushed to the disk and put in the old one's place, so that
    // a failure leaves the old file whole; written over in place only where the folder takes no
    // new file. The reason of a failure (UTF-8), or nullopt once the bytes are on the disk.
    virtual std::optional<std::string> replace(const FilePath &path, std::string_view bytes,
                                               HeldLock &lock)
        = 0;
};

} // namespace store

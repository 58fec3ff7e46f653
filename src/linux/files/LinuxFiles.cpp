// The store's file platform for the Linux game.
#include "LinuxFiles.h"

#include "FileLock.h"
#include "Paths.h"
#include "SafeWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace files {

namespace {

// Carries a FileLock behind the store's own lock type; replace() casts back to it to reach that
// FileLock.
struct Held final : store::HeldLock
{
    explicit Held(const QString &path) : lock(path) { }
    FileLock lock;
};

} // namespace

store::FileKind LinuxFiles::kind(const store::FilePath &path) const
{
    const QFileInfo info(toQString(path));
    if (!info.exists()) // a link that leads nowhere too
        return store::FileKind::Missing;
    // Links are followed, so a link to a plain file is File; a folder or a pipe is Other.
    return info.isFile() ? store::FileKind::File : store::FileKind::Other;
}

std::optional<std::string> LinuxFiles::read(const store::FilePath &path, size_t limit,
                                            store::OpenFor open) const
{
    QFile file(toQString(path));
    // ExistingOnly, because ReadWrite alone would make the file.
    const QIODevice::OpenMode mode = open == store::OpenFor::ReadingAndWriting
        ? QIODevice::ReadWrite | QIODevice::ExistingOnly
        : QIODevice::ReadOnly;
    // Opening for both makes a file that may be read but not written fail here, before any change
    // is attempted.
    if (!file.open(mode))
        return std::nullopt;
    const QByteArray bytes = file.read(qint64(limit));
    // A failed read also yields empty bytes; only the error tells it from an empty file, which
    // returns an empty string. A file longer than `limit` comes back cut, without an error.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes.toStdString();
}

std::unique_ptr<store::HeldLock> LinuxFiles::lock(const store::FilePath &path)
{
    auto held = std::make_unique<Held>(toQString(path));
    // May block the calling thread for up to five seconds while another copy holds the lock.
    if (!held->lock.lock())
        return nullptr;
    return held;
}

std::string LinuxFiles::lockedOutReason() const
{
    return FileLock::lockedOutReason().toStdString();
}

std::string LinuxFiles::shownPath(const store::FilePath &path) const
{
    return QDir::cleanPath(QFileInfo(toQString(path)).absoluteFilePath()).toStdString();
}

std::optional<std::string> LinuxFiles::replace(const store::FilePath &path, std::string_view bytes,
                                               store::HeldLock &lock)
{
    // The cast is unchecked: `lock` must come from lock() above, for this same path.
    const QString reason = replaceFile(toQString(path), QByteArray(bytes.data(), qsizetype(bytes.size())),
                                       static_cast<Held &>(lock).lock);
    // Here nullopt means success, the reverse of read().
    if (reason.isEmpty())
        return std::nullopt;
    return reason.toStdString();
}

} // namespace files

// QSaveFile with the checks it leaves out: Qt 6.4 ignores a failed flush of its buffer (and then
// renames a cut-off file over the old one) and a failed sync.
#include "SafeWrite.h"

#include "FileLock.h"
#include "Folders.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <optional>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace files {

namespace {

#ifdef Q_OS_UNIX
QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A full disk may show only when the data is forced out; a file system that cannot sync at
// all (EINVAL) has nothing further to report. Returns the reason of a failure.
QString syncDescriptor(int fd)
{
    int result;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    if (result != 0 && errno != EINVAL)
        return errnoText(errno);
    return {};
}
#endif

QString syncToDisk(QSaveFile &file)
{
#ifdef Q_OS_UNIX
    const int fd = file.handle();
    if (fd >= 0)
        return syncDescriptor(fd);
#else
    Q_UNUSED(file);
#endif
    return {};
}

// Unbuffered, so that each write reaches the file at once and a failure comes back with its
// cause ("No space left on device") rather than as a lost flush.
bool writeAll(QSaveFile &file, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

#ifdef Q_OS_UNIX
// The file at `path` when it exists, is a plain file, and only its folder keeps a temporary file
// from being made beside it: a player may own the file in a folder that is not theirs.
QString fileInLockedFolder(const QString &path)
{
    const QFileInfo info(path);
    const QString target = info.canonicalFilePath(); // the folder that counts is the link target's
    if (target.isEmpty() || !QFileInfo(target).isFile())
        return {};
    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
    if (::faccessat(AT_FDCWD, folder.constData(), W_OK, AT_EACCESS) == 0)
        return {};
    return errno == EACCES || errno == EPERM || errno == EROFS ? target : QString();
}

// Writes over the old bytes first and cuts the file to its new length only once all of them are
// written: a failed write then leaves the old tail rather than an empty or shortened file.
// `locked` is the file, already open and locked by this process, or -1 to open it here.
// Returns the reason of a failure, or nullopt when the file cannot even be opened for writing.
std::optional<QString> writeInPlace(const QString &target, const QByteArray &bytes, int locked)
{
    // O_NONBLOCK so that a pipe put there meanwhile cannot hang the game; no effect on files.
    // A copy of the locked descriptor, so that closing it below reports what closing reports
    // and still leaves the lock to its owner.
    const int fd = locked >= 0
        ? ::fcntl(locked, F_DUPFD_CLOEXEC, 0)
        : ::open(QFile::encodeName(target).constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QString reason;
    struct stat status = {};
    if (::fstat(fd, &status) != 0)
        reason = errnoText(errno);
    else if (!S_ISREG(status.st_mode))
        reason = errnoText(EINVAL);
    qsizetype done = 0;
    while (reason.isEmpty() && done < bytes.size()) {
        const ssize_t written
            = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        if (written > 0)
            done += written;
        else if (written == 0)
            reason = errnoText(EIO);
        else if (errno != EINTR)
            reason = errnoText(errno);
    }
    if (reason.isEmpty() && ::ftruncate(fd, off_t(bytes.size())) != 0)
        reason = errnoText(errno);
    if (reason.isEmpty())
        reason = syncDescriptor(fd);
    // Some network file systems report a failed write only here; EINTR must not be retried.
    if (::close(fd) != 0 && reason.isEmpty() && errno != EINTR)
        reason = errnoText(errno);
    return reason;
}
#endif

} // namespace

QString replaceFile(const QString &path, const QByteArray &bytes, const FileLock &lock)
{
    Q_ASSERT(lock.isLocked());
    if (const QString reason = makeFolderOf(path); !reason.isEmpty())
        return reason;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const QString reason = file.errorString();
#ifdef Q_OS_UNIX
        // Not QSaveFile's own fallback: it empties the file before writing to it.
        if (const QString target = fileInLockedFolder(path); !target.isEmpty())
            return writeInPlace(target, bytes, lock.lockedFile()).value_or(reason);
#else
        Q_UNUSED(lock);
#endif
        return reason;
    }
    QString reason;
    if (!writeAll(file, bytes))
        reason = file.errorString();
    else if (reason = syncToDisk(file); reason.isEmpty() && !file.commit())
        reason = file.errorString();
    if (reason.isEmpty())
        return {};
    file.cancelWriting(); // the temporary file goes, the old file stays as it was
    return reason;
}

QString replaceFile(const QString &path, const QByteArray &bytes)
{
    FileLock lock(path);
    if (!lock.lock())
        return FileLock::lockedOutReason();
    return replaceFile(path, bytes, lock);
}

} // namespace files

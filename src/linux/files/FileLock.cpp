// The lock between copies of the game: QLockFile beside the file, or flock() on the file itself
// where its folder takes no new file. Either is held only around one read-change-write, never
// across a dialog.
#include "FileLock.h"

#include "Folders.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <thread>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace files {

namespace {

// How long after its lock was taken a dead copy's save may still have written its temporary
// file; a file of that name written at any other time is someone else's.
constexpr qint64 SaveSecs = 60;
constexpr int LetterCount = 6;
// A running copy writes its process id into the lock file it has just made, so a lock file that
// stays empty this long was made by a copy that died before it could.
constexpr std::chrono::milliseconds EmptyLockLife{1000};
// How often a lock held elsewhere is tried again.
constexpr std::chrono::milliseconds RetryInterval{20};

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The name QSaveFile gives the temporary file of `name`: Qt 6 fills "<name>.XXXXXX" with letters.
bool isTemporaryNameOf(const QString &entry, const QString &name)
{
    if (entry.size() != name.size() + 1 + LetterCount || !entry.startsWith(name)
        || entry[name.size()] != u'.')
        return false;
    return std::all_of(entry.end() - LetterCount, entry.end(), isAsciiLetter);
}

#ifdef Q_OS_UNIX
// When the lock file at `lockPath` belongs to a copy on this machine that no longer runs: the
// time it was taken. That copy died while it held the lock, so in the middle of a save.
std::optional<QDateTime> deadOwnersLockTime(const QString &lockPath)
{
    const QFileInfo info(lockPath);
    if (!info.isFile())
        return std::nullopt;
    qint64 pid = 0;
    QString host;
    QString application;
    if (!QLockFile(lockPath).getLockInfo(&pid, &host, &application) || pid <= 0
        || host != QSysInfo::machineHostName())
        return std::nullopt;
    if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
        return std::nullopt;
    return info.lastModified();
}

// An empty lock file, as seen over the tries of one lock(): which file, and since when.
struct EmptyLockWatch
{
    dev_t device = 0;
    ino_t inode = 0;
    QElapsedTimer seen;
};

// Removes the lock file at `lockPath` when it has stayed empty for EmptyLockLife, by its own
// time or by our watch, and no process holds it; returns the time it was made. Qt counts such a
// file as stale only after its stale-lock time of 30 s, and until then every save would fail.
std::optional<QDateTime> removeEmptyLock(const QString &lockPath, EmptyLockWatch &watch)
{
    const QByteArray file = QFile::encodeName(lockPath);
    struct stat status = {};
    if (::lstat(file.constData(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size != 0) {
        watch.seen.invalidate();
        return std::nullopt;
    }
    if (!watch.seen.isValid() || watch.device != status.st_dev || watch.inode != status.st_ino) {
        watch.device = status.st_dev;
        watch.inode = status.st_ino;
        watch.seen.start();
    }
    const QDateTime made = QFileInfo(lockPath).lastModified();
    const qint64 age = made.msecsTo(QDateTime::currentDateTime());
    if (age < EmptyLockLife.count() && watch.seen.elapsed() < EmptyLockLife.count())
        return std::nullopt;
    // Qt's own way of keeping two copies from removing one stale lock file at once.
    QLockFile removing(lockPath + QStringLiteral(".rmlock"));
    if (!removing.tryLock(0))
        return std::nullopt;
    const int fd = ::open(file.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    // A copy that made the file holds a flock() on it from then on; the file must still be the
    // one watched, and empty.
    struct stat held = {};
    struct stat named = {};
    const bool dead = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && held.st_size == 0
        && held.st_dev == watch.device && held.st_ino == watch.inode && ::lstat(file.constData(), &named) == 0
        && named.st_dev == held.st_dev && named.st_ino == held.st_ino && ::unlink(file.constData()) == 0;
    ::close(fd);
    watch.seen.invalidate();
    return dead ? std::optional<QDateTime>(made) : std::nullopt;
}

// QSaveFile leaves its temporary file behind when its process dies between making and renaming
// it. Only files of the right name, ours, and written during the dead copy's save go.
void removeLeftTemporaryFiles(const QString &path, const QDateTime &lockTaken)
{
    QFileInfo target(path); // QSaveFile writes beside the file a link leads to
    for (int depth = 0; depth < 128 && target.isSymLink(); ++depth)
        target.setFile(target.symLinkTarget());
    const QString name = target.fileName();
    const QDir folder = target.absoluteDir();
    // Some file systems keep times to a second or two.
    const qint64 from = lockTaken.toSecsSinceEpoch() - 2;
    const qint64 to = lockTaken.toSecsSinceEpoch() + SaveSecs;
    const QStringList entries
        = folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString &entry : entries) {
        if (!isTemporaryNameOf(entry, name))
            continue;
        const QByteArray file = QFile::encodeName(folder.filePath(entry));
        struct stat status = {};
        if (::lstat(file.constData(), &status) != 0 || !S_ISREG(status.st_mode)
            || status.st_uid != ::geteuid() || status.st_mtime < from || status.st_mtime > to)
            continue;
        ::unlink(file.constData());
    }
}
#endif

} // namespace

FileLock::FileLock(QString path) : m_path(std::move(path)) { }

FileLock::~FileLock()
{
    unlock();
}

bool FileLock::lock(std::chrono::milliseconds wait)
{
    if (m_locked)
        return true;
    const QString lockPath = m_path + QStringLiteral(".lock");
    // The lock file stands where the file will; a player's folder appears with the first save.
    makeFolderOf(m_path);
    // Qt's own rules for a lock whose owner is gone: a process that no longer runs (or is
    // another program now), or a lock file older than its stale time.
    m_lockFile = std::make_unique<QLockFile>(lockPath);
    const QDeadlineTimer deadline(wait);
#ifdef Q_OS_UNIX
    EmptyLockWatch watch;
    std::optional<QDateTime> emptyLockMade;
#endif
    for (;;) {
#ifdef Q_OS_UNIX
        const std::optional<QDateTime> deadSave = deadOwnersLockTime(lockPath);
#endif
        if (m_lockFile->tryLock(0)) {
            m_locked = true;
#ifdef Q_OS_UNIX
            // Only now: until the lock is ours, a temporary file may be a running copy's.
            if (deadSave)
                removeLeftTemporaryFiles(m_path, *deadSave);
            if (emptyLockMade)
                removeLeftTemporaryFiles(m_path, *emptyLockMade);
#endif
            return true;
        }
        if (m_lockFile->error() != QLockFile::LockFailedError)
            break;
#ifdef Q_OS_UNIX
        if (const std::optional<QDateTime> made = removeEmptyLock(lockPath, watch)) {
            emptyLockMade = made;
            continue;
        }
#endif
        if (deadline.hasExpired()) {
            m_lockFile.reset();
            return false;
        }
        std::this_thread::sleep_for(
            std::min<std::chrono::nanoseconds>(RetryInterval, deadline.remainingTimeAsDuration()));
    }
    m_lockFile.reset();
    // No lock file here: the folder is closed to us, or full.
    return lockTheFileItself(wait);
}

bool FileLock::lockTheFileItself(std::chrono::milliseconds wait)
{
#ifdef Q_OS_UNIX
    // O_NONBLOCK so that a pipe by that name cannot hang the game; no effect on files.
    const int fd
        = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat status = {};
    if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        // Then no copy can write the file in place either, and a new one needs the folder.
        if (fd >= 0)
            ::close(fd);
        m_locked = true;
        return true;
    }
    const QDeadlineTimer deadline(wait);
    for (;;) {
        const int error = ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
        if (error == EINTR)
            continue;
        // A file system without flock() has no lock to wait for; the write goes ahead as before.
        if (error != EWOULDBLOCK) {
            m_fileDescriptor = fd;
            m_locked = true;
            return true;
        }
        if (deadline.hasExpired()) {
            ::close(fd);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
#else
    Q_UNUSED(wait);
    m_locked = true;
    return true;
#endif
}

QString FileLock::lockedOutReason()
{
    return QString::fromLocal8Bit(std::strerror(EWOULDBLOCK));
}

void FileLock::unlock()
{
    if (m_lockFile)
        m_lockFile->unlock();
    m_lockFile.reset();
#ifdef Q_OS_UNIX
    if (m_fileDescriptor >= 0)
        ::close(m_fileDescriptor); // the last descriptor of the file: the lock goes with it
#endif
    m_fileDescriptor = -1;
    m_locked = false;
}

} // namespace files

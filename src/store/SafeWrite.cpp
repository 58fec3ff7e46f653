// QSaveFile with the checks it leaves out: Qt 6.4 ignores a failed flush of its buffer (and then
// renames a cut-off file over the old one) and a failed sync.
#include "SafeWrite.h"

#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <unistd.h>
#endif

namespace store {

namespace {

// A full disk may show only when the data is forced out; a file system that cannot sync at
// all (EINVAL) has nothing further to report. Returns the reason of a failure.
QString syncToDisk(QSaveFile &file)
{
#ifdef Q_OS_UNIX
    const int fd = file.handle();
    if (fd < 0)
        return {};
    int result;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    if (result != 0 && errno != EINVAL)
        return QString::fromLocal8Bit(std::strerror(errno));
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

} // namespace

QString replaceFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    QString reason;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !writeAll(file, bytes))
        reason = file.errorString();
    else if (reason = syncToDisk(file); reason.isEmpty() && !file.commit())
        reason = file.errorString();
    if (reason.isEmpty())
        return {};
    file.cancelWriting(); // the temporary file goes, the old file stays as it was
    return reason;
}

} // namespace store

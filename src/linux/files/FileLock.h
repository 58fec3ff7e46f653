// Keeps the other running copies of the game away from one of its files while it is read, changed
// and written back.
#pragma once

#include <QString>

#include <chrono>
#include <memory>

class QLockFile;

namespace files {

class FileLock
{
public:
    // Far longer than any save of another copy takes; a copy that died is not waited for.
    static constexpr std::chrono::milliseconds DefaultWait{5000};

    // For the file at `path`; nothing is locked until lock().
    explicit FileLock(QString path);
    ~FileLock(); // unlocks
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Takes the lock file "<path>.lock" beside the file, making the file's folder when it is
    // missing; where the folder takes no new file, a lock on the file itself instead, if it can
    // be opened for writing. A lock file left by a copy that died is taken over, and the
    // temporary files its save left beside the file go with it; so is one left empty, once it has
    // stayed empty for a second, since a running copy writes its process id into it at once.
    // False when another running copy keeps the lock for all of `wait`.
    bool lock(std::chrono::milliseconds wait = DefaultWait);
    void unlock();
    bool isLocked() const { return m_locked; }
    // Why a save fails when lock() did: the system's text for a lock held elsewhere.
    static QString lockedOutReason();

    // The file itself, open for writing and locked, when the folder took no lock file; else -1.
    // An in-place write goes through it: another descriptor of this process would not get past
    // the lock.
    int lockedFile() const { return m_fileDescriptor; }

private:
    bool lockTheFileItself(std::chrono::milliseconds wait);

    QString m_path;
    std::unique_ptr<QLockFile> m_lockFile;
    int m_fileDescriptor = -1;
    bool m_locked = false;
};

} // namespace files

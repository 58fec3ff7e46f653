// Shared fixtures of the file-layer tests: the store over the Linux game's files with Qt's types,
// windows-1251 text from the system codec, file helpers, ways to make a write or a rename fail
// that work even for root, and a way to act as an ordinary user.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "IniFile.h"
#include "LinuxFiles.h"
#include "Paths.h"
#include "Records.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <grp.h>
#include <iterator>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <optional>
#include <ostream>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Lets GoogleTest print QString and QByteArray in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray &bytes, std::ostream *out)
{
    *out << bytes.size() << " bytes: " << bytes.toHex(' ').toStdString();
}
QT_END_NAMESPACE

namespace filestest {

// The Linux game's files, as the store sees them.
inline files::LinuxFiles &linuxFiles()
{
    static files::LinuxFiles files;
    return files;
}

inline QByteArray bytesOf(const std::string &bytes)
{
    return QByteArray::fromStdString(bytes);
}

// The settings file at a path given as Qt gives it.
class DiskIni
{
public:
    explicit DiskIni(QString path) : m_path(std::move(path)) { }
    const QString &path() const { return m_path; }
    store::IniDocument load() const { return file().load(); }
    void save(const store::IniDocument &document) const { file().save(document); }
    void update(const std::function<void(store::IniDocument &)> &change, const QString &fallback = {}) const
    {
        file().update(change, fallback.isEmpty() ? store::FilePath() : files::toPath(fallback));
    }

private:
    store::IniFile file() const { return store::IniFile(linuxFiles(), files::toPath(m_path)); }
    QString m_path;
};

inline void loadRecordsFile(const QString &path, store::RecordTable &table)
{
    store::loadRecordsFile(linuxFiles(), files::toPath(path), table);
}

inline void saveRecordsFile(const QString &path, const store::RecordTable &table)
{
    store::saveRecordsFile(linuxFiles(), files::toPath(path), table);
}

inline store::FilePlace placeOf(const QString &path, const QString &fallback = {})
{
    return {files::toPath(path), fallback.isEmpty() ? store::FilePath() : files::toPath(fallback)};
}

inline void readRecords(const store::FilePlace &place, const store::UnsavedRecords &unsaved,
                        store::RecordTable &table)
{
    store::readRecords(linuxFiles(), place, unsaved, table);
}

inline int addRecordToFile(const store::FilePlace &place, store::UnsavedRecords &unsaved,
                           store::RecordTable &table, int32_t score, const QString &name)
{
    return store::addRecordToFile(linuxFiles(), place, unsaved, table, score, name.toStdString());
}

// Independent of the code under test: the system's codec, fine for text it can encode.
inline QByteArray cp1251(const QString &text)
{
    QStringEncoder encoder("windows-1251");
    EXPECT_TRUE(encoder.isValid());
    QByteArray bytes = encoder.encode(text);
    EXPECT_FALSE(encoder.hasError());
    return bytes;
}

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The text of the StoreError that `action` throws, or nullopt when it throws none. Lets a test
// hold its checks until a FileSizeLimit has ended, since that limit also stops the test's log.
template<typename Action> std::optional<QString> storeErrorOf(Action action)
{
    try {
        action();
    } catch (const store::StoreError &e) {
        return QString::fromUtf8(e.what());
    }
    return std::nullopt;
}

inline bool setMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// What an action did in a child process run as an ordinary user.
struct UserRun
{
    enum Outcome { Done, Threw, CannotDropRoot, CannotReachFolder, Crashed };
    Outcome outcome = Crashed;
    QString error; // the StoreError's text when it threw
};

// Runs `action` in a child process, as user and group nobody when the tests run as root, since
// root writes whatever the permissions say. `folder` is the test's folder, which nobody must be
// able to reach; the child checks that before acting. The action must not use test assertions.
template<typename Action> UserRun runAsOrdinaryUser(const QString &folder, Action action)
{
    constexpr uid_t Nobody = 65534;
    int channel[2];
    if (::pipe(channel) != 0)
        return {};
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        UserRun::Outcome outcome = UserRun::Done;
        if (::geteuid() == 0
            && (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)) {
            outcome = UserRun::CannotDropRoot;
        } else if (::access(QFile::encodeName(folder).constData(), X_OK | R_OK) != 0) {
            outcome = UserRun::CannotReachFolder;
        } else if (const std::optional<QString> error = storeErrorOf(action)) {
            const QByteArray text = error->toUtf8();
            if (::write(channel[1], text.constData(), size_t(text.size())) == text.size())
                outcome = UserRun::Threw;
        }
        ::_exit(outcome); // no destructors: the parent's temporary folders are not the child's
    }
    ::close(channel[1]);
    QByteArray text;
    char buffer[512];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (got > 0)
            text.append(buffer, got);
        else if (errno != EINTR)
            break;
    }
    ::close(channel[0]);
    UserRun run;
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.outcome = UserRun::Outcome(WEXITSTATUS(status));
    run.error = QString::fromUtf8(text);
    return run;
}

// Gives each of `calls` (system call numbers) that the calling thread makes the seccomp verdict
// `verdict` (SECCOMP_RET_ERRNO with an error, SECCOMP_RET_KILL_PROCESS, ...), for as long as the
// thread lives; other threads are not touched. False where system calls cannot be filtered.
inline bool filterSystemCalls(const std::vector<int> &calls, __u32 verdict)
{
#if defined(__x86_64__) || defined(__aarch64__)
#if defined(__x86_64__)
    constexpr __u32 arch = AUDIT_ARCH_X86_64;
#else
    constexpr __u32 arch = AUDIT_ARCH_AARCH64;
#endif
    std::vector<sock_filter> program = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW), // numbers of another ABI mean other calls
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    };
    for (int call : calls) {
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __u32(call), 0, 1));
        program.push_back(BPF_STMT(BPF_RET | BPF_K, verdict));
    }
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog filter = {static_cast<unsigned short>(program.size()), program.data()};
    // Without no_new_privs only root may install a filter; both apply to this thread alone.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
        && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
#else
    (void)calls;
    (void)verdict;
    return false;
#endif
}

// The system calls that rename a file.
inline std::vector<int> renameCalls()
{
#ifdef __NR_rename
    return {__NR_rename, __NR_renameat, __NR_renameat2};
#else
    return {__NR_renameat, __NR_renameat2};
#endif
}

// Makes every rename the calling thread asks of the kernel fail with `error`, for as long as the
// thread lives; other threads are not touched. False where system calls cannot be filtered.
inline bool failRenamesOnThisThread(int error)
{
    return filterSystemCalls(renameCalls(), SECCOMP_RET_ERRNO | (__u32(error) & SECCOMP_RET_DATA));
}

// Runs `action` on a thread of its own on which every rename fails with `error`, as when the new
// file may be made and written but not put in the old one's place (a file that is a mount point
// gives EBUSY). Returns false, without running the action, where renames cannot be made to fail.
template<typename Action> bool runWithRenamesFailing(int error, Action action)
{
    bool filtered = false;
    std::thread thread([&] {
        filtered = failRenamesOnThisThread(error);
        if (filtered)
            action();
    });
    thread.join();
    return filtered;
}

// Files may grow to `bytes` at most while this lives: a write beyond fails with EFBIG, root or
// not, much as on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN); // else the kernel kills us instead
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// A tmpfs of a few pages, mounted in a temporary folder for as long as this lives. Needs root
// (or CAP_SYS_ADMIN); isMounted() says whether that worked.
class TinyTmpfs
{
public:
    TinyTmpfs()
    {
        if (!m_dir.isValid())
            return;
        keepMountsPrivate();
        m_mounted = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0,
                            "size=64k,nr_inodes=64")
            == 0;
    }
    ~TinyTmpfs()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    TinyTmpfs(const TinyTmpfs &) = delete;
    TinyTmpfs &operator=(const TinyTmpfs &) = delete;

    bool isMounted() const { return m_mounted; }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // Takes every free block, so that the next write of any size fails with ENOSPC.
    void fill()
    {
        QFile filler(filePath(QStringLiteral("filler")));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray chunk(4096, 'x');
        while (filler.write(chunk) == chunk.size() && filler.flush()) { }
    }
    bool setReadOnly()
    {
        return ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                       "size=64k,nr_inodes=64")
            == 0;
    }

private:
    // Mounts made from here on belong to this test program alone and go with it, even when it
    // is killed before it can unmount them. Where that cannot be had, they are shared as before.
    static void keepMountsPrivate()
    {
        static const bool done = ::unshare(CLONE_NEWNS) == 0
            && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        (void)done;
    }

    QTemporaryDir m_dir;
    bool m_mounted = false;
};

} // namespace filestest

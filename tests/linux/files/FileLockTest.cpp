// Two copies of the game and their files: a save killed half-way is tidied up by the next one, a
// lock held by a running copy is waited for and then refused without touching its files, and two
// copies saving at once always leave one whole file.
#include "FileLock.h"
#include "FilesTestSupport.h"
#include "IniFile.h"
#include "Records.h"
#include "Settings.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace store;
using files::FileLock;
using filestest::bytesOf;
using filestest::DiskIni;
using filestest::readAll;
using filestest::saveRecordsFile;
using filestest::writeAll;

namespace {

constexpr int ChildMs = 60000; // any wait for a child process is bounded by this

// Exit codes of a child that did not do what it was made for.
enum ChildExit { ChildDone = 0, ChildFailed = 1, ChildCannotFilter = 2, ChildCannotDropRoot = 3 };

// A one-way pipe for "I am there" between a child process and the test.
class Signal
{
public:
    Signal() { EXPECT_EQ(::pipe(m_fds), 0); }
    ~Signal()
    {
        for (int fd : m_fds)
            if (fd >= 0)
                ::close(fd);
    }
    Signal(const Signal &) = delete;
    Signal &operator=(const Signal &) = delete;

    void raise() const { (void)!::write(m_fds[1], "x", 1); }
    // For a signal only children raise: once they are all gone, wait() returns at once.
    void closeWriter()
    {
        ::close(m_fds[1]);
        m_fds[1] = -1;
    }
    // True once raised; false when `ms` pass first or every writer is gone.
    bool wait(int ms) const
    {
        pollfd reader = {m_fds[0], POLLIN, 0};
        const QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            const int ready = ::poll(&reader, 1, int(std::max<qint64>(deadline.remainingTime(), 0)));
            if (ready > 0) {
                char byte = 0;
                return ::read(m_fds[0], &byte, 1) == 1;
            }
            if (ready < 0 && errno != EINTR)
                return false;
        }
        return false;
    }

private:
    int m_fds[2] = {-1, -1};
};

// A forked child running `action`, whose result is its exit code. Killed when still running at
// the end of the test. The action must not use test assertions.
class Child
{
public:
    template<typename Action> explicit Child(Action action, bool asNobody = false)
    {
        std::fflush(nullptr);
        m_pid = ::fork();
        if (m_pid == 0) {
            constexpr uid_t Nobody = 65534;
            if (asNobody && ::geteuid() == 0
                && (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0))
                ::_exit(ChildCannotDropRoot);
            ::_exit(action()); // no destructors: the test's temporary folders are not the child's
        }
    }
    ~Child()
    {
        if (m_pid > 0 && !m_status) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    // The wait status once the child has ended (and been reaped), or nullopt after ChildMs.
    std::optional<int> wait()
    {
        const QDeadlineTimer deadline(ChildMs);
        while (m_pid > 0 && !m_status && !deadline.hasExpired()) {
            int status = 0;
            const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
            if (done == m_pid)
                m_status = status;
            else if (done < 0 && errno != EINTR)
                break;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return m_status;
    }
    std::optional<int> exitCode()
    {
        const std::optional<int> status = wait();
        if (!status || !WIFEXITED(*status))
            return std::nullopt;
        return WEXITSTATUS(*status);
    }

private:
    pid_t m_pid = -1;
    std::optional<int> m_status;
};

// A settings file as a player left it, with a line of their own.
QByteArray playersSettings()
{
    return filestest::cp1251(QStringLiteral("[Чужое]\r\nКлюч=значение\r\n[Позиция]\r\nX=7\r\n"));
}

// The eleven keys of one save, each telling which copy wrote it and when, so that a file mixed
// from two saves shows. Some saves are longer than others, so a tail left behind shows too.
Settings settingsOf(int copy, int save)
{
    Settings s;
    s.animation = save % 2 == 0;
    s.blocks = copy % 2 == 0;
    s.x = copy * 100000 + save;
    s.y = save % 3 == 0 ? -1000000000 - s.x : s.x;
    for (size_t k = 0; k < s.colors.size(); ++k)
        s.colors[k] = uint32_t(s.x) + uint32_t(k);
    return s;
}

// Whether `bytes` are exactly the player's file after one whole save of settingsOf(): every
// key from that save, the player's own lines as they were, and nothing else.
bool isOneWholeSave(const QByteArray &bytes)
{
    const int x = readSettings(IniDocument::parse(bytes.toStdString()), {}).x;
    IniDocument expected = IniDocument::parse(playersSettings().toStdString());
    writeSettings(expected, settingsOf(x / 100000, x % 100000));
    return bytes == bytesOf(expected.serialize());
}

void saveSettings(const QString &path, int copy, int save)
{
    DiskIni(path).update([&](IniDocument &document) { writeSettings(document, settingsOf(copy, save)); });
}

RecordTable tableOf(int points)
{
    RecordTable table{};
    resetRecords(table);
    table[0].Points = points;
    return table;
}

class FileLockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(filestest::setMode(m_dir.path(), 0755)); // nobody must reach the game folder
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("game")));
    }
    void TearDown() override { filestest::setMode(folder(), 0755); } // else it cannot be removed

    QString folder() const { return m_dir.filePath(QStringLiteral("game")); }
    QString path(const QString &name) const { return QDir(folder()).filePath(name); }
    QStringList files() const
    {
        return QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    QStringList temporaryFilesOf(const QString &name) const
    {
        return QDir(folder()).entryList({name + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden);
    }

    QTemporaryDir m_dir;
};

// What a save killed half-way leaves beside the file.
enum class Left { Lock, EmptyLock, LockAndTemporaryFile };

struct KillCase
{
    const char *what;
    const char *file;
    std::vector<int> calls; // the save dies at the first of these
    Left left;
};

// A save killed half-way leaves its lock file behind, and at the rename its temporary file too.
// The next save takes the dead copy's lock over, removes what its save left and writes. A
// player's own file of the temporary name, made before, stays. A lock file that the dead copy
// made but had not yet written its process id into is taken over too, long before Qt would
// count it as stale.
TEST_F(FileLockTest, SaveKilledHalfWayIsTidiedUpByTheNextSave)
{
    const std::vector<int> renames = filestest::renameCalls();
    const KillCase cases[] = {
        {"settings, killed taking the lock", "Grimzy.ini", {SYS_fdatasync}, Left::Lock},
        {"settings, killed before filling the lock file", "Grimzy.ini", {SYS_flock}, Left::EmptyLock},
        {"settings, killed after writing the new file", "Grimzy.ini", {SYS_fsync}, Left::Lock},
        {"settings, killed before renaming the new file", "Grimzy.ini", renames, Left::LockAndTemporaryFile},
        {"leader table, killed before filling the lock file", "Record.dat", {SYS_flock}, Left::EmptyLock},
        {"leader table, killed before renaming the new file", "Record.dat", renames,
         Left::LockAndTemporaryFile},
    };
    for (const KillCase &c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QString::fromLatin1(c.file);
        const QString file = path(name);
        const bool settings = name.endsWith(QStringLiteral(".ini"));
        const std::function<void(int)> save = [&](int generation) {
            if (settings)
                saveSettings(file, 1, generation);
            else
                saveRecordsFile(file, tableOf(generation));
        };
        writeAll(file, settings ? playersSettings() : bytesOf(serializeRecords(tableOf(1))));
        const QByteArray old = readAll(file);
        const QString own = path(name + QStringLiteral(".backup"));
        writeAll(own, "the player's own copy");
        const timespec hourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(own).constData(), hourAgo, 0), 0);

        Child dying([&] {
            if (!filestest::filterSystemCalls(c.calls, SECCOMP_RET_KILL_PROCESS))
                return ChildCannotFilter;
            save(2);
            return ChildDone;
        });
        const std::optional<int> status = dying.wait();
        ASSERT_TRUE(status.has_value()) << "the saving copy never ended";
        if (WIFEXITED(*status) && WEXITSTATUS(*status) == ChildCannotFilter)
            GTEST_SKIP() << "cannot filter system calls here";
        ASSERT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGSYS) << "the save was not killed";
        EXPECT_EQ(readAll(file), old);
        const QFileInfo lockFile(file + QStringLiteral(".lock"));
        EXPECT_TRUE(lockFile.exists());
        EXPECT_EQ(lockFile.size() == 0, c.left == Left::EmptyLock) << "killed at another point than meant";
        if (c.left == Left::LockAndTemporaryFile) {
            ASSERT_EQ(temporaryFilesOf(name).size(), 2) << "no temporary file beside the player's";
        }

        ASSERT_NO_THROW(save(3));
        EXPECT_EQ(files(), (QStringList{name, name + QStringLiteral(".backup")}));
        EXPECT_EQ(readAll(own), "the player's own copy");
        if (settings)
            EXPECT_TRUE(readSettings(DiskIni(file).load(), {}) == settingsOf(1, 3));
        else
            EXPECT_EQ(readAll(file), bytesOf(serializeRecords(tableOf(3))));
        QFile::remove(file);
        QFile::remove(own);
    }
}

// A copy that has just made its lock file holds it from that moment, before it has written its
// process id into it: stopped there, for as long as it likes, it keeps the lock, though the file
// stays empty and looks as old as a dead copy's. Another copy waits and then gives up, leaving the
// file alone; once the first copy is gone, the next save takes the empty file over.
TEST_F(FileLockTest, EmptyLockFileOfALiveCopyIsKeptUntilTheCopyIsGone)
{
    const QString file = path(QStringLiteral("Grimzy.ini"));
    const QString lockPath = file + QStringLiteral(".lock");
    writeAll(file, playersSettings());
    const QByteArray old = readAll(file);
    {
        // What a copy does first when it takes the lock: make the file, then lock it.
        Signal holding;
        Signal release;
        Child stopped([&] {
            const int fd = ::open(QFile::encodeName(lockPath).constData(),
                                  O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0)
                return ChildFailed;
            holding.raise();
            release.wait(ChildMs);
            return ChildDone;
        });
        holding.closeWriter();
        ASSERT_TRUE(holding.wait(ChildMs)) << "the other copy never made its lock file";
        // As old as a lock file left by a copy that died long ago.
        const timespec hourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(lockPath).constData(), hourAgo, 0), 0);

        FileLock waiting(file);
        EXPECT_FALSE(waiting.lock(std::chrono::milliseconds(1500))) << "took a live copy's lock over";
        EXPECT_EQ(filestest::storeErrorOf([&] { saveSettings(file, 2, 1); }), "Unable to write to " + file);
        EXPECT_TRUE(QFileInfo(lockPath).exists());
        EXPECT_EQ(QFileInfo(lockPath).size(), 0);
        EXPECT_EQ(readAll(file), old);
    } // the stopped copy is killed here

    ASSERT_NO_THROW(saveSettings(file, 2, 2));
    EXPECT_TRUE(isOneWholeSave(readAll(file)));
    EXPECT_EQ(files(), QStringList{QStringLiteral("Grimzy.ini")});
}

// While another copy holds the lock (and writes its temporary file, where the folder takes one),
// a save waits, then fails as any failed save does, and leaves the file and that copy's
// temporary file alone. Once the copy is done, the save goes through. Where the folder takes no
// new file the lock is on the file itself, and keeps the other copy out just the same.
TEST_F(FileLockTest, LockOfARunningCopyIsWaitedForThenRefused)
{
    enum SaveExit { Saved = 0, Refused = 10, OtherError = 11 };
    const struct
    {
        const char *what;
        bool inPlace;
    } cases[] = {{"lock file beside the file", false}, {"lock on the file itself", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path(QStringLiteral("Grimzy.ini"));
        ASSERT_TRUE(filestest::setMode(folder(), 0755));
        writeAll(file, playersSettings());
        ASSERT_TRUE(filestest::setMode(file, 0666));
        const QByteArray old = readAll(file);
        const QString theirs = path(QStringLiteral("Grimzy.ini.qWeRtY"));
        if (c.inPlace) {
            ASSERT_TRUE(filestest::setMode(folder(), 0555));
        } else {
            writeAll(theirs, "half a save");
        }

        // Both copies act as an ordinary user, for whom a closed folder takes no lock file.
        Signal holding;
        Signal release;
        Child other(
            [&] {
                FileLock lock(file);
                if (!lock.lock() || (c.inPlace && lock.lockedFile() < 0))
                    return ChildFailed;
                holding.raise();
                release.wait(ChildMs);
                return ChildDone;
            },
            c.inPlace);
        holding.closeWriter();
        if (!holding.wait(ChildMs)) {
            if (other.exitCode() == ChildCannotDropRoot)
                GTEST_SKIP() << "cannot switch to the user nobody, and root writes anything";
            FAIL() << "the other copy never took the lock";
        }
        auto save = [&](int generation) {
            Child saver(
                [&] {
                    const std::optional<QString> error
                        = filestest::storeErrorOf([&] { saveSettings(file, 1, generation); });
                    if (!error)
                        return Saved;
                    return *error == "Unable to write to " + file ? Refused : OtherError;
                },
                c.inPlace);
            return saver.exitCode();
        };

        EXPECT_EQ(save(1), Refused);
        EXPECT_EQ(readAll(file), old);
        if (!c.inPlace) {
            EXPECT_EQ(readAll(theirs), "half a save");
        }

        release.raise();
        ASSERT_EQ(other.exitCode(), ChildDone);
        QFile::remove(theirs);
        EXPECT_EQ(save(2), Saved);
        EXPECT_TRUE(isOneWholeSave(readAll(file)));
        EXPECT_EQ(files(), QStringList{QStringLiteral("Grimzy.ini")});
        ASSERT_TRUE(filestest::setMode(folder(), 0755));
        QFile::remove(file);
    }
}

// Two copies closing at the same moment, again and again: every save of both succeeds and reads
// the other's whole save, the player's own line survives each, and the file is always one whole
// save, never a mix. Where the folder takes no new file the file is written in place, under a
// lock on the file itself.
TEST_F(FileLockTest, TwoCopiesSavingAtOnceLeaveOneWholeFile)
{
    const struct
    {
        const char *what;
        bool inPlace;
    } cases[] = {{"new file renamed over the old", false}, {"written in place", true}};
    constexpr int Saves = 60;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path(QStringLiteral("Grimzy.ini"));
        ASSERT_TRUE(filestest::setMode(folder(), 0755));
        writeAll(file, playersSettings());
        ASSERT_TRUE(filestest::setMode(file, 0666));
        if (c.inPlace) {
            ASSERT_TRUE(filestest::setMode(folder(), 0555));
        }

        Signal start;
        auto copy = [&](int id) {
            return [&, id] {
                start.wait(ChildMs);
                if (c.inPlace && ::access(QFile::encodeName(folder()).constData(), W_OK) == 0)
                    return ChildCannotDropRoot; // root: every folder takes new files
                bool whole = true;
                for (int save = 0; save < Saves; ++save) {
                    try {
                        // What a save reads under the lock is the other copy's whole save.
                        DiskIni(file).update([&](IniDocument &document) {
                            const QByteArray read = bytesOf(document.serialize());
                            whole = whole && (isOneWholeSave(read) || read == playersSettings());
                            writeSettings(document, settingsOf(id, save));
                        });
                    } catch (const StoreError &) {
                        return ChildFailed;
                    }
                }
                return whole ? ChildDone : ChildFailed;
            };
        };
        Child first(copy(1), c.inPlace);
        Child second(copy(2), c.inPlace);
        start.raise();
        start.raise();
        // Renamed files are whole at every moment; an in-place write is whole once it is done.
        int reads = 0;
        while (!c.inPlace && reads < 10 * Saves) {
            const QByteArray bytes = readAll(file);
            ASSERT_TRUE(isOneWholeSave(bytes) || bytes == playersSettings()) << bytes.toStdString();
            ++reads;
        }
        const std::optional<int> one = first.exitCode();
        const std::optional<int> two = second.exitCode();
        if (one == ChildCannotDropRoot || two == ChildCannotDropRoot)
            GTEST_SKIP() << "cannot switch to the user nobody, and root writes anything";
        EXPECT_EQ(one, ChildDone);
        EXPECT_EQ(two, ChildDone);
        const QByteArray last = readAll(file);
        EXPECT_TRUE(isOneWholeSave(last)) << last.toStdString();
        const int lastX = readSettings(IniDocument::parse(last.toStdString()), {}).x;
        EXPECT_EQ(lastX % 100000, Saves - 1) << "the last save of one copy is the file";
        EXPECT_EQ(files(), QStringList{QStringLiteral("Grimzy.ini")});
        ASSERT_TRUE(filestest::setMode(folder(), 0755));
        QFile::remove(file);
    }
}

} // namespace

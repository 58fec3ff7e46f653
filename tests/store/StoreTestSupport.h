// Shared fixtures of the store tests: windows-1251 text from the system codec, file helpers and
// ways to make a write fail that work even for root, whom file permissions do not stop.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "IniFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <ostream>
#include <sys/mount.h>
#include <sys/resource.h>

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

namespace storetest {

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
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

} // namespace storetest

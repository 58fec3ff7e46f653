// The store's files kept in memory, for tests of the saves' logic without a disk: what each path
// holds, a lock another copy may keep, a replacement that may fail, and a log of every call in
// order, so that a test sees what happened under the lock.
#pragma once

#include "FilePlatform.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace storetest {

class MemoryFiles final : public store::FilePlatform
{
public:
    struct Entry
    {
        store::FileKind kind = store::FileKind::File;
        std::string bytes;
        bool readable = true; // a read fails when not
        bool writable = true; // opening for reading and writing fails when not
    };

    std::map<store::FilePath, Entry> entries;
    bool lockedByAnotherCopy = false; // lock() gives nothing
    std::optional<std::string> replaceFails; // replace() gives this reason and changes nothing
    // replace() puts the bytes in place, then gives this reason: a flush or a close that fails
    // after the write has reached the file.
    std::optional<std::string> replaceWritesThenFails;
    mutable std::vector<std::string> log; // "kind P", "read P", "lock P", "unlock P", "replace P"

    void put(const store::FilePath &path, std::string bytes)
    {
        entries[path] = {store::FileKind::File, std::move(bytes)};
    }
    std::optional<std::string> bytesAt(const store::FilePath &path) const
    {
        const auto found = entries.find(path);
        if (found == entries.end() || found->second.kind != store::FileKind::File)
            return std::nullopt;
        return found->second.bytes;
    }
    // The log without the questions of what stands where.
    std::vector<std::string> actions() const
    {
        std::vector<std::string> result;
        for (const std::string &entry : log) {
            if (entry.rfind("kind ", 0) != 0)
                result.push_back(entry);
        }
        return result;
    }

    store::FileKind kind(const store::FilePath &path) const override
    {
        log.push_back("kind " + path.generic());
        const auto found = entries.find(path);
        return found == entries.end() ? store::FileKind::Missing : found->second.kind;
    }
    std::optional<std::string> read(const store::FilePath &path, size_t limit,
                                    store::OpenFor open) const override
    {
        log.push_back("read " + path.generic());
        const auto found = entries.find(path);
        if (found == entries.end() || found->second.kind != store::FileKind::File || !found->second.readable
            || (open == store::OpenFor::ReadingAndWriting && !found->second.writable))
            return std::nullopt;
        return found->second.bytes.substr(0, limit);
    }
    std::unique_ptr<store::HeldLock> lock(const store::FilePath &path) override
    {
        if (lockedByAnotherCopy) {
            log.push_back("locked out " + path.generic());
            return nullptr;
        }
        log.push_back("lock " + path.generic());
        return std::make_unique<Held>(log, path.generic());
    }
    std::string lockedOutReason() const override { return "Resource temporarily unavailable"; }
    // A form no real platform gives, so that a test sees the message take the platform's.
    std::string shownPath(const store::FilePath &path) const override
    {
        return "memory:" + path.generic();
    }
    std::optional<std::string> replace(const store::FilePath &path, std::string_view bytes,
                                       store::HeldLock &) override
    {
        log.push_back("replace " + path.generic());
        if (replaceFails)
            return replaceFails;
        const auto found = entries.find(path);
        if (found != entries.end() && found->second.kind != store::FileKind::File)
            return "Is a directory";
        entries[path] = {store::FileKind::File, std::string(bytes)};
        return replaceWritesThenFails;
    }

private:
    struct Held final : store::HeldLock
    {
        Held(std::vector<std::string> &log, std::string path) : log(log), path(std::move(path)) { }
        ~Held() override { log.push_back("unlock " + path); }
        std::vector<std::string> &log;
        std::string path;
    };
};

} // namespace storetest

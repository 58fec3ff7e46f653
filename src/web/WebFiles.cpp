// The two files through the page's store.
#include "WebFiles.h"

#include "Texts.h"

#include <emscripten.h>

#include <cstdlib>

namespace web {

namespace {

// The page hands the files over before the game starts: they wait here for it.
web::WebFiles startFiles;
web::WebFiles *current = &startFiles;

// The store's files are "/Grimzy.ini" and "/Record.dat": the page keeps them by their names.
std::string fileName(const store::FilePath &path)
{
    const std::string &full = path.native();
    return full.substr(full.rfind('/') + 1);
}

// Takes the page's lock on the files, reads them again under it (another tab may have written
// them) and hands them over through grimzy_file(); 0 when the lock could not be had.
EM_ASYNC_JS(int, jsLockFiles, (), { return await Module.grimzyFiles.lock(); });
EM_JS(void, jsUnlockFiles, (), { Module.grimzyFiles.unlock(); });
// Writes the file in one read-write transaction; null once it is stored, else the reason.
EM_ASYNC_JS(char *, jsStoreFile, (const char *name, const char *bytes, size_t size), {
    const reason = await Module.grimzyFiles.store(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size));
    if (reason === null)
        return 0;
    const length = lengthBytesUTF8(reason) + 1;
    const out = _malloc(length);
    stringToUTF8(reason, out, length);
    return out;
});

class PageLock final : public store::HeldLock
{
public:
    ~PageLock() override { jsUnlockFiles(); }
};

} // namespace

void WebFiles::makeCurrent()
{
    if (current != this)
        m_files = current->m_files;
    current = this;
}

void WebFiles::setFile(const std::string &name, const char *bytes, size_t size, bool present)
{
    if (present)
        m_files[name] = std::string(bytes, size);
    else
        m_files.erase(name);
}

store::FileKind WebFiles::kind(const store::FilePath &path) const
{
    return m_files.count(fileName(path)) ? store::FileKind::File : store::FileKind::Missing;
}

std::optional<std::string> WebFiles::read(const store::FilePath &path, size_t limit, store::OpenFor) const
{
    const auto found = m_files.find(fileName(path));
    if (found == m_files.end())
        return std::nullopt;
    return found->second.substr(0, limit);
}

std::unique_ptr<store::HeldLock> WebFiles::lock(const store::FilePath &)
{
    if (!jsLockFiles())
        return nullptr;
    return std::make_unique<PageLock>();
}

std::string WebFiles::lockedOutReason() const
{
    return game::texts::web::FilesBusy;
}

std::string WebFiles::shownPath(const store::FilePath &path) const
{
    return fileName(path);
}

std::optional<std::string> WebFiles::replace(const store::FilePath &path, std::string_view bytes,
                                             store::HeldLock &)
{
    const std::string name = fileName(path);
    const std::string copy(bytes);
    char *reason = jsStoreFile(name.c_str(), copy.data(), copy.size());
    if (reason) {
        std::string text(reason);
        free(reason);
        return text;
    }
    m_files[name] = copy;
    return std::nullopt;
}

} // namespace web

// The page hands over one file (or its absence) while a lock is taken or at start.
extern "C" EMSCRIPTEN_KEEPALIVE void grimzy_file(const char *name, const char *bytes, int size, int present)
{
    if (web::current)
        web::current->setFile(name, bytes, size_t(size), present != 0);
}


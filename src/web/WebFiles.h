// The two files in the browser: kept in IndexedDB by the page (grimzy.js), read here from the
// copy the page handed over, written back through it. A save holds the page's lock across tabs
// (a Web Lock) and reads both files again under it, so two tabs never write over each other.
#pragma once

#include "FilePlatform.h"

#include <map>
#include <string>

namespace web {

class WebFiles final : public store::FilePlatform
{
public:
    // The page hands over a file as it stands in its store; `present` false for none.
    // This store gets the files the page hands over (grimzy_file).
    void makeCurrent();
    void setFile(const std::string &name, const char *bytes, size_t size, bool present);

    store::FileKind kind(const store::FilePath &path) const override;
    std::optional<std::string> read(const store::FilePath &path, size_t limit,
                                    store::OpenFor open) const override;
    std::unique_ptr<store::HeldLock> lock(const store::FilePath &path) override;
    std::string lockedOutReason() const override;
    std::string shownPath(const store::FilePath &path) const override;
    std::optional<std::string> replace(const store::FilePath &path, std::string_view bytes,
                                       store::HeldLock &lock) override;

private:
    std::map<std::string, std::string> m_files; // by file name
};

} // namespace web

// The one message every failed save shows.
#include "StoreError.h"

#include "FilePlatform.h"

namespace store {

void throwUnableToWrite(const FilePlatform &files, const FilePath &path, std::string_view reason)
{
    std::string message = "Unable to write to " + files.shownPath(path);
    if (!reason.empty()) {
        message += ": ";
        message += reason;
    }
    throw StoreError(message);
}

} // namespace store

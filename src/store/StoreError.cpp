// The one message every failed save shows.
#include "StoreError.h"

#include <system_error>

namespace store {

// Builds the StoreError text for a failed write from a path and an optional reason.
std::string shownPath(const std::filesystem::path &path)
{
    // With an error code passed, a failing absolute() cannot throw its own exception in place of
    // the StoreError.
    std::error_code error;
    std::filesystem::path shown = path.is_absolute() ? path : std::filesystem::absolute(path, error);
    if (error)
        shown = path;
    // Normalised as text alone, without touching the disk: "/a/../b" shows as "/b".
    const std::u8string text = shown.lexically_normal().u8string();
    return std::string(text.begin(), text.end());
}

void throwUnableToWrite(const std::filesystem::path &path, std::string_view reason)
{
    std::string message = "Unable to write to " + shownPath(path);
    if (!reason.empty()) {
        message += ": ";
        message += reason;
    }
    throw StoreError(message);
}

} // namespace store

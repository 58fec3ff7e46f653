// A write of one of the game's files that did not reach the disk.
#pragma once

#include "FilePath.h"
#include <stdexcept>
#include <string>
#include <string_view>

namespace store {

// what() is the UTF-8 text shown to the player.
class StoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class FilePlatform;

// "Unable to write to <path>", the path as `files` shows it, with ": <reason>" when a reason is given.
[[noreturn]] void throwUnableToWrite(const FilePlatform &files, const FilePath &path,
                                     std::string_view reason = {});

} // namespace store

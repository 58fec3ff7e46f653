// Where the running game and its files are.
#pragma once

#include <string>

namespace winfiles {

// The folder grimzy.exe runs from, without a trailing separator.
std::wstring executableFolder();

} // namespace winfiles

// A standard control with no label window beside it, named for a screen reader: its own MSAA
// object is the system's, with `name` for its name.
#pragma once

#include <windows.h>

#include <string>

namespace winaccess {

// Call once the control is made; it keeps the name until it goes.
void labelControl(HWND control, std::wstring name);
// And what it is for now, its description (the name box: the new entry's place and points).
void describeControl(HWND control, std::wstring description);

} // namespace winaccess

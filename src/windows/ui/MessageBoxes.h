// The game's message boxes, and the guard that keeps an error inside one handler.
#pragma once

#include <windows.h>

#include <exception>
#include <string_view>
#include <utility>

namespace win {

// A modal box with the error icon, one OK button and the game's title as its caption.
void showErrorBox(HWND owner, std::string_view utf8Text);
// The same box without an icon, for the game's own message (or with `icon`, MB_ICONERROR).
void showMessage(HWND owner, const wchar_t *text, UINT icon = 0);

// Runs one handler; an error escaping it ends only that handler and is shown to the player.
template<typename Handler> void guarded(HWND owner, Handler &&handler)
{
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception &error) {
        showErrorBox(owner, error.what());
    }
}

} // namespace win

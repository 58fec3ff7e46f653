// The game's message boxes: the system's own, captioned with the game's title.
#include "MessageBoxes.h"

#include "Texts.h"
#include "Window.h"

namespace win {

void showErrorBox(HWND owner, std::string_view utf8Text)
{
    MessageBoxW(owner, widen(utf8Text).c_str(), texts::AppTitle, MB_OK | MB_ICONERROR);
}

void showMessage(HWND owner, const wchar_t *text, UINT icon)
{
    MessageBoxW(owner, text, texts::AppTitle, MB_OK | icon);
}

} // namespace win

// Grimzy for Windows: start-up of the application and its main window.
#include "AboutWindow.h"
#include "ColourWindow.h"
#include "LeaderWindow.h"
#include "MainWindow.h"
#include "Places.h"
#include "Texts.h"

#include <cstdlib>

// An exception nothing catches ends the program as abort() does. The C++ library's own handler
// would first write the exception's type to the standard error, which a program without a
// console does not have, and brings the library's name demangler (some 45 KiB) for it.
namespace __gnu_cxx {
void __verbose_terminate_handler()
{
    std::abort();
}
} // namespace __gnu_cxx

#include <exception>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand)
{
    // The common controls and the colour picker's library are loaded when first needed (the
    // tooltip, the leader window's name box, the picker), not here.
    if (!TMainFrm::registerClass(instance) || !TRecFrm::registerClass(instance)
        || !TColorFrm::registerClass(instance) || !TAboutFrm::registerClass(instance))
        return 1;

    // The settings and the leader table live beside the executable, or in %APPDATA%\Grimzy when
    // the game may not write there.
    try {
        TMainFrm mainFrm(winfiles::executableFolder(), winfiles::filePlaces());
        if (!mainFrm.create()) {
            MessageBoxW(nullptr, texts::NoWindow, texts::AppTitle, MB_OK | MB_ICONERROR);
            return 1;
        }
        mainFrm.show(showCommand);

        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            if (message.hwnd == mainFrm.hwnd() || IsChild(mainFrm.hwnd(), message.hwnd)) {
                if (TranslateAcceleratorW(mainFrm.hwnd(), mainFrm.accelerators(), &message))
                    continue;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        return int(message.wParam);
    } catch (const std::exception &) {
        // What the game cannot start without (its board's picture): said, and a clean end.
        MessageBoxW(nullptr, texts::NoWindow, texts::AppTitle, MB_OK | MB_ICONERROR);
        return 1;
    }
}

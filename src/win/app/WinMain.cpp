// Grimzy for Windows: start-up of the application and its main window.
#include "AboutWindow.h"
#include "ColourWindow.h"
#include "LeaderWindow.h"
#include "MainWindow.h"
#include "Places.h"
#include "Texts.h"

#include <commctrl.h>

#include <exception>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand)
{
    // Today's tooltips, edit boxes and dialogs, as the manifest asks.
    const INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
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

// The About box: title, icon and two credit lines on black; any click closes it.
#pragma once

#include "PartsAccess.h"
#include "Window.h"

#include <string>

class TAboutFrm final : public win::Window
{
public:
    static bool registerClass(HINSTANCE instance);
    TAboutFrm();
    ~TAboutFrm() override;

    bool create(HWND owner); // hidden, centred on the screen
    void showModal(HWND owner);

    void FormCreate();
    void FormClick();

private:
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool preTranslate(const MSG &message) override;
    void rescaled() override;
    void paint(HDC dc, const RECT &) override;
    bool accessibleObject(WPARAM wParam, LPARAM lParam, LRESULT *result) override
    {
        return m_access.getObject(m_hwnd, wParam, lParam, result);
    }

    HICON m_icon = nullptr; // Image's picture
    std::wstring m_lines[3]; // the title and the two credit lines, as the layout gives them
    win::Fonts m_fonts;      // the title's, the credits': the layout's two sizes
    winaccess::Parts describe() const; // for a screen reader
    winaccess::PartsAccess m_access{[this] { return describe(); }};
};

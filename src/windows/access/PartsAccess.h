// A self-drawn window as a screen reader reads it on Windows: its client area as one MSAA object
// whose children are the parts it draws (rows of a list, flat buttons, labels), each with a role,
// a name and a place. The window describes itself on each request; the object is made on the
// first WM_GETOBJECT, and until then no event is sent.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace store {
struct TRecord;
}

namespace winaccess {

struct Part
{
    LONG role = 0;      // ROLE_SYSTEM_…
    std::wstring name;
    RECT client{};      // in the window's client pixels
};

struct Parts
{
    LONG role = 0; // of the client area: a list, a dialog…
    std::wstring name;
    std::vector<Part> parts;
    int focused = 0; // 1-based; 0 when no part has the keyboard
};

class PartsAccessible;

class PartsAccess
{
public:
    using Describe = std::function<Parts()>;
    using Press = std::function<void(int part)>; // 1-based; what Space on the part does
    explicit PartsAccess(Describe describe, Press press = {});
    ~PartsAccess();
    PartsAccess(const PartsAccess &) = delete;
    PartsAccess &operator=(const PartsAccess &) = delete;

    // For WM_GETOBJECT: the answer, and true when it was ours to give.
    bool getObject(HWND window, WPARAM wParam, LPARAM lParam, LRESULT *result);
    // The keyboard moved to another part: the focus event for it.
    void focusChanged();
    // Part `part` (1-based) has another name now.
    void nameChanged(int part);
    // WM_DESTROY: clients holding the object get RPC_E_DISCONNECTED from then on.
    void windowGone();

private:
    static constexpr UINT_PTR PressTimer = 0x6A11;
    static constexpr wchar_t PropName[] = L"GrimzyPartsAccess";
    static void CALLBACK pressNow(HWND window, UINT, UINT_PTR timer, DWORD);

    Describe m_describe;
    int m_pending = 0; // a part to press from the message loop
    Press m_press;
    HWND m_window = nullptr;
    PartsAccessible *m_object = nullptr;

    friend class PartsAccessible;
};

// The names the small windows' parts are read by, from the core's texts (UTF-16).
std::wstring leaderListName();                                    // «Десять лучших»
std::wstring leaderRowName(int row, const store::TRecord &record); // «1 место: Аня, 25 очков»
std::wstring nameBoxName();                                        // «Имя»
std::wstring newRecordPrompt(int row, int points); // «Новый рекорд: 1 место, 49 очков. Введите имя…»
std::wstring swatchName(int tag, unsigned colour);                 // «Цвет кубика № 1: красный»
std::wstring aboutIconName();                                      // «Значок игры»

} // namespace winaccess

// The few functions of oleacc, ole32 and oleaut32 the accessible objects use, found the first
// time a client asks for one, so that the game starts without loading those DLLs.
#pragma once

#include <windows.h>
#include <oleacc.h>

#include <string>

namespace winaccess {

struct Ole
{
    LRESULT(WINAPI *lresultFromObject)(REFIID, WPARAM, LPUNKNOWN) = nullptr;
    HRESULT(WINAPI *objectFromWindow)(HWND, DWORD, REFIID, void **) = nullptr;
    BSTR(WINAPI *allocString)(const OLECHAR *) = nullptr;
    HRESULT(WINAPI *initialize)(LPVOID, DWORD) = nullptr;
    HRESULT(WINAPI *disconnect)(LPUNKNOWN, DWORD) = nullptr;
    HRESULT(WINAPI *standardObject)(HWND, LONG, REFIID, void **) = nullptr;
    bool usable() const
    {
        return lresultFromObject && objectFromWindow && allocString && initialize && disconnect;
    }
};
// Loaded on the first call; COM is started on the calling (the UI) thread then.
const Ole &ole();
// `function` as `module` (when loaded) exports it under `name`; left as it was otherwise.
template<typename F> void findFunction(F &function, HMODULE module, const char *name)
{
    if (module)
        function = reinterpret_cast<F>(reinterpret_cast<void *>(GetProcAddress(module, name)));
}

std::wstring widen(const std::string &utf8);
// A BSTR of `text` for the client to free.
HRESULT giveString(const std::wstring &text, BSTR *out);
inline void setChild(VARIANT *v, LONG id)
{
    v->vt = VT_I4;
    v->lVal = id;
}
// `window`'s client area in the screen's pixels.
inline RECT clientOnScreen(HWND window)
{
    RECT rect = {};
    GetClientRect(window, &rect);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT *>(&rect), 2);
    return rect;
}

} // namespace winaccess

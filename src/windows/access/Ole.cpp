/*
 * Finds the accessibility, COM and string functions in the system's libraries on first use, sets
 * up COM on that same thread, and converts text into the wide strings and BSTRs that the providers
 * hand out.
 */
#include "Ole.h"

namespace winaccess {

const Ole &ole()
{
    static const Ole functions = [] {
        Ole found;
        const HMODULE acc = LoadLibraryW(L"oleacc.dll");
        const HMODULE com = LoadLibraryW(L"ole32.dll");
        const HMODULE aut = LoadLibraryW(L"oleaut32.dll");
        findFunction(found.lresultFromObject, acc, "LresultFromObject");
        findFunction(found.objectFromWindow, acc, "AccessibleObjectFromWindow");
        findFunction(found.standardObject, acc, "CreateStdAccessibleObject");
        findFunction(found.initialize, com, "CoInitializeEx");
        findFunction(found.disconnect, com, "CoDisconnectObject");
        findFunction(found.allocString, aut, "SysAllocString");
        if (found.initialize)
            found.initialize(nullptr, COINIT_APARTMENTTHREADED);
        return found;
    }();
    return functions;
}

std::wstring widen(const std::string &utf8)
{
    if (utf8.empty())
        return {};
    // The first call only measures and the second fills. The length is passed, so no terminating
    // null is counted.
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), size);
    return wide;
}

// The caller owns the new string and frees it.
HRESULT giveString(const std::wstring &text, BSTR *out)
{
    if (!out)
        return E_POINTER;
    *out = ole().allocString(text.c_str());
    return *out ? S_OK : E_OUTOFMEMORY;
}

} // namespace winaccess

// Where the running game and its files are.
#include "Places.h"

#include <windows.h>

namespace winfiles {

namespace {

std::wstring environmentVariable(const wchar_t *name)
{
    const DWORD length = GetEnvironmentVariableW(name, nullptr, 0);
    if (length == 0)
        return {};
    std::wstring value(length, L'\0');
    value.resize(GetEnvironmentVariableW(name, value.data(), length));
    return value;
}

// %APPDATA%: the roaming application data of the player, as Windows sets it for every process.
store::FilePath playerFolder()
{
    std::wstring appData = environmentVariable(L"APPDATA");
    if (appData.empty()) {
        const std::wstring profile = environmentVariable(L"USERPROFILE");
        appData = profile.empty() ? executableFolder() : profile + L"\\AppData\\Roaming";
    }
    return store::FilePath(appData) / "Grimzy";
}

} // namespace

std::wstring executableFolder()
{
    // Long paths need more than MAX_PATH: grow until the whole name fits.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0)
            return L".";
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? L"." : path.substr(0, slash);
}

bool mayWrite(const std::wstring &folder)
{
    // Windows' permissions are read best by asking: a read-only attribute on a folder says
    // nothing, and access lists may say no to one user and yes to another.
    for (unsigned tag = GetCurrentProcessId();; ++tag) {
        const std::string number = std::to_string(tag); // digits: the same in UTF-16
        const std::wstring probe = folder + L"\\grimzy-" + std::wstring(number.begin(), number.end()) + L".probe";
        HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            return true;
        }
        if (GetLastError() != ERROR_FILE_EXISTS)
            return false;
    }
}

store::Layout layoutOf(const std::wstring &exeDir)
{
    // The installer puts its uninstaller beside the game; the zip has none. An installed copy
    // keeps the player's files in %APPDATA% even where its own folder is the player's to write.
    const DWORD attributes = GetFileAttributesW((exeDir + L"\\uninstall.exe").c_str());
    const bool installed = attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    return installed ? store::Layout::System : store::Layout::Portable;
}

store::PlaceFacts placeFacts(const std::wstring &exeDir)
{
    store::PlaceFacts facts;
    facts.exeDir = store::FilePath(exeDir);
    facts.layout = layoutOf(exeDir);
    facts.exeDirWritable = mayWrite(exeDir);
    facts.configDir = playerFolder();
    facts.dataDir = facts.configDir;
    return facts;
}

} // namespace winfiles

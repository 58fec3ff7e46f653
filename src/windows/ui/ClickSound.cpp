// The click cue through PlaySoundW.
#include "ClickSound.h"

#include <windows.h>
#include <mmsystem.h>

namespace win {

namespace {

constexpr wchar_t ClickName[] = L"ClickSnd.wav";

bool isFile(const std::wstring &path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring workingFolder()
{
    const DWORD length = GetCurrentDirectoryW(0, nullptr);
    std::wstring folder(length, L'\0');
    folder.resize(GetCurrentDirectoryW(length, folder.data()));
    return folder;
}

std::wstring inFolder(std::wstring folder, const wchar_t *name)
{
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/')
        folder += L'\\';
    return folder + name;
}

} // namespace

ClickSound::ClickSound(std::wstring exeDir) : m_exeDir(std::move(exeDir)) { }

std::wstring ClickSound::file() const
{
    for (const std::wstring &path : {inFolder(workingFolder(), ClickName), inFolder(m_exeDir, ClickName)}) {
        if (isFile(path))
            return path;
    }
    return {};
}

void ClickSound::play() const
{
    // The sound library is loaded at the first cue, and stays: a start without it is quicker.
    using PlaySoundFunction = BOOL(WINAPI *)(LPCWSTR, HMODULE, DWORD);
    static PlaySoundFunction playSound = nullptr;
    if (!playSound) {
        HMODULE library = LoadLibraryW(L"winmm.dll");
        playSound = library ? reinterpret_cast<PlaySoundFunction>(
                                  reinterpret_cast<void *>(GetProcAddress(library, "PlaySoundW")))
                            : nullptr;
        if (!playSound)
            return;
    }
    const std::wstring path = file();
    // Without SND_NOSTOP a cue still playing is cut off; without SND_NODEFAULT a missing file
    // plays the system's default sound. The bare name, as a last resort, may still name a sound
    // the system knows.
    if (path.empty())
        playSound(ClickName, nullptr, SND_ASYNC);
    else
        playSound(path.c_str(), nullptr, SND_ASYNC | SND_FILENAME);
}

} // namespace win

// The click cue: the system's player, in the background, a cue still playing cut off by the next.
#pragma once

#include <string>

namespace win {

class ClickSound
{
public:
    // `exeDir` holds the click that ships with the game, played when the working folder has none.
    explicit ClickSound(std::wstring exeDir);
    // Returns at once; a missing file sounds the system's default instead, and nothing is reported.
    void play() const;
    // The file a cue plays now: "ClickSnd.wav" in the working folder, else beside the executable;
    // empty when neither exists.
    std::wstring file() const;

private:
    std::wstring m_exeDir;
};

} // namespace win

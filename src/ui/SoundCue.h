// The click cue: "ClickSnd.wav" from the current working folder, played in the background.
#pragma once

#include <memory>

class QSoundEffect;

class SoundCue
{
public:
    virtual ~SoundCue() = default;
    // Starts the cue and returns at once; a cue still playing is cut off and starts over.
    virtual void play() = 0;
};

// The real cue through the desktop's sound server. Looks the file up afresh at every cue;
// when it is missing the platform's alert sounds instead. Never reports anything.
class ClickSound final : public SoundCue
{
public:
    ClickSound();
    ~ClickSound() override;
    void play() override;

private:
    std::unique_ptr<QSoundEffect> m_effect;   // made at the first cue, so start-up stays quick
};

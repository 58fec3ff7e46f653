// The click cue as the windows see it: one call, played in the background.
#pragma once

class SoundCue
{
public:
    virtual ~SoundCue() = default;
    // Starts the cue and returns at once; a cue still playing is cut off and starts over.
    virtual void play() = 0;
};

// The entry point of the sound module: a new player of "ClickSnd.wav", owned by the caller.
// `installedClick` (a file name as the file system spells it, or empty) is played when the
// working folder has no "ClickSnd.wav".
extern "C" SoundCue *grimzyMakeClickSound(const char *installedClick);

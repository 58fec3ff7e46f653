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
extern "C" SoundCue *grimzyMakeClickSound();

// The sound module's one entry point, looked up by name when the game plays its first cue.
#include "WaveCue.h"

extern "C" __attribute__((visibility("default"))) SoundCue *grimzyMakeClickSound()
{
    return new WaveCue;
}

// The sound module's one entry point, looked up by name when the game plays its first cue.
#include "WaveCue.h"

#include <QFile>

extern "C" __attribute__((visibility("default"))) SoundCue *grimzyMakeClickSound(const char *installedClick)
{
    return new WaveCue(installedClick ? QFile::decodeName(installedClick) : QString());
}

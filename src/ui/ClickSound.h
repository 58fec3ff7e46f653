// The game's click cue, with the sound module loaded only when the first cue is played.
#pragma once

#include "SoundCue.h"

#include <QString>

#include <memory>

class ClickSound final : public SoundCue
{
public:
    // `moduleFolder` holds the sound module: the executable's folder in the game.
    explicit ClickSound(QString moduleFolder);
    ~ClickSound() override;
    // Without the module the platform's alert sounds instead; nothing is ever reported.
    void play() override;

private:
    QString m_moduleFolder;
    bool m_tried = false;
    std::unique_ptr<SoundCue> m_player;
};

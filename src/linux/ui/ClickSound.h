// The game's click cue, with the sound module loaded only when the first cue is played.
#pragma once

#include "SoundCue.h"

#include <QString>

#include <memory>

// Where the sound module and the click installed with the game are.
struct ClickSoundFiles
{
    QString moduleFolder; // holds grimzy_sound.so
    QString installedClick; // the ClickSnd.wav played when the working folder has none

    // For an executable in `exeDir`: both beside it in a portable folder; in the package's layout,
    // the module in ../lib/grimzy and the click in ../share/games/grimzy. Paths only: nothing is
    // looked up beyond the layout.
    static ClickSoundFiles forExecutableIn(const QString &exeDir);
    bool operator==(const ClickSoundFiles &) const = default;
};

class ClickSound final : public SoundCue
{
public:
    // `moduleFolder` holds the sound module; `installedClick`, when given, is played whenever the
    // working folder has no "ClickSnd.wav".
    explicit ClickSound(QString moduleFolder, QString installedClick = {});
    explicit ClickSound(const ClickSoundFiles &files) : ClickSound(files.moduleFolder, files.installedClick)
    { }
    ~ClickSound() override;
    // Without the module the platform's alert sounds instead; nothing is ever reported.
    void play() override;

private:
    QString m_moduleFolder;
    QString m_installedClick;
    bool m_tried = false;
    std::unique_ptr<SoundCue> m_player;
};

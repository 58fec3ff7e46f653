// The game's click cue, with the sound module loaded only when the first cue is played.
#include "ClickSound.h"

#include <QApplication>
#include <QDir>
#include <QLibrary>

ClickSound::ClickSound(QString moduleFolder) : m_moduleFolder(std::move(moduleFolder)) { }

ClickSound::~ClickSound() = default;

void ClickSound::play()
{
    if (!m_tried) {
        m_tried = true;
        // The module stays loaded until the process ends: its player lives as long as we do.
        QLibrary module(QDir(m_moduleFolder).filePath(QStringLiteral("grimzy_sound")));
        using Make = SoundCue *(*)();
        if (auto make = reinterpret_cast<Make>(module.resolve("grimzyMakeClickSound")))
            m_player.reset(make());
    }
    if (m_player)
        m_player->play();
    else
        QApplication::beep();
}

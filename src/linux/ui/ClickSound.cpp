// The game's click cue, with the sound module loaded only when the first cue is played.
#include "ClickSound.h"

#include "PlaceFacts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>

ClickSoundFiles ClickSoundFiles::forExecutableIn(const QString &exeDir)
{
    const QDir dir(exeDir);
    if (files::layoutOf(exeDir) == store::Layout::System)
        return {QDir::cleanPath(dir.absoluteFilePath(QStringLiteral("../lib/grimzy"))),
                QDir::cleanPath(dir.absoluteFilePath(QStringLiteral("../share/games/grimzy/ClickSnd.wav")))};
    return {dir.absolutePath(), dir.absoluteFilePath(QStringLiteral("ClickSnd.wav"))};
}

ClickSound::ClickSound(QString moduleFolder, QString installedClick)
    : m_moduleFolder(std::move(moduleFolder)), m_installedClick(std::move(installedClick))
{ }

ClickSound::~ClickSound() = default;

void ClickSound::play()
{
    if (!m_tried) {
        m_tried = true;
        // The module stays loaded until the process ends: its player lives as long as we do.
        QLibrary module(QDir(m_moduleFolder).filePath(QStringLiteral("grimzy_sound")));
        using Make = SoundCue *(*)(const char *);
        if (auto make = reinterpret_cast<Make>(module.resolve("grimzyMakeClickSound")))
            m_player.reset(make(QFile::encodeName(m_installedClick).constData()));
    }
    if (m_player)
        m_player->play();
    else
        QApplication::beep();
}

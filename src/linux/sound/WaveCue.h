// The click cue through Qt Multimedia: "ClickSnd.wav" from the current working folder, or the one
// installed with the game.
#pragma once

#include "SoundCue.h"
#include "WaveFile.h"

#include <QAudioDevice>
#include <QBuffer>
#include <QDateTime>
#include <QString>
#include <QTimer>

#include <memory>

class QAudioSink;

// The real cue through the desktop's sound server. Looks the file up afresh at every cue: the
// working folder's "ClickSnd.wav", else `installedClick` when given. When the file it finds is
// missing or unreadable the platform's alert sounds instead. Never reports anything.
class WaveCue final : public SoundCue
{
public:
    explicit WaveCue(QString installedClick = {});
    ~WaveCue() override;
    void play() override;

private:
    bool loadIfChanged(const QString &path);
    void startStream();

    QString m_installedClick;
    // The file as last read, so a cue does not touch the disk unless the file changed.
    QString m_path;
    QDateTime m_modified;
    qint64 m_size = -1;
    WaveSound m_sound;

    QBuffer m_buffer; // the samples the stream reads from
    QAudioDevice m_device;
    std::unique_ptr<QAudioSink> m_sink; // made at the first cue, so start-up stays quick
    QTimer m_idleStop; // lets the server go idle once a cue has surely ended
};

// The click cue through Qt Multimedia: "ClickSnd.wav" from the current working folder, or the one
// installed with the game.
#pragma once

#include "SoundCue.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QBuffer>
#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

class QAudioSink;

// The PCM samples of a WAV file and the format they are in.
struct WaveSound
{
    QAudioFormat format;
    QByteArray samples; // whole frames only
};

// Reads an uncompressed WAV image (8/16/24/32-bit integer or 32-bit float PCM, plain or
// extensible header). Unknown chunks are skipped; a data chunk longer than the image is cut to
// what is there. Nothing for anything else.
std::optional<WaveSound> decodeWave(QByteArrayView bytes);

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

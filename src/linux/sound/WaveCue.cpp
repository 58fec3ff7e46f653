// The click cue through Qt Multimedia's audio output; the file is decoded by WaveFile.
// QSoundEffect is not used: in Qt 6.4 it closes its stream at the first underrun the server
// reports, which for a short sound comes before the sound has played, and PulseAudio drops
// the rest; our 70 ms click came out as 10 ms or not at all. Here the stream stays open until
// the cue has had time to finish.
#include "WaveCue.h"

#include <QApplication>
#include <QAudioSink>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>

namespace {

// Longer than any sound server keeps audio queued ahead of the speaker.
constexpr int IdleGraceMs = 3000;
// A cue is read on the UI thread; a file this big is no click, and would stall the game.
constexpr qint64 MaxFileSize = 64 * 1024 * 1024;

// Qt Multimedia reports a missing sound server through qWarning, and the FFmpeg backend of
// Qt 6.8 announces its FFmpeg version and hardware frameworks (qt.multimedia.ffmpeg, at info
// level) when it is first reached. The player has no use for either, so while we reach for the
// server such messages are dropped; all others pass on.
QtMessageHandler g_previousHandler = nullptr;

void dropSoundServerNoise(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg
        && (message.startsWith(QLatin1String("PulseAudioService"))
            || message.startsWith(QLatin1String("No audio device"))))
        return;
    if (type == QtInfoMsg && context.category
        && QLatin1String(context.category).startsWith(QLatin1String("qt.multimedia.ffmpeg")))
        return;
    g_previousHandler(type, context, message);
}

class QuietSoundServer
{
public:
    QuietSoundServer() { g_previousHandler = qInstallMessageHandler(dropSoundServerNoise); }
    ~QuietSoundServer() { qInstallMessageHandler(g_previousHandler); }
    QuietSoundServer(const QuietSoundServer &) = delete;
    QuietSoundServer &operator=(const QuietSoundServer &) = delete;
};

} // namespace

WaveCue::WaveCue(QString installedClick) : m_installedClick(std::move(installedClick))
{
    m_idleStop.setSingleShot(true);
    QObject::connect(&m_idleStop, &QTimer::timeout, [this] {
        if (m_sink)
            m_sink->stop();
    });
}

WaveCue::~WaveCue()
{
    // The stream reads from m_buffer, so it goes first.
    m_sink.reset();
}

void WaveCue::play()
{
    // Whatever this cue turns out to be, the last one ends here. Stopping closes its stream,
    // and the server drops what it still held of it.
    if (m_sink)
        m_sink->stop();
    m_idleStop.stop();
    // The bare name is resolved against the current folder as it is now, not as it was at start.
    // Only a folder without the file falls back to the installed click: a damaged file there is
    // still the player's choice, and sounds the alert.
    QString path = QDir::current().absoluteFilePath(QStringLiteral("ClickSnd.wav"));
    if (!QFileInfo(path).isFile() && !m_installedClick.isEmpty())
        path = m_installedClick;
    if (!loadIfChanged(path)) {
        QApplication::beep();
        return;
    }
    startStream();
}

bool WaveCue::loadIfChanged(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    if (path == m_path && info.lastModified() == m_modified && info.size() == m_size)
        return true;

    m_path.clear(); // forget the old sound even if the new one cannot be read
    QFile file(path);
    if (info.size() > MaxFileSize || !file.open(QIODevice::ReadOnly))
        return false;
    std::optional<WaveSound> sound = decodeWave(file.readAll());
    if (!sound)
        return false;
    m_sound = *std::move(sound);
    m_path = path;
    m_modified = info.lastModified();
    m_size = info.size();
    return true;
}

void WaveCue::startStream()
{
    if (m_sound.samples.isEmpty())
        return;

    const QuietSoundServer quiet;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return; // no sound server: there is nothing to play on, and no one to tell
    if (!m_sink || m_device != device || m_sink->format() != m_sound.format) {
        m_sink = std::make_unique<QAudioSink>(device, m_sound.format);
        m_device = device;
    }

    m_buffer.close();
    m_buffer.setData(m_sound.samples);
    m_buffer.open(QIODevice::ReadOnly);
    m_sink->start(&m_buffer);
    // Left alone, the stream would go on asking for data and keep the server busy forever.
    m_idleStop.start(IdleGraceMs + int(m_sound.format.durationForBytes(m_sound.samples.size()) / 1000));
}

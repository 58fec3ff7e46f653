// The click cue through Qt Multimedia's audio output, and the small WAV reader it needs.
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
#include <QtEndian>

namespace {

// Longer than any sound server keeps audio queued ahead of the speaker.
constexpr int IdleGraceMs = 3000;
// A cue is read on the UI thread; a file this big is no click, and would stall the game.
constexpr qint64 MaxFileSize = 64 * 1024 * 1024;

quint16 u16At(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.data() + at);
}

quint32 u32At(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.data() + at);
}

// 24-bit samples have no QAudioFormat of their own; widen them to 32 bits.
QByteArray widen24(QByteArrayView data)
{
    QByteArray wide(data.size() / 3 * 4, Qt::Uninitialized);
    char *out = wide.data();
    for (qsizetype i = 0; i + 3 <= data.size(); i += 3) {
        *out++ = 0;
        *out++ = data[i];
        *out++ = data[i + 1];
        *out++ = data[i + 2];
    }
    return wide;
}

// Qt Multimedia reports a missing sound server through qWarning. The player has no use for
// that, so while we reach for the server such messages are dropped; all others pass on.
QtMessageHandler g_previousHandler = nullptr;

void dropSoundServerNoise(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg
        && (message.startsWith(QLatin1String("PulseAudioService"))
            || message.startsWith(QLatin1String("No audio device"))))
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

std::optional<WaveSound> decodeWave(QByteArrayView bytes)
{
    if (bytes.size() < 12 || bytes.first(4) != "RIFF" || bytes.sliced(8, 4) != "WAVE")
        return std::nullopt;

    std::optional<QByteArrayView> fmt;
    std::optional<QByteArrayView> data;
    // The RIFF size field is often wrong in the wild; the chunks themselves are walked instead.
    qsizetype at = 12;
    while (at + 8 <= bytes.size() && !(fmt && data)) {
        const QByteArrayView id = bytes.sliced(at, 4);
        const qsizetype size = u32At(bytes, at + 4);
        const qsizetype bodyStart = at + 8;
        const qsizetype available = bytes.size() - bodyStart;
        const QByteArrayView body = bytes.sliced(bodyStart, std::min(size, available));
        if (id == "fmt " && !fmt)
            fmt = body;
        else if (id == "data" && !data)
            data = body;
        if (size >= available)
            break;
        at = bodyStart + size + (size & 1); // chunks are padded to even length
    }
    if (!fmt || !data || fmt->size() < 16)
        return std::nullopt;

    quint16 tag = u16At(*fmt, 0);
    const int channels = u16At(*fmt, 2);
    const quint32 rate = u32At(*fmt, 4);
    const int blockAlign = u16At(*fmt, 12);
    const int bits = u16At(*fmt, 14);
    if (tag == 0xFFFE) { // extensible: the real tag opens the sub-format GUID
        if (fmt->size() < 40)
            return std::nullopt;
        tag = u16At(*fmt, 24);
    }
    if (channels < 1 || channels > 32 || rate < 1 || rate > 384000 || blockAlign != channels * bits / 8)
        return std::nullopt;

    WaveSound sound;
    if (tag == 1 && bits == 8)
        sound.format.setSampleFormat(QAudioFormat::UInt8);
    else if (tag == 1 && bits == 16)
        sound.format.setSampleFormat(QAudioFormat::Int16);
    else if (tag == 1 && (bits == 24 || bits == 32))
        sound.format.setSampleFormat(QAudioFormat::Int32);
    else if (tag == 3 && bits == 32)
        sound.format.setSampleFormat(QAudioFormat::Float);
    else
        return std::nullopt;
    sound.format.setSampleRate(int(rate));
    sound.format.setChannelCount(channels);
    const QByteArrayView frames = data->first(data->size() / blockAlign * blockAlign);
    sound.samples = bits == 24 ? widen24(frames) : frames.toByteArray();
    return sound;
}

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

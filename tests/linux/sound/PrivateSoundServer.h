// A PulseAudio daemon of a test's own, whose one output is recorded: what a client played, sample
// for sample. Shared by the tests of the cue and of the installed game.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

constexpr int SampleRate = 44100;

using Samples = QList<qint16>;

Samples toSamples(QByteArrayView bytes); // 16-bit little-endian
// Splits a capture into its runs of sound, dropping the silence around and between them.
QList<Samples> soundRuns(const Samples &capture);
Samples trimmed(Samples samples); // without the silence at either end

// One silent, clocked output, mono at SampleRate, whose monitor parec records to a file (a pipe
// would stall the recording whenever the test is busy elsewhere). The output never rewinds, so
// what the monitor hears is exactly what the server played. Every wait is bounded; the daemon
// and the recorder die with the test.
class PrivateSoundServer
{
public:
    enum class Clients {
        Owner, // only this user may connect
        AnyUser, // any user may: a game run under another user id
    };

    PrivateSoundServer() = default;
    ~PrivateSoundServer();
    PrivateSoundServer(const PrivateSoundServer &) = delete;
    PrivateSoundServer &operator=(const PrivateSoundServer &) = delete;

    // Empty on success, else why the server is not there.
    QString start(Clients clients = Clients::Owner);
    QByteArray serverAddress() const { return "unix:" + QFile::encodeName(m_socket); }
    // Where our clients keep the cookie libpulse insists on, instead of the user's home.
    QByteArray cookiePath() const { return QFile::encodeName(m_dir.filePath(QStringLiteral("cookie"))); }

    // Starts recording what the output plays; false if parec cannot record.
    bool startRecording();
    // Everything recorded from sample `from` on.
    Samples recorded(qsizetype from = 0);
    qsizetype recordedCount();
    // Waits until something sounded after `from` and was followed by `silenceMs` of silence.
    bool waitForSoundThenSilence(qsizetype from, int silenceMs);
    bool waitForSound(qsizetype from);
    void stop();

private:
    void collect(); // takes in what parec wrote since the last call

    QTemporaryDir m_dir;
    QString m_socket;
    QProcess m_daemon;
    QProcess m_recorder;
    QFile m_capture;
    QByteArray m_captured;
};

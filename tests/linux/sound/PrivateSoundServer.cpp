// A PulseAudio daemon of a test's own, whose one output is recorded.
#include "PrivateSoundServer.h"

#include <QLocalSocket>
#include <QProcessEnvironment>
#include <QTest>
#include <QtEndian>

#include <sys/prctl.h>

#include <algorithm>
#include <csignal>

namespace {

// Runs a pulseaudio daemon with a null sink in a temporary folder and records what clients play to
// it, so that a test can examine the samples. start() must succeed before startRecording(),
// because parec connects to the socket that start() sets up. parec writes raw 16-bit mono to a
// file; collect() moves new bytes from there into m_captured, which the query and wait methods
// read. Their from argument counts samples, not bytes, from the start of the recording.
constexpr int WaitMs = 5000; // any wait for the server is bounded by this

// Child processes die with the test, even if it crashes before it can stop them.
void dieWithParent(QProcess &process)
{
    // Runs in the child between fork and exec, and the setting survives the exec, so this has to
    // be called before start().
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

void stopProcess(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    // SIGTERM first, then SIGKILL if the process is still there after two seconds.
    process.terminate();
    if (!process.waitForFinished(2000)) {
        process.kill();
        process.waitForFinished(2000);
    }
}

} // namespace

Samples toSamples(QByteArrayView bytes)
{
    Samples out;
    // An odd last byte is dropped: 5 bytes give 2 samples.
    for (qsizetype i = 0; i + 2 <= bytes.size(); i += 2)
        out.append(qFromLittleEndian<qint16>(bytes.data() + i));
    return out;
}

// Any zero sample ends a run, even a single one inside a sound: 0 3 4 0 5 gives the runs 3 4 and
// 5.
QList<Samples> soundRuns(const Samples &capture)
{
    QList<Samples> runs;
    Samples current;
    for (qint16 s : capture) {
        if (s != 0) {
            current.append(s);
        } else if (!current.isEmpty()) {
            runs.append(current);
            current.clear();
        }
    }
    // A run that lasts to the end of the capture has no zero after it to close it.
    if (!current.isEmpty())
        runs.append(current);
    return runs;
}

// Zeros between sounds stay: 0 0 3 0 4 0 becomes 3 0 4. Pure silence becomes empty.
Samples trimmed(Samples samples)
{
    while (!samples.isEmpty() && samples.first() == 0)
        samples.removeFirst();
    while (!samples.isEmpty() && samples.last() == 0)
        samples.removeLast();
    return samples;
}

PrivateSoundServer::~PrivateSoundServer()
{
    stop();
}

// Returns an empty string on success, otherwise the reason for the failure.
QString PrivateSoundServer::start(Clients clients)
{
    if (!m_dir.isValid())
        return QStringLiteral("no temporary folder");
    // Another user may reach the socket by its name, but not list or change the folder.
    QFile::Permissions access = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    if (clients == Clients::AnyUser)
        access |= QFile::ExeGroup | QFile::ExeOther;
    QFile::setPermissions(m_dir.path(), access);
    m_socket = m_dir.filePath(QStringLiteral("native"));
    const QString script = m_dir.filePath(QStringLiteral("server.pa"));
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write the server script");
    file.write(QStringLiteral("load-module module-null-sink sink_name=cue rate=%1 channels=1 norewinds=1\n"
                              "set-default-sink cue\n"
                              "load-module module-native-protocol-unix socket=%2 auth-anonymous=1\n")
                   .arg(SampleRate)
                   .arg(m_socket)
                   .toUtf8());
    // Closing flushes the script to disk before the daemon reads it.
    file.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_dir.path()); // the daemon keeps its state there
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    env.remove(QStringLiteral("PULSE_SERVER"));
    m_daemon.setProcessEnvironment(env);
    // The daemon logs to stderr; merging the channels lets readAll() below pick that log up for
    // the error message.
    m_daemon.setProcessChannelMode(QProcess::MergedChannels);
    dieWithParent(m_daemon);
    // Running as root needs no --system: the daemon only warns. -n skips the default setup,
    // and with it any real sound card.
    m_daemon.start(QStringLiteral("pulseaudio"),
                   {QStringLiteral("-n"), QStringLiteral("-F"), script, QStringLiteral("--daemonize=no"),
                    QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                    QStringLiteral("--log-target=stderr"),
                    QStringLiteral("--disable-shm=yes")}); // containers often have a tiny /dev/shm
    if (!m_daemon.waitForStarted(WaitMs))
        return QStringLiteral("pulseaudio did not start: ") + m_daemon.errorString();

    // A started process is not yet listening, so poll with real connections. A daemon that has
    // exited also ends the wait, which reports the failure at once; the state is therefore checked
    // again afterwards.
    const bool listening = QTest::qWaitFor(
        [&] {
            if (m_daemon.state() == QProcess::NotRunning)
                return true;
            QLocalSocket probe;
            probe.connectToServer(m_socket);
            return probe.waitForConnected(100);
        },
        WaitMs);
    if (!listening || m_daemon.state() == QProcess::NotRunning) {
        const QString log = QString::fromLocal8Bit(m_daemon.readAll()).trimmed();
        stop();
        return QStringLiteral("pulseaudio did not come up: ") + log;
    }
    // A client must be able to write to the socket to connect.
    if (clients == Clients::AnyUser
        && !QFile::setPermissions(m_socket,
                                  QFile::permissions(m_socket) | QFile::WriteOther | QFile::ReadOther
                                      | QFile::WriteGroup | QFile::ReadGroup)) {
        stop();
        return QStringLiteral("cannot open the server's socket to other users");
    }
    return {};
}

// Returns true only once the first bytes have arrived, so a sound played after that falls inside
// the recording. Silence counts, as the sink's monitor delivers zeros too.
bool PrivateSoundServer::startRecording()
{
    const QString capture = m_dir.filePath(QStringLiteral("capture.raw"));
    dieWithParent(m_recorder);
    m_recorder.setStandardOutputFile(capture);
    m_recorder.start(QStringLiteral("parec"),
                     {QStringLiteral("--server=") + QString::fromLocal8Bit(serverAddress()),
                      QStringLiteral("--device=cue.monitor"), QStringLiteral("--raw"),
                      QStringLiteral("--format=s16le"), QStringLiteral("--rate=%1").arg(SampleRate),
                      QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=10")});
    if (!m_recorder.waitForStarted(WaitMs))
        return false;
    m_capture.setFileName(capture);
    return QTest::qWaitFor(
        [&] {
            // The file may not exist at the first polls, so opening is retried.
            if (!m_capture.isOpen())
                m_capture.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
            collect();
            return !m_captured.isEmpty();
        },
        WaitMs);
}

// Each read continues where the last one stopped, and m_captured only grows, so sample positions
// taken earlier stay valid.
void PrivateSoundServer::collect()
{
    if (m_capture.isOpen())
        m_captured += m_capture.readAll();
}

Samples PrivateSoundServer::recorded(qsizetype from)
{
    collect();
    // The recorder may be halfway through a sample: of 7 bytes, 6 are used, and the last waits in
    // m_captured for its other half.
    const qsizetype whole = m_captured.size() / 2 * 2;
    // A from past the end is clamped and gives an empty result; it must not be negative.
    return toSamples(QByteArrayView(m_captured).first(whole).sliced(qMin(from * 2, whole)));
}

qsizetype PrivateSoundServer::recordedCount()
{
    collect();
    return m_captured.size() / 2;
}

bool PrivateSoundServer::waitForSoundThenSilence(qsizetype from, int silenceMs)
{
    // Milliseconds to samples: at a rate of 44100, 200 ms would be 8820.
    const qsizetype silence = qsizetype(SampleRate) * silenceMs / 1000;
    return QTest::qWaitFor(
        [&] {
            const Samples s = recorded(from);
            qsizetype last = s.size() - 1;
            while (last >= 0 && s[last] == 0)
                --last;
            // Silence alone is not enough; some sample must be non-zero. With 10 samples and the
            // last non-zero one at index 6, 3 silent samples follow. Sound and silence together
            // must fit into WaitMs.
            return last >= 0 && s.size() - 1 - last >= silence;
        },
        WaitMs);
}

bool PrivateSoundServer::waitForSound(qsizetype from)
{
    return QTest::qWaitFor(
        [&] {
            const Samples s = recorded(from);
            return std::any_of(s.begin(), s.end(), [](qint16 v) { return v != 0; });
        },
        WaitMs);
}

void PrivateSoundServer::stop()
{
    // The recorder goes first, as it is a client of the daemon. Samples already collected remain
    // readable, but nothing is added once the capture file is closed.
    stopProcess(m_recorder);
    stopProcess(m_daemon);
    m_capture.close();
}

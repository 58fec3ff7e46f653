// Tests of the click cue: what reaches a real (private, silent) PulseAudio server, the lookup of
// the file at each cue, the cut-off of a cue still playing, and the decoding of WAV files in
// each encoding.
#include "ClickSound.h"
#include "PrivateSoundServer.h"
#include "WaveCue.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

constexpr int SoxWaitMs = 30000; // any wait for sox is bounded by this

QByteArray le16(quint16 v)
{
    QByteArray b(2, Qt::Uninitialized);
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray le32(quint32 v)
{
    QByteArray b(4, Qt::Uninitialized);
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray be16(quint16 v)
{
    QByteArray b(2, Qt::Uninitialized);
    qToBigEndian(v, b.data());
    return b;
}

QByteArray be32(quint32 v)
{
    QByteArray b(4, Qt::Uninitialized);
    qToBigEndian(v, b.data());
    return b;
}

QByteArray floats(std::initializer_list<float> values)
{
    QByteArray b;
    for (float v : values)
        b += QByteArray(reinterpret_cast<const char *>(&v), sizeof v);
    return b;
}

QByteArray chunk(const char *id, const QByteArray &body, quint32 declaredSize)
{
    QByteArray c = QByteArray(id, 4) + le32(declaredSize) + body;
    if (body.size() % 2 && declaredSize == quint32(body.size()))
        c += '\0';
    return c;
}

QByteArray chunk(const char *id, const QByteArray &body)
{
    return chunk(id, body, quint32(body.size()));
}

QByteArray fmtBody(quint16 tag, quint16 channels, quint32 rate, quint16 bits)
{
    const quint16 align = quint16(channels * bits / 8);
    return le16(tag) + le16(channels) + le32(rate) + le32(rate * align) + le16(align) + le16(bits);
}

QByteArray extensibleFmtBody(quint16 subTag, quint16 channels, quint32 rate, quint16 bits)
{
    QByteArray guidTail("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    return fmtBody(0xFFFE, channels, rate, bits) + le16(22) + le16(bits) + le32(0) + le16(subTag) + guidTail;
}

QByteArray riff(const QByteArray &chunks)
{
    return "RIFF" + le32(quint32(4 + chunks.size())) + "WAVE" + chunks;
}

QByteArray wave16(const Samples &samples)
{
    QByteArray data;
    for (qint16 s : samples)
        data += le16(quint16(s));
    return riff(chunk("fmt ", fmtBody(1, 1, SampleRate, 16)) + chunk("data", data));
}

// A folder to run cues from, made current for the test's lifetime.
class CueFolder
{
public:
    CueFolder() : m_previous(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }
    ~CueFolder() { QDir::setCurrent(m_previous); }
    QString path() const { return m_dir.path(); }
    void put(const QByteArray &bytes) const
    {
        QFile file(m_dir.filePath(QStringLiteral("ClickSnd.wav")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// A second long and never zero, so silence in a recording only falls between cues.
Samples longTone()
{
    Samples tone;
    for (int i = 0; i < SampleRate; ++i)
        tone.append(qint16(1 + i % 20000));
    return tone;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray clickAsset()
{
    return readFile(QStringLiteral(GRIMZY_CLICK_WAV));
}

// What sox wrote to its standard output, or why it failed.
struct SoxRun
{
    QByteArray output;
    QString failure;
};

SoxRun runSox(const QStringList &arguments)
{
    QProcess sox;
    sox.start(QStringLiteral("sox"), arguments);
    if (!sox.waitForStarted(SoxWaitMs))
        return {{}, QStringLiteral("sox did not start: ") + sox.errorString()};
    if (!sox.waitForFinished(SoxWaitMs)) {
        sox.kill();
        sox.waitForFinished(SoxWaitMs);
        return {{}, QStringLiteral("sox did not finish")};
    }
    if (sox.exitStatus() != QProcess::NormalExit || sox.exitCode() != 0)
        return {{}, QStringLiteral("sox failed: ") + QString::fromLocal8Bit(sox.readAllStandardError())};
    return {sox.readAllStandardOutput(), {}};
}

// The committed click in another encoding, made the way a player would make one.
QByteArray encodedClick(const QTemporaryDir &dir, const QString &encoding, QString *failure)
{
    const QString path = dir.filePath(encoding + QStringLiteral(".wav"));
    const SoxRun run = runSox({QStringLiteral(GRIMZY_CLICK_WAV), QStringLiteral("-e"), encoding, path});
    *failure = run.failure;
    return readFile(path);
}

double rms(const Samples &samples)
{
    double sum = 0;
    for (qint16 s : samples)
        sum += double(s) * s;
    return samples.isEmpty() ? 0 : std::sqrt(sum / double(samples.size()));
}

double rmsDifference(const Samples &a, const Samples &b)
{
    Samples difference;
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        difference.append(qint16(std::clamp(a[i] - b[i], -32768, 32767)));
    return rms(difference);
}

// The compressed encodings a click of old may come in, as sox names them.
void addEncodingRows()
{
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<double>("tolerance"); // RMS of the difference from the original, over its RMS
    // The codecs' own loss on our click is 1.4 %, 1.3 %, 3.5 %, 3.6 % and 23 %; a decoder
    // that gets a bit, a step or a frame wrong is off by far more.
    QTest::newRow("u-law") << QStringLiteral("u-law") << 0.03;
    QTest::newRow("a-law") << QStringLiteral("a-law") << 0.03;
    QTest::newRow("ima-adpcm") << QStringLiteral("ima-adpcm") << 0.06;
    QTest::newRow("ms-adpcm") << QStringLiteral("ms-adpcm") << 0.06;
    QTest::newRow("gsm-full-rate") << QStringLiteral("gsm-full-rate") << 0.25;
}

// Offset of the body of the first chunk `id` in a RIFF image, or -1.
qsizetype chunkBody(const QByteArray &riffImage, const char *id)
{
    for (qsizetype at = 12; at + 8 <= riffImage.size();) {
        const quint32 size = qFromLittleEndian<quint32>(riffImage.constData() + at + 4);
        if (riffImage.mid(at, 4) == id)
            return at + 8;
        at += 8 + qsizetype(size) + (size & 1);
    }
    return -1;
}

// The same sound as RF64, the way a writer of RF64 stores it: the 32-bit sizes of the file and of
// the data say 0xFFFFFFFF and the ds64 chunk, first, holds their real values and the frame count.
// With `factInDs64` the fact chunk says 0xFFFFFFFF too, its count kept in the ds64 chunk only;
// `after` is put after the data.
QByteArray asRf64(const QByteArray &riffImage, bool factInDs64, const QByteArray &after = {})
{
    QByteArray chunks;
    quint64 dataSize = 0;
    quint64 frames = 0;
    for (qsizetype at = 12; at + 8 <= riffImage.size();) {
        const QByteArray id = riffImage.mid(at, 4);
        const quint32 size = qFromLittleEndian<quint32>(riffImage.constData() + at + 4);
        QByteArray body = riffImage.mid(at + 8, size);
        if (id == "data") {
            dataSize = size;
            chunks += chunk("data", body, 0xFFFFFFFF);
            if (size % 2)
                chunks += '\0';
            chunks += after;
        } else {
            if (id == "fact") {
                frames = qFromLittleEndian<quint32>(body.constData());
                if (factInDs64)
                    qToLittleEndian<quint32>(0xFFFFFFFF, body.data());
            }
            chunks += chunk(id.constData(), body);
        }
        at += 8 + qsizetype(size) + (size & 1);
    }
    const QByteArray ds64 = chunk("ds64", le32(quint32(4 + 36 + chunks.size())) + le32(0) + le32(quint32(dataSize))
                                      + le32(quint32(dataSize >> 32)) + le32(quint32(frames)) + le32(0) + le32(0));
    return "RF64" + le32(0xFFFFFFFF) + "WAVE" + ds64 + chunks;
}

} // namespace

class SoundCueTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void decodeWave_data();
    void decodeWave();
    void decodeWaveSurvivesDamagedFiles();
    void compressedEncodings_data();
    void compressedEncodings();
    void factChunkEndsACompressedSound_data();
    void factChunkEndsACompressedSound();
    void compressedRf64DecodesAsItsRiff_data();
    void compressedRf64DecodesAsItsRiff();

    void cueReachesTheSoundServer();
    void gameCueLoadsTheModule();
    void fileIsLookedUpAtEachCue();
    void secondCueCutsTheFirstOff();
    void cueWithoutFileStillCutsThePlayingOne();
    void unreadableFileDoesNotPlay();
    void installedClickPlaysWhereTheWorkingFolderHasNone();
    void gameCuePassesTheInstalledClickToTheModule();
    void soundFilesFollowTheLayout_data();
    void soundFilesFollowTheLayout();
    void compressedCueReachesTheSoundServer_data();
    void compressedCueReachesTheSoundServer();

private:
    PrivateSoundServer m_server;
    QString m_noServer; // why the server tests are skipped
};

void SoundCueTest::initTestCase()
{
    m_noServer = m_server.start();
    // Qt Multimedia connects at the first cue, so the address set here is the one it uses. When
    // our server is missing, point at nothing rather than at a desktop's real speakers.
    qputenv("PULSE_SERVER",
            m_noServer.isEmpty() ? m_server.serverAddress() : QByteArray("unix:/nonexistent"));
    if (m_noServer.isEmpty()) {
        qputenv("PULSE_COOKIE", m_server.cookiePath());
        QVERIFY2(m_server.startRecording(), "parec could not record the private server");
    }
}

void SoundCueTest::cleanupTestCase()
{
    m_server.stop();
}

// QSKIP returns only from the function it is written in, hence a macro.
#define REQUIRE_SERVER()                                                                                     \
    do {                                                                                                     \
        if (!m_noServer.isEmpty())                                                                           \
            QSKIP(qPrintable(QStringLiteral("PulseAudio could not be started: ") + m_noServer));             \
    } while (false)

void SoundCueTest::decodeWave_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("sampleFormat");
    QTest::addColumn<QByteArray>("samples");

    const QByteArray pcm16("\x01\x00\xFF\x7F\x00\x80\x10\x20", 8);
    const auto fmt16 = chunk("fmt ", fmtBody(1, 1, 44100, 16));
    const int int16 = QAudioFormat::Int16;
    const int float32 = QAudioFormat::Float;
    const QByteArray pcm8("\x80\x7F\x00\xFF", 4);

    QTest::newRow("16-bit mono") << riff(fmt16 + chunk("data", pcm16)) << true << 44100 << 1 << int16
                                 << pcm16;
    // Unsigned 8-bit samples play as 16-bit ones: 0x80 is silence.
    QTest::newRow("8-bit stereo widened to 16")
        << riff(chunk("fmt ", fmtBody(1, 2, 8000, 8)) + chunk("data", pcm8)) << true << 8000 << 2 << int16
        << QByteArray("\x00\x00\x00\xFF\x00\x80\x00\x7F", 8);
    // 24 bits do not fit 16: they play as floats, every bit kept.
    QTest::newRow("24-bit as float") << riff(chunk("fmt ", fmtBody(1, 1, 48000, 24))
                                             + chunk("data", QByteArray("\x01\x02\x03\xAA\xBB\xCC", 6)))
                                     << true << 48000 << 1 << float32
                                     << floats({0x030201 / 8388608.0f, -0x334456 / 8388608.0f});
    const QByteArray halves("\x00\x00\x00\x40\x00\x00\x00\xC0", 8); // 0.5 and -0.5 in 32 bits
    QTest::newRow("32-bit as float") << riff(chunk("fmt ", fmtBody(1, 1, 22050, 32)) + chunk("data", halves))
                                     << true << 22050 << 1 << float32 << floats({0.5f, -0.5f});
    QTest::newRow("32-bit float") << riff(chunk("fmt ", fmtBody(3, 1, 22050, 32)) + chunk("data", pcm16))
                                  << true << 22050 << 1 << float32 << pcm16;
    QTest::newRow("extensible PCM") << riff(chunk("fmt ", extensibleFmtBody(1, 1, 44100, 16))
                                            + chunk("data", pcm16))
                                    << true << 44100 << 1 << int16 << pcm16;
    const QByteArray bigEndian = "fmt " + be32(16) + be16(1) + be16(1) + be32(44100) + be32(88200) + be16(2)
        + be16(16) + "data" + be32(8) + QByteArray("\x00\x01\x7F\xFF\x80\x00\x20\x10", 8);
    QTest::newRow("big-endian RIFX") << QByteArray("RIFX" + be32(quint32(4 + bigEndian.size())) + "WAVE"
                                                   + bigEndian)
                                     << true << 44100 << 1 << int16 << pcm16;
    // RF64 keeps its sizes in the ds64 chunk; the 32-bit fields say 0xFFFFFFFF.
    const auto rf64 = [&](const QByteArray &ds64Body) {
        return QByteArray("RF64" + le32(0xFFFFFFFF) + "WAVE" + chunk("ds64", ds64Body) + fmt16
                          + chunk("data", pcm16, 0xFFFFFFFF));
    };
    const QByteArray ds64 = le32(quint32(36 + 24 + 8 + 16 + 8 + 8)) + le32(0) + le32(8) + le32(0) + le32(4)
        + le32(0) + le32(0);
    QTest::newRow("RF64") << rf64(ds64) << true << 44100 << 1 << int16 << pcm16;
    // A ds64 of 18 bytes, then an unknown encoding: libsndfile alone spins for ever on it.
    QTest::newRow("RF64 with a short ds64")
        << QByteArray::fromBase64("UkY2NFxGAQBXQVZFZHM2NBIAAAAGAC4BAABkYWN0hAAAAAMBAABmbXQgkwMAAAAATElTVFJGNjRcRv"
                                  "//9/////9J")
        << false << 0 << 0 << 0 << QByteArray();
    QTest::newRow("RF64 with a table of chunk sizes")
        << rf64(ds64.left(24) + le32(1) + "LIST" + le32(8) + le32(0)) << true << 44100 << 1 << int16
        << pcm16;
    // A ds64 cut off by the end of the file, counting 0xFE000000 entries in its table: libsndfile
    // alone spins on this one too.
    QTest::newRow("RF64 with a cut ds64")
        << QByteArray::fromBase64("UkY2NFxGAQBXQVZFZHM2NDUAAAAGAC4BZZ8AJZyLfDsAAAEBAABmbXQgkwMAAAD+TElTVFL/////"
                                  "////+P////////8=")
        << false << 0 << 0 << 0 << QByteArray();
    QTest::newRow("RF64 without ds64")
        << QByteArray("RF64" + le32(0xFFFFFFFF) + "WAVE" + fmt16 + chunk("data", pcm16)) << false << 0 << 0
        << 0 << QByteArray();
    // Three sizes and no table count: a ds64 holds 28 bytes at least.
    QTest::newRow("RF64 with a 24-byte ds64") << rf64(ds64.left(24)) << false << 0 << 0 << 0 << QByteArray();
    // An extensible fmt is as long as a ds64 and more, but it is no ds64.
    QTest::newRow("RF64 without ds64, a long fmt first")
        << QByteArray("RF64" + le32(0xFFFFFFFF) + "WAVE" + chunk("fmt ", extensibleFmtBody(1, 1, 44100, 16))
                      + chunk("data", pcm16, 0xFFFFFFFF))
        << false << 0 << 0 << 0 << QByteArray();
    // The data's size stands in the ds64 chunk; what follows the data is no sound.
    const QByteArray listAfter = chunk("LIST", "INFOISFT" + le32(6) + "sox 1\0");
    QTest::newRow("RF64 with a chunk after its data")
        << rf64(ds64) + listAfter << true << 44100 << 1 << int16 << pcm16;
    const QByteArray pcm8Odd("\x80\x7F\x01", 3);
    const QByteArray ds64Odd = le32(quint32(36 + 24 + 8 + 4 + 8 + listAfter.size())) + le32(0) + le32(3)
        + le32(0) + le32(3) + le32(0) + le32(0);
    QTest::newRow("RF64 with an odd data size and a chunk after it")
        << QByteArray("RF64" + le32(0xFFFFFFFF) + "WAVE" + chunk("ds64", ds64Odd)
                      + chunk("fmt ", fmtBody(1, 1, 8000, 8)) + "data" + le32(0xFFFFFFFF) + pcm8Odd + '\0'
                      + listAfter)
        << true << 8000 << 1 << int16 << QByteArray("\x00\x00\x00\xFF\x00\x81", 6);
    QTest::newRow("unknown chunks skipped, odd one padded")
        << riff(chunk("LIST", "abc") + fmt16 + chunk("junk", "z") + chunk("data", pcm16)) << true << 44100
        << 1 << int16 << pcm16;
    QTest::newRow("data longer than the file")
        << riff(fmt16 + chunk("data", pcm16.left(5), 1000)) << true << 44100 << 1 << int16 << pcm16.left(4);
    // Inner sizes that wrap round: libsndfile alone walks this LIST for ever, wherever it stands.
    const QByteArray loopingList = chunk(
        "LIST", QByteArray(34, '\xFF') + QByteArray("\x63\xFF\xDF\xFF\xFF\xFF\x28\0\0\0\0\0\x1B", 13));
    QTest::newRow("looping LIST before the data")
        << riff(fmt16 + loopingList + chunk("data", pcm16)) << true << 44100 << 1 << int16 << pcm16;
    QTest::newRow("looping LIST after the data")
        << riff(fmt16 + chunk("data", pcm16) + loopingList) << true << 44100 << 1 << int16 << pcm16;
    QTest::newRow("looping LIST alone") << riff(loopingList) << false << 0 << 0 << 0 << QByteArray();
    QTest::newRow("fact after the data, odd chunk without its pad byte")
        << riff(fmt16 + QByteArray("junk") + le32(1) + "z" + chunk("data", pcm16) + chunk("fact", le32(1)))
        << true << 44100 << 1 << int16 << pcm16;
    QTest::newRow("wrong RIFF size ignored")
        << QByteArray("RIFF" + le32(3) + "WAVE" + fmt16 + chunk("data", pcm16)) << true << 44100 << 1 << int16
        << pcm16;
    QTest::newRow("empty data") << riff(fmt16 + chunk("data", {})) << true << 44100 << 1 << int16
                                << QByteArray();
    // Only a compressed sound ends where its fact chunk says.
    QTest::newRow("PCM ignores a fact chunk") << riff(fmt16 + chunk("fact", le32(1)) + chunk("data", pcm16))
                                              << true << 44100 << 1 << int16 << pcm16;
    // 12-bit samples stand in 16-bit slots, whatever the block size claims.
    QTest::newRow("12 bits") << riff(chunk("fmt ", fmtBody(1, 1, 44100, 12)) + chunk("data", pcm16)) << true
                             << 44100 << 1 << int16 << pcm16;
    QByteArray badAlign = fmtBody(1, 2, 44100, 16);
    badAlign[12] = 3;
    QTest::newRow("block size disagrees, taken from channels and bits")
        << riff(chunk("fmt ", badAlign) + chunk("data", pcm16)) << true << 44100 << 2 << int16 << pcm16;

    const QByteArray none;
    QTest::newRow("not RIFF") << QByteArray("RIFY" + le32(0) + "WAVE" + fmt16 + chunk("data", pcm16)) << false
                              << 0 << 0 << 0 << none;
    QTest::newRow("not WAVE") << QByteArray("RIFF" + le32(0) + "AVI " + fmt16 + chunk("data", pcm16)) << false
                              << 0 << 0 << 0 << none;
    QTest::newRow("another container")
        << QByteArray("FORM" + be32(4) + "AIFF") << false << 0 << 0 << 0 << none;
    QTest::newRow("empty file") << QByteArray() << false << 0 << 0 << 0 << none;
    QTest::newRow("no fmt") << riff(chunk("data", pcm16)) << false << 0 << 0 << 0 << none;
    QTest::newRow("data before fmt") << riff(chunk("data", pcm16) + fmt16) << false << 0 << 0 << 0 << none;
    QTest::newRow("no data") << riff(fmt16) << false << 0 << 0 << 0 << none;
    QTest::newRow("short fmt") << riff(chunk("fmt ", fmtBody(1, 1, 44100, 16).left(14))
                                       + chunk("data", pcm16))
                               << false << 0 << 0 << 0 << none;
    QTest::newRow("MS ADPCM without its coefficients")
        << riff(chunk("fmt ", fmtBody(2, 1, 44100, 16)) + chunk("data", pcm16)) << false << 0 << 0 << 0
        << none;
    QTest::newRow("unknown encoding")
        << riff(chunk("fmt ", fmtBody(0x1234, 1, 44100, 16)) + chunk("data", pcm16)) << false << 0 << 0 << 0
        << none;
    QTest::newRow("zero bits") << riff(chunk("fmt ", fmtBody(1, 1, 44100, 0)) + chunk("data", pcm16)) << false
                               << 0 << 0 << 0 << none;
    QTest::newRow("zero channels") << riff(chunk("fmt ", fmtBody(1, 0, 44100, 16)) + chunk("data", pcm16))
                                   << false << 0 << 0 << 0 << none;
    QTest::newRow("more channels than a server takes")
        << riff(chunk("fmt ", fmtBody(1, 33, 44100, 16)) + chunk("data", QByteArray(66, '\x01'))) << false
        << 0 << 0 << 0 << none;
    QTest::newRow("zero rate") << riff(chunk("fmt ", fmtBody(1, 1, 0, 16)) + chunk("data", pcm16)) << false
                               << 0 << 0 << 0 << none;
    QTest::newRow("rate beyond any server")
        << riff(chunk("fmt ", fmtBody(1, 1, 400000, 16)) + chunk("data", pcm16)) << false << 0 << 0 << 0
        << none;
    QTest::newRow("short extensible")
        << riff(chunk("fmt ", extensibleFmtBody(1, 1, 44100, 16).left(30)) + chunk("data", pcm16)) << false
        << 0 << 0 << 0 << none;
}

void SoundCueTest::decodeWave()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, valid);
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(int, sampleFormat);
    QFETCH(QByteArray, samples);

    const std::optional<WaveSound> sound = ::decodeWave(file);
    QCOMPARE(sound.has_value(), valid);
    if (!sound)
        return;
    QCOMPARE(sound->format.sampleRate(), rate);
    QCOMPARE(sound->format.channelCount(), channels);
    QCOMPARE(int(sound->format.sampleFormat()), sampleFormat);
    QCOMPARE(sound->samples, samples);
}

// Every cut and every flipped byte of a real file either decodes to whole frames or is refused.
void SoundCueTest::decodeWaveSurvivesDamagedFiles()
{
    const QByteArray asset = clickAsset();
    QVERIFY(!asset.isEmpty());
    const std::optional<WaveSound> whole = ::decodeWave(asset);
    QVERIFY(whole.has_value());
    QCOMPARE(whole->samples, asset.mid(44)); // the plain 44-byte header sox writes

    auto check = [](const QByteArray &bytes, const QString &what) {
        const std::optional<WaveSound> sound = ::decodeWave(bytes);
        if (sound)
            QVERIFY2(sound->samples.size() % sound->format.bytesPerFrame() == 0, qPrintable(what));
    };
    for (qsizetype n = 0; n <= 64; ++n)
        check(asset.left(n), QStringLiteral("first %1 bytes").arg(n));

    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes = asset.left(64 + int(random() % 64));
        for (int flips = 1 + int(random() % 4); flips > 0; --flips)
            bytes[random() % 44] = char(random());
        check(bytes, QStringLiteral("seed %1 round %2").arg(seed).arg(round));
    }
}

// The click as a player's sox makes it in each compressed encoding decodes to as many frames as
// the original and to samples close to it, and to what sox itself decodes from the same file.
void SoundCueTest::compressedEncodings_data()
{
    addEncodingRows();
}

void SoundCueTest::compressedEncodings()
{
    QFETCH(QString, encoding);
    QFETCH(double, tolerance);
    const std::optional<WaveSound> plain = ::decodeWave(clickAsset());
    QVERIFY(plain.has_value());
    const Samples original = toSamples(plain->samples);

    QTemporaryDir dir;
    QString failure;
    const QByteArray file = encodedClick(dir, encoding, &failure);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    const std::optional<WaveSound> sound = ::decodeWave(file);
    QVERIFY2(sound.has_value(), "not decoded");
    QCOMPARE(int(sound->format.sampleFormat()), int(QAudioFormat::Int16));
    QCOMPARE(sound->format.sampleRate(), plain->format.sampleRate());
    QCOMPARE(sound->format.channelCount(), 1);
    const Samples decoded = toSamples(sound->samples);
    QCOMPARE(decoded.size(), original.size()); // not the padding of the last block

    const double off = rmsDifference(decoded, original) / rms(original);
    QVERIFY2(off <= tolerance, qPrintable(QStringLiteral("off by %1 of the original").arg(off)));

    const SoxRun reference
        = runSox({dir.filePath(encoding + QStringLiteral(".wav")), QStringLiteral("-t"),
                  QStringLiteral("raw"), QStringLiteral("-e"), QStringLiteral("signed-integer"),
                  QStringLiteral("-b"), QStringLiteral("16"), QStringLiteral("-L"), QStringLiteral("-")});
    QVERIFY2(reference.failure.isEmpty(), qPrintable(reference.failure));
    const Samples soxDecoded = toSamples(reference.output); // padding included
    QVERIFY(soxDecoded.size() >= decoded.size());
    for (qsizetype i = 0; i < decoded.size(); ++i)
        QVERIFY2(std::abs(decoded[i] - soxDecoded[i]) <= 1, qPrintable(QStringLiteral("sample %1").arg(i)));
}

// The fact chunk of a compressed file ends the sound inside its last block; a count of 0 (a
// writer that did not know) or one beyond the blocks leaves every decoded block.
void SoundCueTest::factChunkEndsACompressedSound_data()
{
    QTest::addColumn<quint32>("fact");
    QTest::addColumn<bool>("cut");
    QTest::newRow("within the first block") << quint32(100) << true;
    QTest::newRow("within the last block") << quint32(3500) << true;
    QTest::newRow("zero") << quint32(0) << false;
    QTest::newRow("beyond the blocks") << quint32(100000) << false;
}

void SoundCueTest::factChunkEndsACompressedSound()
{
    QFETCH(quint32, fact);
    QFETCH(bool, cut);
    QTemporaryDir dir;
    QString failure;
    QByteArray file = encodedClick(dir, QStringLiteral("ima-adpcm"), &failure);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    const qsizetype fmt = chunkBody(file, "fmt ");
    const qsizetype factAt = chunkBody(file, "fact");
    const qsizetype data = chunkBody(file, "data");
    QVERIFY(fmt > 0 && factAt > 0 && data > 0);
    const int blockSize = qFromLittleEndian<quint16>(file.constData() + fmt + 12);
    const int framesPerBlock = qFromLittleEndian<quint16>(file.constData() + fmt + 18);
    const qsizetype blocks = qFromLittleEndian<quint32>(file.constData() + data - 4) / blockSize;
    qToLittleEndian<quint32>(fact, file.data() + factAt);

    const std::optional<WaveSound> sound = ::decodeWave(file);
    QVERIFY(sound.has_value());
    QCOMPARE(sound->samples.size() / 2, cut ? qsizetype(fact) : blocks * framesPerBlock);
}

// A compressed click written as RF64 decodes to exactly what its RIFF original decodes to: the
// same frames, not the padding of the last block, whether its fact chunk holds the frame count or
// leaves it to the ds64 chunk, and with a chunk after the data.
void SoundCueTest::compressedRf64DecodesAsItsRiff_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<bool>("factInDs64");
    QTest::addColumn<bool>("chunkAfter");
    for (const char *encoding : {"ima-adpcm", "ms-adpcm", "gsm-full-rate"}) {
        const QString name = QString::fromLatin1(encoding);
        QTest::addRow("%s, fact", encoding) << name << false << false;
        QTest::addRow("%s, count in ds64", encoding) << name << true << false;
        QTest::addRow("%s, count in ds64, chunk after the data", encoding) << name << true << true;
    }
}

void SoundCueTest::compressedRf64DecodesAsItsRiff()
{
    QFETCH(QString, encoding);
    QFETCH(bool, factInDs64);
    QFETCH(bool, chunkAfter);
    QTemporaryDir dir;
    QString failure;
    const QByteArray riffFile = encodedClick(dir, encoding, &failure);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(chunkBody(riffFile, "fact") > 0);
    const std::optional<WaveSound> original = ::decodeWave(riffFile);
    QVERIFY(original.has_value());
    const std::optional<WaveSound> plain = ::decodeWave(clickAsset());
    QVERIFY(plain.has_value());
    QCOMPARE(original->samples.size(), plain->samples.size());

    const QByteArray rf64File
        = asRf64(riffFile, factInDs64, chunkAfter ? chunk("LIST", "INFOICMT" + le32(4) + "abc\0") : QByteArray());
    QCOMPARE(rf64File.left(4), QByteArray("RF64"));
    const std::optional<WaveSound> sound = ::decodeWave(rf64File);
    QVERIFY2(sound.has_value(), "not decoded");
    QCOMPARE(sound->format, original->format);
    QCOMPARE(sound->samples.size(), original->samples.size());
    QCOMPARE(sound->samples, original->samples);
}

// The committed click, played once, arrives at the server sample for sample.
void SoundCueTest::cueReachesTheSoundServer()
{
    REQUIRE_SERVER();
    const QByteArray asset = clickAsset();
    CueFolder folder;
    folder.put(asset);

    WaveCue cue;
    const qsizetype from = m_server.recordedCount();
    cue.play();
    QVERIFY2(m_server.waitForSoundThenSilence(from, 200), "the cue never reached the server");

    const Samples expected = trimmed(toSamples(::decodeWave(asset)->samples));
    QCOMPARE(trimmed(m_server.recorded(from)), expected);
}

// The game's cue loads the sound module at its first cue and plays through it; without the
// module it falls back to the alert and goes on.
void SoundCueTest::gameCueLoadsTheModule()
{
    REQUIRE_SERVER();
    const QByteArray asset = clickAsset();
    CueFolder folder;
    folder.put(asset);

    ClickSound missing(folder.path()); // no module in the sound's folder
    missing.play();
    missing.play();

    ClickSound cue(QStringLiteral(GRIMZY_MODULE_DIR));
    const qsizetype from = m_server.recordedCount();
    cue.play();
    QVERIFY2(m_server.waitForSoundThenSilence(from, 200), "the cue never reached the server");
    QCOMPARE(trimmed(m_server.recorded(from)), trimmed(toSamples(::decodeWave(asset)->samples)));
}

// A missing file plays nothing and does not stop later cues; the file is looked for in the
// folder that is current at each cue, and a changed file is read again.
void SoundCueTest::fileIsLookedUpAtEachCue()
{
    REQUIRE_SERVER();
    const Samples first = {1000, 2000, -3000, 4000, 1000};
    const Samples second = {-500, 700, -900, 1100};
    CueFolder empty;
    WaveCue cue;

    qsizetype from = m_server.recordedCount();
    cue.play(); // no file here: the alert, which this platform keeps silent
    {
        CueFolder folder;
        folder.put(wave16(first));
        cue.play();
        QVERIFY(m_server.waitForSoundThenSilence(from, 200));
        QCOMPARE(soundRuns(m_server.recorded(from)), QList<Samples>{first});

        QTest::qWait(1100); // a new modification time, even on coarse file systems
        folder.put(wave16(second));
        from = m_server.recordedCount();
        cue.play();
        QVERIFY(m_server.waitForSoundThenSilence(from, 200));
        QCOMPARE(soundRuns(m_server.recorded(from)), QList<Samples>{second});
    }
    from = m_server.recordedCount();
    cue.play(); // back in the empty folder
    {
        CueFolder other;
        other.put(wave16(first));
        cue.play();
        QVERIFY(m_server.waitForSoundThenSilence(from, 200));
        QCOMPARE(soundRuns(m_server.recorded(from)), QList<Samples>{first});
    }
}

// A cue started while one is playing cuts it off: the server plays the start of the first, then
// the whole second, never the rest of the first and never both at once.
void SoundCueTest::secondCueCutsTheFirstOff()
{
    REQUIRE_SERVER();
    const Samples tone = longTone();
    CueFolder folder;
    folder.put(wave16(tone));

    WaveCue cue;
    const qsizetype from = m_server.recordedCount();
    cue.play();
    QVERIFY2(m_server.waitForSound(from), "the first cue never reached the server");
    cue.play();
    QVERIFY(m_server.waitForSoundThenSilence(from, 200));

    const QList<Samples> runs = soundRuns(m_server.recorded(from));
    QCOMPARE(runs.size(), 2);
    QVERIFY2(runs[0].size() < tone.size(), "the first cue played to its end");
    QCOMPARE(runs[0], tone.first(runs[0].size()));
    QCOMPARE(runs[1], tone);
}

// A cue whose file is missing sounds the alert instead, and that too ends the cue before it.
void SoundCueTest::cueWithoutFileStillCutsThePlayingOne()
{
    REQUIRE_SERVER();
    const Samples tone = longTone();
    WaveCue cue;
    const qsizetype from = m_server.recordedCount();
    {
        CueFolder folder;
        folder.put(wave16(tone));
        cue.play();
        QVERIFY2(m_server.waitForSound(from), "the first cue never reached the server");
    }
    CueFolder empty;
    cue.play();
    QVERIFY(m_server.waitForSoundThenSilence(from, 200));

    const QList<Samples> runs = soundRuns(m_server.recorded(from));
    QCOMPARE(runs.size(), 1);
    QVERIFY2(runs[0].size() < tone.size(), "the first cue played to its end");
    QCOMPARE(runs[0], tone.first(runs[0].size()));
}

// A file by the right name that is no WAV we can play counts as missing: no crash, no sound.
void SoundCueTest::unreadableFileDoesNotPlay()
{
    CueFolder folder;
    folder.put(riff(chunk("fmt ", "not a format") + chunk("data", "nor sound")));
    WaveCue cue;
    const qsizetype from = m_server.recordedCount();
    cue.play();
    cue.play();
    if (m_noServer.isEmpty()) {
        // Give a stray stream time to be heard: it would show within a few blocks of the server.
        QTest::qWait(300);
        QCOMPARE(soundRuns(m_server.recorded(from)), QList<Samples>{});
    }
}

// The working folder's own file comes first, as ever; only a folder without one plays the click
// installed with the game, and a damaged file of the player's is not passed over for it.
void SoundCueTest::installedClickPlaysWhereTheWorkingFolderHasNone()
{
    REQUIRE_SERVER();
    const Samples installed = {1200, -2400, 3600, -4800};
    const Samples own = {-700, 900, -1100};
    QTemporaryDir installFolder;
    QVERIFY(installFolder.isValid());
    const QString installedPath = installFolder.filePath(QStringLiteral("ClickSnd.wav"));
    {
        QFile file(installedPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(wave16(installed));
    }
    WaveCue cue(installedPath);

    qsizetype from = m_server.recordedCount();
    {
        CueFolder empty;
        cue.play();
        QVERIFY2(m_server.waitForSoundThenSilence(from, 200), "the installed click never reached the server");
        QCOMPARE(soundRuns(m_server.recorded(from)), QList<Samples>{installed});
    }
    {
        CueFolder folder;
        folder.put(wave16(own));
        from = m_server.recordedCount();
        cue.play();
        QVERIFY(m_server.waitForSoundThenSilence(from, 200));
        QCOMPARE(soundRuns(m_server.recorded(from)), QList<Samples>{own});
    }
    {
        // A folder of that name is no file: the installed click plays.
        CueFolder folder;
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("ClickSnd.wav")));
        from = m_server.recordedCount();
        cue.play();
        QVERIFY(m_server.waitForSoundThenSilence(from, 200));
        QCOMPARE(soundRuns(m_server.recorded(from)), QList<Samples>{installed});
    }
    {
        CueFolder folder;
        folder.put(riff(chunk("fmt ", "damaged")));
        from = m_server.recordedCount();
        cue.play();
        cue.play();
        // Give a stray stream time to be heard: it would show within a few blocks of the server.
        QTest::qWait(300);
        QCOMPARE(soundRuns(m_server.recorded(from)), QList<Samples>{});
    }
}

// The game's cue hands the installed click to the module it loads.
void SoundCueTest::gameCuePassesTheInstalledClickToTheModule()
{
    REQUIRE_SERVER();
    const QByteArray asset = clickAsset();
    QTemporaryDir installFolder;
    QVERIFY(installFolder.isValid());
    // A name with a blank and Cyrillic letters, as an install folder may have.
    const QString installedPath = installFolder.filePath(QStringLiteral("Игры и звуки.wav"));
    {
        QFile file(installedPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(asset);
    }
    CueFolder empty;
    ClickSound cue(QStringLiteral(GRIMZY_MODULE_DIR), installedPath);
    const qsizetype from = m_server.recordedCount();
    cue.play();
    QVERIFY2(m_server.waitForSoundThenSilence(from, 200), "the cue never reached the server");
    QCOMPARE(trimmed(m_server.recorded(from)), trimmed(toSamples(::decodeWave(asset)->samples)));
}

void SoundCueTest::soundFilesFollowTheLayout_data()
{
    QTest::addColumn<QString>("exeDir"); // below a fresh root
    QTest::addColumn<QStringList>("folders"); // made below the root first
    QTest::addColumn<QString>("moduleFolder");
    QTest::addColumn<QString>("installedClick");
    QTest::newRow("portable folder") << "games/grimzy" << QStringList{"games/grimzy"} << "games/grimzy"
                                     << "games/grimzy/ClickSnd.wav";
    QTest::newRow("package layout") << "usr/games" << QStringList{"usr/games", "usr/share/games/grimzy"}
                                    << "usr/lib/grimzy"
                                    << "usr/share/games/grimzy/ClickSnd.wav";
    // Installed where a distribution keeps games in bin/ (GRIMZY_INSTALL_GAMESDIR=bin).
    QTest::newRow("installed in bin")
        << "usr/bin" << QStringList{"usr/bin", "usr/share/games/grimzy"} << "usr/lib/grimzy"
        << "usr/share/games/grimzy/ClickSnd.wav";
    // A shared folder of the game's name somewhere else says nothing about this executable.
    QTest::newRow("unrelated share folder")
        << "opt/grimzy" << QStringList{"opt/grimzy", "share/games/grimzy"} << "opt/grimzy"
        << "opt/grimzy/ClickSnd.wav";
}

void SoundCueTest::soundFilesFollowTheLayout()
{
    QFETCH(QString, exeDir);
    QFETCH(QStringList, folders);
    QFETCH(QString, moduleFolder);
    QFETCH(QString, installedClick);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    for (const QString &folder : folders)
        QVERIFY(QDir(root.path()).mkpath(folder));
    const ClickSoundFiles files = ClickSoundFiles::forExecutableIn(root.filePath(exeDir));
    QCOMPARE(files.moduleFolder, root.filePath(moduleFolder));
    QCOMPARE(files.installedClick, root.filePath(installedClick));
}

// A compressed click sounds as its decoded samples, not as the alert.
void SoundCueTest::compressedCueReachesTheSoundServer_data()
{
    addEncodingRows();
}

void SoundCueTest::compressedCueReachesTheSoundServer()
{
    REQUIRE_SERVER();
    QFETCH(QString, encoding);
    QTemporaryDir dir;
    QString failure;
    const QByteArray file = encodedClick(dir, encoding, &failure);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    CueFolder folder;
    folder.put(file);

    WaveCue cue;
    const qsizetype from = m_server.recordedCount();
    cue.play();
    QVERIFY2(m_server.waitForSoundThenSilence(from, 200), "the cue never reached the server");
    QCOMPARE(trimmed(m_server.recorded(from)), trimmed(toSamples(::decodeWave(file)->samples)));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    SoundCueTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SoundCueTest.moc"

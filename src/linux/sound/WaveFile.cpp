// Decoding of the click's WAV file with libsndfile, from bytes already in memory, so that a test or
// a fuzzer can feed it anything without a file.
#include "WaveFile.h"

#include <QtEndian>

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Beyond these no sound server opens a stream.
constexpr int MaxChannels = 32;
constexpr int MaxRate = 384000;
constexpr sf_count_t FramesPerRead = 4096;

// The bytes as a read-only file for libsndfile.
struct MemoryFile
{
    QByteArrayView bytes;
    sf_count_t at = 0;
};

sf_count_t memoryLength(void *user)
{
    return static_cast<MemoryFile *>(user)->bytes.size();
}

sf_count_t memorySeek(sf_count_t offset, int whence, void *user)
{
    auto *file = static_cast<MemoryFile *>(user);
    sf_count_t base = 0;
    if (whence == SEEK_CUR)
        base = file->at;
    else if (whence == SEEK_END)
        base = file->bytes.size();
    else if (whence != SEEK_SET)
        return -1;
    // Offsets come from the file's own size fields, so they may be anything.
    sf_count_t to = 0;
    if (__builtin_add_overflow(base, offset, &to) || to < 0)
        return -1;
    file->at = to; // past the end, as a real file allows; reads there find nothing
    return to;
}

sf_count_t memoryRead(void *buffer, sf_count_t count, void *user)
{
    auto *file = static_cast<MemoryFile *>(user);
    const sf_count_t size = file->bytes.size();
    if (count <= 0 || file->at >= size)
        return 0;
    const sf_count_t n = std::min(count, size - file->at);
    std::memcpy(buffer, file->bytes.data() + file->at, size_t(n));
    file->at += n;
    return n;
}

sf_count_t memoryWrite(const void *, sf_count_t, void *)
{
    return 0;
}

sf_count_t memoryTell(void *user)
{
    return static_cast<MemoryFile *>(user)->at;
}

// libsndfile reads dozens of formats; the cue is a WAV file, and only the WAV family is offered
// to it, so that a file of another kind never reaches the readers of those formats.
bool looksLikeWave(QByteArrayView bytes)
{
    if (bytes.size() < 12 || bytes.sliced(8, 4) != "WAVE")
        return false;
    const QByteArrayView magic = bytes.first(4);
    return magic == "RIFF" || magic == "RIFX" || magic == "RF64";
}

// The WAV image libsndfile is given: a RIFF (or RIFX) header and, in the file's order, only the
// chunks the sound is made of (fmt, fact, data). libsndfile 1.2 parses every chunk it knows, and
// some of those parsers go round for ever on a damaged size (a LIST chunk of 47 bytes kept the
// game busy until it was killed); the click needs none of them. A data chunk that claims more than
// the file holds is cut to what is there. An RF64 file becomes a RIFF one, its data's size taken
// from its ds64 chunk, and so its frame count where its fact chunk leaves it there: libsndfile's
// RF64 reader spins for ever on some damaged ds64 chunks too.
// Empty when the file cannot be a sound: an RF64 file opens with a ds64 chunk of at least 28
// bytes (three 64-bit sizes and a table count), and no file beyond 32-bit sizes is a click.
QByteArray soundChunksOnly(QByteArrayView bytes)
{
    const QByteArrayView magic = bytes.first(4);
    const bool bigEndian = magic == "RIFX";
    const bool rf64 = magic == "RF64";
    auto read32 = [&](qsizetype at) {
        const auto *p = bytes.data() + at;
        return bigEndian ? qFromBigEndian<quint32>(p) : qFromLittleEndian<quint32>(p);
    };
    auto size32 = [&](quint32 value) {
        QByteArray field(4, Qt::Uninitialized);
        if (bigEndian)
            qToBigEndian<quint32>(value, field.data());
        else
            qToLittleEndian<quint32>(value, field.data());
        return field;
    };
    auto isChunkId = [&](qsizetype at) {
        if (bytes.size() - at < 8)
            return false;
        for (char c : bytes.sliced(at, 4))
            if (c < 0x20 || c > 0x7E)
                return false;
        return true;
    };

    constexpr quint32 Ds64Size = 28;
    if (bytes.size() > qsizetype(0xFFFF0000))
        return {};
    if (rf64
        && (bytes.size() < 20 + qsizetype(Ds64Size) || bytes.sliced(12, 4) != "ds64" || read32(16) < Ds64Size))
        return {};

    QByteArray chunks;
    bool haveFmt = false, haveFact = false, haveData = false;
    bool haveDs64 = false;
    quint64 rf64DataSize = 0;
    quint64 rf64Frames = 0;
    for (qsizetype at = 12; isChunkId(at);) {
        const QByteArrayView id = bytes.sliced(at, 4);
        const quint32 declared = read32(at + 4);
        const qsizetype room = bytes.size() - at - 8;
        quint64 length = declared;
        if (id == "data" && rf64 && declared == 0xFFFFFFFF)
            length = rf64DataSize;
        // A data chunk left at 0 by a writer that never finished: the sound runs to the end.
        if (id == "data" && declared == 0 && read32(4) == 8)
            length = quint64(room);
        const qsizetype kept = qsizetype(std::min<quint64>(length, quint64(room)));

        const bool wanted = (id == "fmt " && !haveFmt) || (id == "fact" && !haveFact)
            || (id == "data" && !haveData);
        if (id == "ds64" && rf64 && !haveDs64) {
            haveDs64 = true;
            rf64DataSize = qFromLittleEndian<quint64>(bytes.data() + at + 16);
            rf64Frames = qFromLittleEndian<quint64>(bytes.data() + at + 24);
        } else if (wanted) {
            haveFmt |= id == "fmt ";
            haveFact |= id == "fact";
            haveData |= id == "data";
            QByteArray body = bytes.sliced(at + 8, kept).toByteArray();
            // An RF64 fact chunk that says 0xFFFFFFFF leaves the frame count to the ds64 chunk.
            if (id == "fact" && rf64 && kept >= 4 && read32(at + 8) == 0xFFFFFFFF && rf64Frames < 0xFFFFFFFF)
                qToLittleEndian<quint32>(quint32(rf64Frames), body.data());
            chunks += id.toByteArray() + size32(id == "data" ? quint32(kept) : declared) + body;
            if (kept % 2)
                chunks += '\0';
        }
        if (length > quint64(room))
            break; // it reaches the end of the file
        qsizetype next = at + 8 + qsizetype(length);
        // A writer that forgot the pad byte after an odd chunk is met halfway.
        if (length % 2 && (isChunkId(next + 1) || !isChunkId(next)))
            ++next;
        at = next;
    }

    return (rf64 ? QByteArray("RIFF") : magic.toByteArray()) + size32(quint32(chunks.size() + 4)) + "WAVE"
        + chunks;
}

bool isWaveContainer(int format)
{
    const int container = format & SF_FORMAT_TYPEMASK;
    return container == SF_FORMAT_WAV || container == SF_FORMAT_WAVEX || container == SF_FORMAT_RF64;
}

// Encodings that carry no more than 16 bits a sample play as Int16, exactly; the rest as Float,
// which keeps the 24 bits of PCM and whatever a float file holds.
bool fitsSixteenBits(int format)
{
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
    case SF_FORMAT_IMA_ADPCM:
    case SF_FORMAT_MS_ADPCM:
    case SF_FORMAT_GSM610:
    case SF_FORMAT_VOX_ADPCM:
    case SF_FORMAT_NMS_ADPCM_16:
    case SF_FORMAT_NMS_ADPCM_24:
    case SF_FORMAT_NMS_ADPCM_32:
    case SF_FORMAT_G721_32:
    case SF_FORMAT_G723_24:
    case SF_FORMAT_G723_40:
        return true;
    default:
        return false;
    }
}

bool isPlainSamples(int format)
{
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
        return true;
    default:
        return false;
    }
}

// The frame count of the fact chunk, or 0 when there is none. A compressed encoding fills its
// last block with padding, which libsndfile decodes as sound; the fact chunk says where the sound
// really ends.
sf_count_t factFrames(SNDFILE *file)
{
    SF_CHUNK_INFO wanted = {};
    std::memcpy(wanted.id, "fact", 4);
    wanted.id_size = 4;
    SF_CHUNK_ITERATOR *chunk = sf_get_chunk_iterator(file, &wanted);
    if (!chunk)
        return 0;
    SF_CHUNK_INFO info = {};
    if (sf_get_chunk_size(chunk, &info) != SF_ERR_NO_ERROR || info.datalen < 4)
        return 0;
    unsigned char count[4] = {};
    info.datalen = sizeof count; // only the first field; the chunk may be longer
    info.data = count;
    if (sf_get_chunk_data(chunk, &info) != SF_ERR_NO_ERROR)
        return 0;
    return sf_count_t(count[0]) | sf_count_t(count[1]) << 8 | sf_count_t(count[2]) << 16
        | sf_count_t(count[3]) << 24;
}

// Reads frames until the file ends, as Int16 or Float. False when the sound would be too long.
template<typename Sample>
bool readAll(SNDFILE *file, int channels, QByteArray &out,
             sf_count_t (*readFrames)(SNDFILE *, Sample *, sf_count_t))
{
    const qsizetype bytesPerRead = qsizetype(FramesPerRead) * channels * qsizetype(sizeof(Sample));
    for (;;) {
        if (out.size() > MaxWaveSamplesBytes - bytesPerRead)
            return false;
        const qsizetype at = out.size();
        out.resize(at + bytesPerRead);
        const sf_count_t frames
            = readFrames(file, reinterpret_cast<Sample *>(out.data() + at), FramesPerRead);
        out.resize(at + qsizetype(std::max<sf_count_t>(frames, 0)) * channels * qsizetype(sizeof(Sample)));
        if (frames < FramesPerRead)
            return true;
    }
}

} // namespace

std::optional<WaveSound> decodeWave(QByteArrayView bytes)
{
    if (!looksLikeWave(bytes))
        return std::nullopt;
    const QByteArray image = soundChunksOnly(bytes);
    if (image.isEmpty())
        return std::nullopt;
    MemoryFile memory{image};
    SF_VIRTUAL_IO io = {memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
    SF_INFO info = {};
    const std::unique_ptr<SNDFILE, int (*)(SNDFILE *)> file(sf_open_virtual(&io, SFM_READ, &info, &memory),
                                                            sf_close);
    if (!file || !isWaveContainer(info.format) || info.channels < 1 || info.channels > MaxChannels
        || info.samplerate < 1 || info.samplerate > MaxRate)
        return std::nullopt;

    WaveSound sound;
    sound.format.setSampleRate(info.samplerate);
    sound.format.setChannelCount(info.channels);
    bool whole;
    if (fitsSixteenBits(info.format)) {
        sound.format.setSampleFormat(QAudioFormat::Int16);
        whole = readAll<short>(file.get(), info.channels, sound.samples, sf_readf_short);
    } else {
        sound.format.setSampleFormat(QAudioFormat::Float);
        whole = readAll<float>(file.get(), info.channels, sound.samples, sf_readf_float);
    }
    if (!whole)
        return std::nullopt;

    if (!isPlainSamples(info.format)) {
        // A fact chunk of 0 comes from writers that did not know the length; it is no length.
        const sf_count_t frames = factFrames(file.get());
        const qsizetype bytesPerFrame = sound.format.bytesPerFrame();
        if (frames > 0 && frames < sound.samples.size() / bytesPerFrame)
            sound.samples.truncate(qsizetype(frames) * bytesPerFrame);
    }
    sound.samples.squeeze();
    return sound;
}

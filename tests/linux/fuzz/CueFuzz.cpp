// Feeds arbitrary bytes to the click's WAV decoder: it never crashes, and what it accepts is a
// sound a server can play, in whole frames, decoded the same way every time.
#include "FuzzCheck.h"
#include "WaveFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    const std::optional<WaveSound> sound = decodeWave(bytes);
    if (!sound)
        return 0;

    const QAudioFormat &format = sound->format;
    FUZZ_CHECK(format.sampleFormat() == QAudioFormat::Int16 || format.sampleFormat() == QAudioFormat::Float);
    FUZZ_CHECK(format.channelCount() >= 1 && format.channelCount() <= 32);
    FUZZ_CHECK(format.sampleRate() >= 1 && format.sampleRate() <= 384000);
    FUZZ_CHECK(format.isValid());
    FUZZ_CHECK(sound->samples.size() % format.bytesPerFrame() == 0);
    FUZZ_CHECK(sound->samples.size() <= MaxWaveSamplesBytes);

    // Nothing of the decoding depends on memory left over from before.
    const std::optional<WaveSound> again = decodeWave(bytes);
    FUZZ_CHECK(again && again->format == format && again->samples == sound->samples);
    return 0;
}

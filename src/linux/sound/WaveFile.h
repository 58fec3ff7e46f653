// The click's WAV file decoded by libsndfile into samples Qt Multimedia can play.
#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// The samples of a WAV file and the format they are in.
struct WaveSound
{
    QAudioFormat format; // Int16, or Float where the file holds more than 16 bits a sample
    QByteArray samples; // whole frames only
};

// Samples decoded from more bytes than this are refused: no click is that long, and the cue
// is decoded on the UI thread.
constexpr qsizetype MaxWaveSamplesBytes = 128 * 1024 * 1024;

// Decodes a WAV image (RIFF, RIFX or RF64; plain or extensible header) in any encoding libsndfile
// reads from it: PCM, float, mu-law, A-law, the ADPCMs, GSM 6.10 and so on. A compressed sound
// ends where its fact chunk says, not at the padding of its last block. Nothing for anything
// libsndfile cannot read, for other containers, and for sounds no sound server takes.
std::optional<WaveSound> decodeWave(QByteArrayView bytes);

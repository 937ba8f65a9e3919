#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <optional>

namespace olvarin {

// The parts of a RIFF/WAVE file with integer PCM samples that a player needs.
struct PcmWav {
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    QByteArray samples;
};

// nullopt when the bytes are not a well-formed integer-PCM WAV file.
std::optional<PcmWav> parsePcmWav(const QByteArray& bytes);

// The audio output format that plays its samples; nullopt for a sample size
// no output takes.
std::optional<QAudioFormat> playbackFormat(const PcmWav& wav);

} // namespace olvarin

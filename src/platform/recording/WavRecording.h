#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace olvarin {

// The recording format: 16 kHz, mono, 16-bit signed little-endian PCM.
struct RecordingFormat {
    static constexpr int sampleRate = 16000;
    static constexpr int channels = 1;
    static constexpr int bytesPerSample = 2;
    static constexpr int bytesPerSecond = sampleRate * channels * bytesPerSample;
};

// The 44-byte header of a PCM WAV file in the recording format holding
// dataBytes bytes of samples.
QByteArray wavHeader(quint32 dataBytes);

// Running level of 16-bit samples: feed blocks, then take the average power
// (dBFS) of everything fed since the last take.
class PowerMeter {
public:
    void feed(const qint16* samples, qsizetype count);
    double takeAveragePower();

private:
    double m_sumOfSquares = 0;
    qint64 m_count = 0;
};

} // namespace olvarin

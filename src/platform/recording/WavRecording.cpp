/*
 * Computes the header of a sound file and measures loudness, both for 16-bit samples. The header
 * follows from the byte count alone, while the meter gathers a sum of squares and a count that
 * each take turns into decibels and then clears.
 */
#include "WavRecording.h"

#include "AudioRecorder.h"

#include <QtEndian>
#include <cmath>

namespace olvarin {

QByteArray wavHeader(quint32 dataBytes)
{
    QByteArray header;
    const auto u32 = [&](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        header.append(b, 4);
    };
    const auto u16 = [&](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        header.append(b, 2);
    };
    header += "RIFF";
    // This size leaves out "RIFF" and the field itself: 44 - 8 = 36, plus the samples.
    u32(36 + dataBytes);
    header += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(RecordingFormat::channels);
    u32(RecordingFormat::sampleRate);
    u32(RecordingFormat::bytesPerSecond);
    u16(RecordingFormat::channels * RecordingFormat::bytesPerSample);
    u16(16);
    header += "data";
    u32(dataBytes);
    return header;
}

void PowerMeter::feed(const qint16* samples, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i) {
        const double x = samples[i] / 32768.0;
        m_sumOfSquares += x * x;
    }
    m_count += count;
}

double PowerMeter::takeAveragePower()
{
    const double mean = m_count > 0 ? m_sumOfSquares / double(m_count) : 0.0;
    m_sumOfSquares = 0;
    m_count = 0;
    // Silence and an empty take stop here, as log10(0) is minus infinity.
    if (mean <= 0)
        return silentPower;
    // Samples all at 16384 give x = 0.5, a mean of 0.25 and about -6.02 dB.
    return std::clamp(10.0 * std::log10(mean), silentPower, 0.0);
}

} // namespace olvarin

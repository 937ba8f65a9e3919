/*
 * Builds the recording in memory, the header first and then each sample computed from its index
 * and the salt.
 */
#include "PatternedRecording.h"

#include "platform/recording/WavRecording.h"

#include <QtEndian>

namespace olvarin::bench {

QByteArray patternedRecording(int seconds, quint32 salt)
{
    const quint32 sampleCount = quint32(seconds) * RecordingFormat::sampleRate;
    // The header states the data size beforehand, so the loop must append exactly that many bytes.
    QByteArray bytes = wavHeader(sampleCount * RecordingFormat::bytesPerSample);
    bytes.reserve(bytes.size() + qsizetype(sampleCount) * RecordingFormat::bytesPerSample);
    for (quint32 i = 0; i < sampleCount; ++i) {
        char sample[2];
        // Keeps the low 16 bits: with salt 0, i = 9 gives 71271, stored as 5735.
        qToLittleEndian(quint16((i * 7919 + salt) & 0xffff), sample);
        bytes.append(sample, 2);
    }
    return bytes;
}

} // namespace olvarin::bench

/*
 * Walks the chunks of a RIFF file to find the format and the first data chunk, then maps the
 * sample size to an output format. The format chunk must come before the data; other chunks are
 * skipped.
 */
#include "WavFormat.h"

#include <QtEndian>

namespace olvarin {

std::optional<PcmWav> parsePcmWav(const QByteArray& bytes)
{
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return std::nullopt;
    const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
    const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };

    PcmWav wav;
    bool haveFormat = false;
    qsizetype at = 12;
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const quint32 length = u32(at + 4);
        const qsizetype body = at + 8;
        // Checked before the body is read or skipped: a chunk that claims more bytes than remain
        // rejects the whole file.
        if (length > quint32(bytes.size() - body))
            return std::nullopt;
        if (id == "fmt ") {
            // The fields read below end at byte 16 of the body; format code 1 is integer PCM.
            if (length < 16 || u16(body) != 1)
                return std::nullopt;
            wav.channels = u16(body + 2);
            wav.sampleRate = int(u32(body + 4));
            wav.bitsPerSample = u16(body + 14);
            haveFormat = true;
        } else if (id == "data") {
            // A rate too large for int has turned negative by now and fails here as well.
            if (!haveFormat || wav.channels < 1 || wav.sampleRate < 1 ||
                (wav.bitsPerSample != 8 && wav.bitsPerSample != 16 && wav.bitsPerSample != 32))
                return std::nullopt;
            wav.samples = bytes.mid(body, length);
            return wav;
        }
        // Chunks are padded to an even length: a length of 5 moves on by 6 bytes.
        at = body + length + (length & 1);
    }
    return std::nullopt;
}

std::optional<QAudioFormat> playbackFormat(const PcmWav& wav)
{
    QAudioFormat format;
    switch (wav.bitsPerSample) {
    case 8:
        format.setSampleFormat(QAudioFormat::UInt8);
        break;
    case 16:
        format.setSampleFormat(QAudioFormat::Int16);
        break;
    case 32:
        format.setSampleFormat(QAudioFormat::Int32);
        break;
    default:
        return std::nullopt;
    }
    format.setSampleRate(wav.sampleRate);
    format.setChannelCount(wav.channels);
    return format;
}

} // namespace olvarin

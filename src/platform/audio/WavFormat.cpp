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
        if (length > quint32(bytes.size() - body))
            return std::nullopt;
        if (id == "fmt ") {
            if (length < 16 || u16(body) != 1)
                return std::nullopt;
            wav.channels = u16(body + 2);
            wav.sampleRate = int(u32(body + 4));
            wav.bitsPerSample = u16(body + 14);
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat || wav.channels < 1 || wav.sampleRate < 1 ||
                (wav.bitsPerSample != 8 && wav.bitsPerSample != 16 && wav.bitsPerSample != 32))
                return std::nullopt;
            wav.samples = bytes.mid(body, length);
            return wav;
        }
        at = body + length + (length & 1);
    }
    return std::nullopt;
}

} // namespace olvarin

/*
 * Builds small WAV files in memory and checks that the parser returns the rate, channels and
 * samples of 16-bit PCM and gives an empty result for the malformed or unsupported ones.
 */
#include "platform/audio/WavFormat.h"

#include <QtEndian>
#include <gtest/gtest.h>

using namespace olvarin;

namespace {
QByteArray wav(quint16 format, quint16 bits, QByteArray data, int dataLengthDelta = 0, bool withFormat = true)
{
    // The RIFF size field holds filler text, so a successful parse cannot depend on it.
    QByteArray out = "RIFF____WAVE";
    auto u32 = [&](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    auto u16 = [&](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    };
    if (withFormat) {
        out += "fmt ";
        u32(16);
        u16(format);
        u16(1);
        u32(16000);
        u32(32000);
        u16(2);
        u16(bits);
    }
    out += "LIST";
    u32(3);
    // A three-byte chunk needs a pad byte; a parser that skipped only three bytes would miss the
    // data chunk after it.
    out += "abc";
    out += '\0'; // pad byte of the odd-sized chunk
    out += "data";
    // A delta of 100 makes four bytes of data claim to be 104.
    u32(quint32(data.size() + dataLengthDelta));
    out += data;
    return out;
}
} // namespace

TEST(WavFormat, ReadsPcmAndRefusesWhatItCannotPlay)
{
    const auto good = parsePcmWav(wav(1, 16, "abcd"));
    ASSERT_TRUE(good);
    EXPECT_EQ(good->sampleRate, 16000);
    EXPECT_EQ(good->channels, 1);
    EXPECT_EQ(good->samples, QByteArray("abcd"));

    EXPECT_FALSE(parsePcmWav(wav(3, 32, "abcd"))) << "floating-point samples";
    EXPECT_FALSE(parsePcmWav(wav(1, 12, "abcd"))) << "odd sample size";
    EXPECT_FALSE(parsePcmWav(wav(1, 16, "abcd", 100))) << "data longer than the file";
    EXPECT_FALSE(parsePcmWav(wav(1, 16, "abcd", 0, false))) << "no format chunk";
    EXPECT_FALSE(parsePcmWav("RIFF")) << "truncated";
    EXPECT_FALSE(parsePcmWav(QByteArray())) << "empty";
}

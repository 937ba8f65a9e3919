/*
 * Checks the synthesised plucks, bells and air loop, and the WAV writer, against fixed expected
 * values. A rendering is read as one byte array: a 44-byte header followed by 16-bit little-endian
 * samples. The table test goes from coarse to fine, with size, five samples and peak before the
 * SHA-256, because a differing hash alone would not tell what changed. The remaining tests cover
 * the header fields, silent and empty input, and the sharing of cached renderings.
 */
#include "onboarding/sound/SoundRendering.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <gtest/gtest.h>

#include <vector>

using namespace olvarin::onboarding;

namespace {

// Sample 100 sits at byte 44 + 200 = 244. Nothing checks the range, so callers keep the index
// below (size - 44) / 2. The endian read gives the same value on any host.
std::int16_t sampleAt(const QByteArray& image, qsizetype index)
{
    return qFromLittleEndian<std::int16_t>(image.constData() + 44 + 2 * index);
}

int peakOf(const QByteArray& image)
{
    int peak = 0;
    // Widening to int first lets -32768 count as 32768, which 16 bits cannot hold. An image with
    // only a header gives a peak of 0.
    for (qsizetype i = 0; i < (image.size() - 44) / 2; ++i)
        peak = std::max(peak, std::abs(int(sampleAt(image, i))));
    return peak;
}

// The digest comes out in lower-case hex, so the expected strings must be lower case too.
QString sha256(const QByteArray& image)
{
    return QString::fromLatin1(QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex());
}

// One expected rendering. The size counts the header as well, and the peak is the largest absolute
// sample value.
struct Rendering {
    const char* name;
    // A plain function pointer: the lambdas in the table capture nothing and convert to it, so
    // each one carries its own frequency.
    QByteArray (*render)();
    qsizetype size;
    const char* sha256;
    std::vector<std::int16_t> samplesAt0_1_100_1000_last;
    int peak;
};

} // namespace

// The expected images come from an independent implementation of the same
// synthesis in a short script, evaluated in double precision as written.
TEST(SoundRendering, ImagesMatchTheReferenceRenderingBitForBit)
{
    // Length and peak do not depend on pitch: every pluck has (229364 - 44) / 2 = 114660 samples
    // and every bell 154350. The hashes cover each bit, so even a reordered floating-point
    // expression may change them.
    const Rendering renderings[] = {
        {"pluck 293.66",
         [] { return sound::pluck(293.66); },
         229364,
         "f518b002930776f42a1e3b7c08b7be055c828dee7297e64dc62812abee99384c",
         {-2558, -4187, -8035, -3928, -173},
         27851},
        {"pluck 329.63",
         [] { return sound::pluck(329.63); },
         229364,
         "a8f196710ea561e7f7c9df3c5bc987c4f3d8677a62e0f96bec8e32045af0c4f8",
         {-2600, -4261, -7604, 7345, 60},
         27851},
        {"pluck 392",
         [] { return sound::pluck(392.0); },
         229364,
         "be0e6fa1315d5aa5bea430ea1e6da61d81bd31e882bcd6e35700ab1526563a95",
         {-2801, -4602, -6678, -6497, 35},
         27851},
        {"pluck 440",
         [] { return sound::pluck(440.0); },
         229364,
         "020376a7eb69eafe0288b247bf64aa51fbc10ff6f113dd12735f624444a9c375",
         {-2799, -4608, -6992, -6683, -7},
         27851},
        {"pluck 493.88",
         [] { return sound::pluck(493.88); },
         229364,
         "8b4b1bd9d76be33254ddc331e555d94f6b0b51012ffbc92080e07a91181a7b50",
         {-2712, -4474, -2701, 15299, -11},
         27851},
        {"pluck 587.33",
         [] { return sound::pluck(587.33); },
         229364,
         "a078063ff9b47852caca433ae4ae03a43eef3a3c2e2e45003ad5ea48b4ca8933",
         {-2619, -4337, 14658, 21706, 3},
         27851},
        {"pluck 659.25",
         [] { return sound::pluck(659.25); },
         229364,
         "d1e2b6dab63ba31d71a42cc41d3e8e4ce5639e83c941361772accd07636372a6",
         {-2590, -4301, 27005, -2513, 0},
         27851},
        {"bell 2093",
         [] { return sound::bell(2093.0); },
         308744,
         "10bbd6c70b73477ac45042a235146852d855fcbe419ffcea81124ea9ec97376b",
         {0, 79, -6759, 3660, 31},
         26213},
        {"bell 2349.3",
         [] { return sound::bell(2349.3); },
         308744,
         "e062edf89467c00a30f9072f4cfa906d81f7606f480b9cae6c545ff886f79c62",
         {0, 82, 10037, 14276, 5},
         26213},
        {"bell 2637",
         [] { return sound::bell(2637.0); },
         308744,
         "cf669777ecfc7b2bb746eb7f6f1177801ffa00d3c2ae92756a3cb74109dde813",
         {0, 88, -3687, -18385, 40},
         26213},
        {"bell 3136",
         [] { return sound::bell(3136.0); },
         308744,
         "7e936800bdba345f9b5dfecd7f9bc2f9ecb13720e2952fcb7032dce6d5c36f53",
         {0, 91, 8245, 12121, -41},
         26213},
        {"bell 3520",
         [] { return sound::bell(3520.0); },
         308744,
         "936388ef48b2e299961e5d59f52e0390736feaa28cbeb47a62410a4ff7375bec",
         {0, 91, -2712, -3085, -44},
         26213},
        {"air loop",
         [] { return sound::airLoop(); },
         705644,
         "0b4aa67c14dcb6440c6162181f8b23eaa992aa2ac6bb6ae4ffdd96f8ac1f2219",
         {-1212, -1119, -3620, 1988, -1323},
         16383},
    };
    for (const Rendering& rendering : renderings) {
        SCOPED_TRACE(rendering.name);
        const QByteArray image = rendering.render();
        // Stops the test on a wrong size, because the sample positions read below rely on it.
        ASSERT_EQ(image.size(), rendering.size);
        // For the air loop this is (705644 - 44) / 2 - 1 = 352799.
        const qsizetype last = (image.size() - 44) / 2 - 1;
        const std::vector<std::int16_t> samples{sampleAt(image, 0), sampleAt(image, 1), sampleAt(image, 100),
                                                sampleAt(image, 1000), sampleAt(image, last)};
        EXPECT_EQ(samples, rendering.samplesAt0_1_100_1000_last);
        EXPECT_EQ(peakOf(image), rendering.peak);
        EXPECT_EQ(sha256(image), QLatin1String(rendering.sha256));
    }
}

TEST(SoundRendering, HeaderDescribesSixteenBitMonoPcm)
{
    const double samples[] = {0.5, -1.0, 0.25};
    const QByteArray image = sound::wave(samples, 22050, 0.5);
    // Three samples make 6 data bytes, so the RIFF size is 36 + 6 = 42, or 2a in hex. The numbers
    // are little-endian: 22050 is 0x5622 and is written 22560000, and the byte rate is 22050 * 2 =
    // 44100. The leading QByteArray makes each + join byte arrays.
    const QByteArray expectedHeader = QByteArray("RIFF") + QByteArray::fromHex("2a000000") + "WAVEfmt " +
                                      QByteArray::fromHex("10000000"
                                                          "0100"
                                                          "0100"
                                                          "22560000"
                                                          "44ac0000"
                                                          "0200"
                                                          "1000") +
                                      "data" + QByteArray::fromHex("06000000");
    EXPECT_EQ(image.left(44), expectedHeader);
    // The loudest sample reaches the peak; the others keep their proportion, truncated toward zero.
    EXPECT_EQ(sampleAt(image, 0), 8191);
    // The scale is 0.5 * 32767 = 16383.5 for the loudest value, 1.0. So -1.0 gives -16383, 0.5
    // gives 8191 from 8191.75, and 0.25 gives 4095 from 4095.875.
    EXPECT_EQ(sampleAt(image, 1), -16383);
    EXPECT_EQ(sampleAt(image, 2), 4095);
}

TEST(SoundRendering, SilenceAndNothingAreWrittenWithoutDividingByZero)
{
    const std::vector<double> zeros(4, 0.0);
    // The loudest sample is 0 here, so scaling to the peak has nothing to divide by; the four
    // samples must still come out as 8 zero bytes.
    const QByteArray silent = sound::wave(zeros, 22050, 0.5);
    ASSERT_EQ(silent.size(), 44 + 8);
    EXPECT_EQ(silent.mid(44), QByteArray(8, '\0'));
    // With no samples at all the image is just the header.
    EXPECT_EQ(sound::wave({}, 22050, 0.5).size(), 44);
}

TEST(SoundRendering, CachedRenderingsAreTheSameBytes)
{
    const QByteArray first = sound::cachedPluck(440.0);
    EXPECT_EQ(first, sound::pluck(440.0));
    // Compares addresses, not contents. The first array keeps its buffer alive, so a second
    // rendering would have to sit at another address.
    EXPECT_EQ(sound::cachedPluck(440.0).constData(), first.constData()) << "rendered once, shared after";
    EXPECT_EQ(sound::cachedBell(3520.0), sound::bell(3520.0));
}

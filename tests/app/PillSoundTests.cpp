/*
 * Checks the chimes at two levels: the bytes of the wave made from a chime's notes, and when and
 * how often a chime is played. The wave tests read header fields and samples straight from the
 * bytes, so they do not depend on the parser. The playing tests put fakes behind PillSound for the
 * desktop's setting and the players, and count what reaches those players.
 */
#include "core/Settings.h"
#include "platform/audio/FakeClipPlayer.h"
#include "platform/audio/WavFormat.h"
#include "platform/desktopsettings/InterfaceSounds.h"
#include "session/sounds/PillSound.h"
#include "support/TestEnvironment.h"

#include <QtEndian>
#include <gtest/gtest.h>

using namespace olvarin;
using Chime = PillSound::Chime;

namespace {

// Reads 16-bit little-endian samples from byte 44, just after the header. The bound at + 1 leaves
// out an odd last byte, and a wave with no data gives an empty list.
std::vector<int> samplesOf(const QByteArray& wav)
{
    std::vector<int> samples;
    for (qsizetype at = 44; at + 1 < wav.size(); at += 2)
        samples.push_back(qFromLittleEndian<qint16>(wav.constData() + at));
    return samples;
}

// at is a byte offset and is not checked, so the caller makes sure of the size first. The bytes
// are read as little-endian on any machine.
quint32 u32(const QByteArray& b, int at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}
quint16 u16(const QByteArray& b, int at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

} // namespace

TEST(PillSoundWave, HeaderAndLengthOfTheInMemoryFile)
{
    const QByteArray wav = PillSound::wave(PillSound::notes(Chime::open));
    ASSERT_EQ(wav.size(), 44 + 28224);
    EXPECT_EQ(wav.left(4), QByteArray("RIFF"));
    // RIFF counts what follows its first 8 bytes: 44 + 28224 - 8 = 28260.
    EXPECT_EQ(u32(wav, 4), 28260u);
    EXPECT_EQ(wav.mid(8, 8), QByteArray("WAVEfmt "));
    EXPECT_EQ(u32(wav, 16), 16u);
    EXPECT_EQ(u16(wav, 20), 1u);
    EXPECT_EQ(u16(wav, 22), 1u);
    EXPECT_EQ(u32(wav, 24), 44100u);
    // Bytes per second: 44100 samples of 2 bytes. The 28224 data bytes are thus 14112 samples, or
    // 0.32 s.
    EXPECT_EQ(u32(wav, 28), 88200u);
    EXPECT_EQ(u16(wav, 32), 2u);
    EXPECT_EQ(u16(wav, 34), 16u);
    EXPECT_EQ(wav.mid(36, 4), QByteArray("data"));
    EXPECT_EQ(u32(wav, 40), 28224u);

    const auto parsed = parsePcmWav(wav);
    ASSERT_TRUE(parsed);
    // This list holds bytes, not 16-bit values, hence 28224 and not 14112.
    EXPECT_EQ(parsed->samples.size(), 28224);
}

TEST(PillSoundWave, SamplesMatchTheSynthesis)
{
    struct Case {
        Chime chime;
        std::vector<int> firstSamples;
    };
    // Values from an independent implementation of the synthesis.
    for (const Case& c : {Case{Chime::open, {0, 57, 198, 402, 660, 833, 1009, 1088}},
                          Case{Chime::close, {0, 88, 293, 532, 751, 810, 891, 1007}}}) {
        const std::vector<int> samples = samplesOf(PillSound::wave(PillSound::notes(c.chime)));
        ASSERT_EQ(samples.size(), 14112u);
        EXPECT_EQ(std::vector<int>(samples.begin(), samples.begin() + 8), c.firstSamples);
        int peak = 0;
        for (const int s : samples)
            peak = std::max(peak, std::abs(s));
        // Both chimes reach the same peak, about 0.85 of the largest 16-bit value, 32767.
        EXPECT_EQ(peak, 27851);
    }
    const std::vector<int> open = samplesOf(PillSound::wave(PillSound::notes(Chime::open)));
    EXPECT_EQ(std::vector<int>(open.begin() + 2424, open.begin() + 2428),
              (std::vector<int>{3935, 4553, 5210, 5948}));
    EXPECT_EQ(open[5000], -6880);
}

TEST(PillSoundWave, ALateNoteStartsAtItsOwnSample)
{
    // The start of 0.055 s falls at 0.055 × 44100 = 2425.5, between two samples, so 2425 is still
    // silent and 2426 is the first to sound.
    const std::vector<int> samples = samplesOf(PillSound::wave({{783.99, 0.055, 0.9}}));
    for (int i = 0; i <= 2425; ++i)
        ASSERT_EQ(samples[size_t(i)], 0) << i;
    EXPECT_NE(samples[2426], 0);
}

class PillSoundPlaying : public ::testing::Test {
protected:
    Settings settings{test::processRoot() + QStringLiteral("/config/sounds.json")};
    FakeInterfaceSounds desktop;
    FakeClipPlayerFactory players;
    PillSound sound{settings, desktop, players};

    int plays() const
    {
        int total = 0;
        for (const auto& clip : players.clips)
            total += clip->plays;
        return total;
    }
};

TEST_F(PillSoundPlaying, SettingsDecideWhetherAChimeSounds)
{
    struct Case {
        QVariant pillSounds;
        std::optional<bool> desktopSounds;
        bool plays;
    };
    // Only a stored boolean false or a desktop value of false silences the chime. A text or a
    // number in the setting counts as no choice, and so does a desktop that gives no value.
    const Case cases[] = {
        {QVariant(), std::nullopt, true},
        {QVariant(true), true, true},
        {QVariant(false), std::nullopt, false},
        {QVariant(QStringLiteral("no")), std::nullopt, true},
        {QVariant(0), std::nullopt, true},
        {QVariant(true), false, false},
        {QVariant(), false, false},
    };
    for (const Case& c : cases) {
        // An invalid QVariant stands for a setting that was never stored, so the key is removed
        // instead of written.
        if (c.pillSounds.isValid())
            settings.setValue(QStringLiteral("pillSounds"), c.pillSounds);
        else
            settings.remove(QStringLiteral("pillSounds"));
        desktop.value = c.desktopSounds;
        const int before = plays();
        sound.play(Chime::open);
        EXPECT_EQ(plays() - before, c.plays ? 1 : 0) << c.pillSounds.toString().toStdString();
    }
}

TEST_F(PillSoundPlaying, OnePlayerPerChimeAtTheQuietVolume)
{
    sound.prepare();
    sound.prepare();
    ASSERT_EQ(players.clips.size(), 2u);
    sound.play(Chime::close);
    sound.play(Chime::close);
    EXPECT_EQ(players.clips.size(), 2u);
    // The second player belongs to the close chime, the first to the open one.
    EXPECT_EQ(players.clips[1]->plays, 2);
    EXPECT_EQ(players.clips[0]->plays, 0);
    EXPECT_DOUBLE_EQ(players.clips[1]->volume, 0.32);
    EXPECT_EQ(players.clips[1]->wav, PillSound::wave(PillSound::notes(Chime::close)));
}

TEST_F(PillSoundPlaying, APlayerThatCouldNotBeBuiltIsTriedAgainOnTheNextPlay)
{
    players.failCreation = true;
    sound.prepare();
    sound.play(Chime::open);
    EXPECT_EQ(plays(), 0);
    players.failCreation = false;
    sound.play(Chime::open);
    EXPECT_EQ(plays(), 1);
    // Two failed attempts in prepare(), one for each chime, a third in the first play() and the
    // successful fourth in the second.
    EXPECT_EQ(players.creations, 4);
}

/*
 * Feeds short mono clips to the mixer and checks the interleaved left and right samples it returns
 * for pan, volume fades, the end of a clip and looping.
 */
#include "platform/audio/StereoVoiceMixer.h"

#include <QtEndian>
#include <gtest/gtest.h>

#include <vector>

using namespace olvarin;

namespace {

QByteArray mono(std::initializer_list<qint16> samples)
{
    QByteArray bytes(qsizetype(samples.size()) * 2, '\0');
    qsizetype at = 0;
    for (const qint16 sample : samples) {
        qToLittleEndian(sample, bytes.data() + at);
        at += 2;
    }
    return bytes;
}

std::vector<qint16> frames(StereoVoiceMixer& mixer, std::size_t count)
{
    // Offers room for count stereo frames, then cuts the buffer to the frames mix() reports, so a
    // shorter result shows the clip ran out.
    std::vector<qint16> out(count * 2, 0);
    out.resize(std::size_t(mixer.mix(out)) * 2);
    return out;
}

} // namespace

TEST(StereoVoiceMixer, BalancePanKeepsTheNearSideWhole)
{
    struct Case {
        double pan;
        qint16 left;
        qint16 right;
    };
    // Pan lowers just the far side: 0.5 leaves right at 1000 and scales left by 1 - 0.5 to 500.
    const Case cases[] = {{0, 1000, 1000}, {-1, 1000, 0}, {1, 0, 1000}, {0.5, 500, 1000}, {-0.25, 1000, 750}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pan);
        StereoVoiceMixer mixer(mono({1000}), 44100);
        mixer.setPan(c.pan);
        EXPECT_EQ(frames(mixer, 1), (std::vector<qint16>{c.left, c.right}));
    }
}

TEST(StereoVoiceMixer, FadeIsAStraightLineOverItsFrames)
{
    StereoVoiceMixer mixer(mono({1000, 1000, 1000, 1000, 1000, 1000}), 4);
    // A zero duration applies at once, so the fade starts from silence; its first frame is already
    // one step up, at 250.
    mixer.setVolume(0, 0);
    mixer.setVolume(1, 1.0); // four frames at four frames a second
    EXPECT_EQ(frames(mixer, 6),
              (std::vector<qint16>{250, 250, 500, 500, 750, 750, 1000, 1000, 1000, 1000, 1000, 1000}));
}

TEST(StereoVoiceMixer, EndsOrLoops)
{
    StereoVoiceMixer once(mono({1, 2}), 44100);
    // Two frames exist, so asking for three yields four values.
    EXPECT_EQ(frames(once, 3).size(), 4u);
    EXPECT_TRUE(once.finished());
    EXPECT_TRUE(frames(once, 3).empty());

    StereoVoiceMixer looping(mono({1, 2}), 44100);
    looping.setLooping(true);
    EXPECT_EQ(frames(looping, 3), (std::vector<qint16>{1, 1, 2, 2, 1, 1}));
    EXPECT_FALSE(looping.finished());
}

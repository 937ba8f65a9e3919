/*
 * Counts plays and keeps the volume in a Clip that the player and the factory's list share, so the
 * record can still be read after the player is destroyed.
 */
#include "FakeClipPlayer.h"

namespace olvarin {

namespace {
class FakeClipPlayer final : public ClipPlayer {
public:
    explicit FakeClipPlayer(std::shared_ptr<FakeClipPlayerFactory::Clip> clip) : m_clip(std::move(clip)) {}
    void setVolume(double volume) override { m_clip->volume = volume; }
    void playFromStart() override { ++m_clip->plays; }

private:
    std::shared_ptr<FakeClipPlayerFactory::Clip> m_clip;
};
} // namespace

std::unique_ptr<ClipPlayer> FakeClipPlayerFactory::create(const QByteArray& wav)
{
    // Counted before the failure check, so failed attempts count too.
    ++creations;
    if (failCreation)
        return nullptr;
    auto clip = std::make_shared<Clip>();
    clip->wav = wav;
    clips.push_back(clip);
    return std::make_unique<FakeClipPlayer>(clip);
}

} // namespace olvarin

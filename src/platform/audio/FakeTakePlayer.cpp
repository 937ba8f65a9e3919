/*
 * A player and the factory's list share one Playback record. Nothing here ends a sound by itself:
 * playing stays true until stop() or a direct write to the record clears it.
 */
#include "FakeTakePlayer.h"

namespace olvarin {

namespace {

class FakeTakePlayer final : public TakePlayer {
public:
    FakeTakePlayer(std::shared_ptr<FakeTakePlayerFactory::Playback> playback, const bool& failStart)
        : m_playback(std::move(playback)), m_failStart(failStart)
    {
    }
    bool play() override
    {
        if (m_failStart)
            return false;
        ++m_playback->starts;
        m_playback->playing = true;
        return true;
    }
    bool isPlaying() const override { return m_playback->playing; }
    void stop() override
    {
        ++m_playback->stops;
        m_playback->playing = false;
    }

private:
    std::shared_ptr<FakeTakePlayerFactory::Playback> m_playback;
    // Refers to the factory's own flag, so changing it also affects players already created; the
    // factory must outlive any play() call.
    const bool& m_failStart;
};

} // namespace

std::variant<std::unique_ptr<TakePlayer>, QString> FakeTakePlayerFactory::create(const QString& path)
{
    if (creationError)
        return *creationError;
    auto playback = std::make_shared<Playback>();
    playback->path = path;
    playbacks.push_back(playback);
    return std::make_unique<FakeTakePlayer>(playback, failStart);
}

} // namespace olvarin

/*
 * Voices write what they are told to do into a Voice record shared with the factory's list, so the
 * record outlives the voice and still shows that it was destroyed. Releasing a voice moves it into
 * the factory, which keeps it alive.
 */
#include "FakeSoundVoice.h"

namespace olvarin {

namespace {

class FakeSoundVoice final : public SoundVoice {
public:
    explicit FakeSoundVoice(std::shared_ptr<FakeSoundVoiceFactory::Voice> voice) : m_voice(std::move(voice))
    {
    }
    ~FakeSoundVoice() override { m_voice->destroyed = true; }

    void release() { m_voice->released = true; }

    void setVolume(double volume, double fadeSeconds) override
    {
        m_voice->volume = volume;
        m_voice->lastFade = fadeSeconds;
    }
    void setPan(double pan) override { m_voice->pan = pan; }
    void setLooping(bool looping) override { m_voice->looping = looping; }
    void play() override
    {
        m_voice->playing = true;
        ++m_voice->plays;
    }
    void stop() override { m_voice->playing = false; }
    bool playing() const override { return m_voice->playing; }

private:
    std::shared_ptr<FakeSoundVoiceFactory::Voice> m_voice;
};

} // namespace

std::unique_ptr<SoundVoice> FakeSoundVoiceFactory::create(const QByteArray& wav)
{
    if (failCreation)
        return nullptr;
    auto voice = std::make_shared<Voice>();
    voice->wav = wav;
    voices.push_back(voice);
    return std::make_unique<FakeSoundVoice>(voice);
}

void FakeSoundVoiceFactory::release(std::unique_ptr<SoundVoice> voice, double fadeSeconds)
{
    // Overwrites lastFade with the release fade; playing stays as it was, since a release does not
    // stop the voice.
    voice->setVolume(0, fadeSeconds);
    // The cast is unchecked, so the voice must be non-null and come from this kind of factory.
    static_cast<FakeSoundVoice*>(voice.get())->release();
    releasedVoices.push_back(std::move(voice));
}

} // namespace olvarin

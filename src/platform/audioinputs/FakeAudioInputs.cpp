/*
 * Taps add themselves to the inputs' list when built and remove themselves when destroyed, so the
 * list holds open taps only; the inputs must outlive their taps.
 */
#include "FakeAudioInputs.h"

#include <algorithm>

namespace olvarin {

class FakeAudioInputs::Tap final : public InputTap {
public:
    Tap(FakeAudioInputs& inputs, Samples samples) : m_inputs(inputs), samples(std::move(samples))
    {
        m_inputs.m_taps.push_back(this);
    }
    ~Tap() override { std::erase(m_inputs.m_taps, this); }

    FakeAudioInputs& m_inputs;
    Samples samples;
};

void FakeAudioInputs::set(bool available, const QString& name)
{
    update({available, available ? name : QString(), available ? name : QString()});
}

void FakeAudioInputs::switchTo(const QString& name)
{
    update({true, name, name});
}

std::unique_ptr<InputTap> FakeAudioInputs::tap(Samples samples)
{
    if (!available())
        return nullptr;
    ++m_opened;
    return std::make_unique<Tap>(*this, std::move(samples));
}

void FakeAudioInputs::feed(std::span<const float> samples)
{
    // Loops over a copy, because a callback that opens a tap grows m_taps; that tap gets nothing
    // from this call.
    for (Tap* tap : std::vector<Tap*>(m_taps))
        tap->samples(samples);
}

} // namespace olvarin

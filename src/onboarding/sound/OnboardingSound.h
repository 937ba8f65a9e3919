#pragma once

#include "core/Clock.h"
#include "onboarding/flow/StepOutputs.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace olvarin {

class InterfaceSounds;
class Settings;
class SoundVoice;
class SoundVoiceFactory;

namespace onboarding {

// Uniform random draws for the bells; both ends included.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual double uniform(double low, double high) = 0;
    virtual int integer(int low, int high) = 0;
};

class SystemRandomSource final : public RandomSource {
public:
    double uniform(double low, double high) override;
    int integer(int low, int high) override;
};

// The onboarding's quiet sound bed: a looping air, a plucked note at each step
// change and now and then a few soft bells, all synthesised in memory. It sounds
// only on audible steps and while the user's switch is on.
class OnboardingSound : public QObject, public StepSound {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The onboarding page owns its sound.")
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
public:
    static constexpr double notes[] = {293.66, 329.63, 392.0, 440.0, 493.88, 587.33, 659.25};
    static constexpr double bellPitches[] = {2093.0, 2349.3, 2637.0, 3136.0, 3520.0};

    // renderAir makes the air loop's WAV image; it runs off the main thread.
    OnboardingSound(Settings& settings, const InterfaceSounds& interfaceSounds, SoundVoiceFactory& voices,
                    Clock& clock, RandomSource& random, std::function<QByteArray()> renderAir,
                    QObject* parent = nullptr);
    ~OnboardingSound() override;

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // On every step change: the step's index, whether it wants sound, and whether the step really changed.
    Q_INVOKABLE void page(int index, bool audible, bool pluck) override;
    // Silences everything; a later audible page starts afresh.
    Q_INVOKABLE void stop() override;

signals:
    void enabledChanged();

private:
    bool playing() const { return m_enabled && m_audible; }
    void apply();
    void startAir();
    void installAir(const QByteArray& image, quint64 generation);
    void scheduleBells(std::chrono::milliseconds delay);
    void cancelBells();
    void ringBells();
    void play(const QByteArray& image, double volume, double pan);

    Settings& m_settings;
    SoundVoiceFactory& m_voiceFactory;
    Clock& m_clock;
    RandomSource& m_random;
    std::function<QByteArray()> m_renderAir;

    bool m_enabled = true;
    bool m_audible = false;
    bool m_started = false;
    quint64 m_airGeneration = 0;
    std::unique_ptr<SoundVoice> m_air;
    std::vector<std::unique_ptr<SoundVoice>> m_voices;
    std::optional<Clock::TimerId> m_bells;
    std::vector<Clock::TimerId> m_pending;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace onboarding
} // namespace olvarin

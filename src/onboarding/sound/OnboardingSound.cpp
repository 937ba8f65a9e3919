/*
 * Plays a looping air, step notes and random bells through voices from a factory, following two
 * flags: the user's switch and the step's audibility. page() and setEnabled() change a flag and
 * then call apply(), which brings the air's volume and the bell timer into line. The air is
 * rendered on a worker thread and installed when ready; stop() raises a generation number so that
 * a late result is dropped. Timer callbacks share a life flag with the object and check it first.
 */
#include "OnboardingSound.h"

#include "SoundRendering.h"
#include "core/Settings.h"
#include "platform/audio/SoundVoice.h"
#include "platform/desktopsettings/InterfaceSounds.h"

#include <QFutureWatcher>
#include <QRandomGenerator>
#include <QtConcurrent>

#include <algorithm>

namespace olvarin::onboarding {

namespace {

using namespace std::chrono_literals;

const QString enabledKey = QStringLiteral("onboardingSound");
constexpr double airVolume = 0.22;
constexpr double pluckVolume = 0.28;
constexpr double bellVolume = 0.05;

std::chrono::milliseconds seconds(double value)
{
    return std::chrono::milliseconds(std::llround(value * 1000));
}

} // namespace

double SystemRandomSource::uniform(double low, double high)
{
    return low + QRandomGenerator::global()->generateDouble() * (high - low);
}

int SystemRandomSource::integer(int low, int high)
{
    // bounded() leaves out its upper limit, so one is added to let high itself be drawn.
    return QRandomGenerator::global()->bounded(low, high + 1);
}

OnboardingSound::OnboardingSound(Settings& settings, const InterfaceSounds& interfaceSounds,
                                 SoundVoiceFactory& voices, Clock& clock, RandomSource& random,
                                 std::function<QByteArray()> renderAir, QObject* parent)
    : QObject(parent), m_settings(settings), m_voiceFactory(voices), m_clock(clock), m_random(random),
      m_renderAir(std::move(renderAir))
{
    // A stored choice wins, then the interface sounds' own setting; sound is on if neither has a
    // value.
    m_enabled = settings.boolean(enabledKey).value_or(interfaceSounds.enabled().value_or(true));
    // The notes and bells are rendered ahead, away from the main thread, so that a step change never waits.
    (void)QtConcurrent::run([] {
        for (const double note : notes)
            sound::cachedPluck(note);
        for (const double pitch : bellPitches)
            sound::cachedBell(pitch);
    });
}

OnboardingSound::~OnboardingSound()
{
    *m_alive = false;
    cancelBells();
    for (const Clock::TimerId id : m_pending)
        m_clock.cancel(id);
}

void OnboardingSound::setEnabled(bool enabled)
{
    const bool changed = enabled != m_enabled;
    m_enabled = enabled;
    // Stored even when the value is unchanged, so that a state taken over from the interface
    // sounds becomes an explicit choice for later starts.
    m_settings.setValue(enabledKey, enabled);
    if (changed)
        emit enabledChanged();
    apply();
}

void OnboardingSound::page(int index, bool audible, bool pluck)
{
    m_audible = audible;
    apply();
    if (!audible)
        return;
    // Indexes beyond the seven notes are clamped, so step 9 plays the last one, 659.25.
    if (pluck && m_enabled)
        play(sound::cachedPluck(notes[std::clamp(index, 0, 6)]), pluckVolume, 0);
}

void OnboardingSound::stop()
{
    m_audible = false;
    cancelBells();
    ++m_airGeneration;
    m_started = false;
    // The output keeps the loop for its fade, also when this object goes
    // right after (the onboarding finished).
    if (m_air)
        m_voiceFactory.release(std::move(m_air), 0.8);
}

void OnboardingSound::apply()
{
    // apply() runs on each page, so m_started keeps one run from rendering the air twice; only
    // stop() clears it.
    if (playing() && !m_started) {
        m_started = true;
        startAir();
    }
    if (m_air)
        m_air->setVolume(playing() ? airVolume : 0, playing() ? 3.0 : 0.6);
    if (!playing())
        cancelBells();
    else if (!m_bells)
        scheduleBells(1800ms);
}

void OnboardingSound::startAir()
{
    const quint64 generation = ++m_airGeneration;
    auto* watcher = new QFutureWatcher<QByteArray>(this);
    connect(watcher, &QFutureWatcher<QByteArray>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        installAir(watcher->result(), generation);
    });
    watcher->setFuture(QtConcurrent::run(m_renderAir));
}

void OnboardingSound::installAir(const QByteArray& image, quint64 generation)
{
    // A loop rendered for an onboarding that has since been silenced would play on, unheard and endless.
    if (generation != m_airGeneration)
        return;
    auto voice = m_voiceFactory.create(image);
    if (!voice)
        return;
    voice->setLooping(true);
    // The loop starts silent and then fades in. If sound was switched off during the rendering it
    // stays at zero, ready for apply() to raise it.
    voice->setVolume(0);
    voice->play();
    m_air = std::move(voice);
    if (playing())
        m_air->setVolume(airVolume, 3.0);
}

void OnboardingSound::scheduleBells(std::chrono::milliseconds delay)
{
    m_bells = m_clock.schedule(delay, [this, alive = m_alive] {
        if (!*alive)
            return;
        // This timer has fired, so its id is dropped first; apply() takes an empty m_bells to mean
        // that no round is waiting.
        m_bells.reset();
        if (!playing())
            return;
        ringBells();
        scheduleBells(seconds(m_random.uniform(5, 12)));
    });
}

void OnboardingSound::cancelBells()
{
    if (m_bells)
        m_clock.cancel(*m_bells);
    m_bells.reset();
}

void OnboardingSound::ringBells()
{
    const float basePan = float(m_random.uniform(-0.6, 0.6));
    const int extra = m_random.integer(0, 2);
    for (int i = 0; i <= extra; ++i) {
        // Each bell draws its own gap and multiplies it by its position: the first has no delay,
        // the second 0.12 to 0.37 s, the third 0.24 to 0.74 s.
        const double gap = m_random.uniform(0.12, 0.37);
        const double pitch = bellPitches[m_random.integer(0, 4)];
        m_pending.push_back(m_clock.schedule(seconds(gap * i), [this, alive = m_alive, basePan, pitch] {
            if (!*alive || !playing())
                return;
            play(sound::cachedBell(pitch), bellVolume, basePan + m_random.uniform(-0.15, 0.15));
        }));
    }
}

void OnboardingSound::play(const QByteArray& image, double volume, double pan)
{
    auto voice = m_voiceFactory.create(image);
    if (!voice)
        return;
    voice->setVolume(volume);
    voice->setPan(std::clamp(pan, -1.0, 1.0));
    // Voices are owned here while they sound; finished ones are dropped when a new one is added.
    std::erase_if(m_voices, [](const auto& playing) { return !playing->playing(); });
    voice->play();
    m_voices.push_back(std::move(voice));
}

} // namespace olvarin::onboarding

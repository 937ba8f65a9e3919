/*
 * Computes plucks, bells and air as lists of doubles and hands each to wave(), which scales them
 * to a chosen peak and puts a WAV header in front. The noise comes from fixed wrapping integer
 * arithmetic instead of a random generator, so results repeat. The cached functions look a
 * frequency up in their own table and render it when it is not there yet; one mutex guards both
 * tables.
 */
#include "SoundRendering.h"

#include <QHash>
#include <QMutex>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace olvarin::onboarding::sound {

namespace {

constexpr double twoPi = 2 * std::numbers::pi;

void appendLE32(QByteArray& out, std::uint32_t value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void appendLE16(QByteArray& out, std::uint16_t value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

QByteArray cached(QHash<double, QByteArray>& cache, double key, QByteArray (*render)(double))
{
    static QMutex mutex;
    {
        QMutexLocker lock(&mutex);
        if (const auto found = cache.constFind(key); found != cache.constEnd())
            return *found;
    }
    // Rendered outside the lock so that other threads need not wait. Two threads may then render
    // the same key, and the second insert replaces equal bytes.
    QByteArray data = render(key);
    QMutexLocker lock(&mutex);
    return *cache.insert(key, std::move(data));
}

} // namespace

QByteArray wave(std::span<const double> samples, int rate, double peak)
{
    const auto count = static_cast<std::uint32_t>(samples.size());
    double largest = 1;
    if (!samples.empty()) {
        // The floor keeps silent input from dividing by zero; such samples stay 0.
        largest = 0.0001;
        for (const double sample : samples)
            largest = std::max(largest, std::abs(sample));
    }

    QByteArray out;
    out.reserve(44 + 2 * qsizetype(count));
    out.append("RIFF");
    appendLE32(out, 36 + 2 * count);
    out.append("WAVEfmt ");
    appendLE32(out, 16);
    appendLE16(out, 1);
    appendLE16(out, 1);
    appendLE32(out, std::uint32_t(rate));
    appendLE32(out, 2 * std::uint32_t(rate));
    appendLE16(out, 2);
    appendLE16(out, 16);
    out.append("data");
    appendLE32(out, 2 * count);
    // With a largest sample of 0.5 and a peak of 0.85, the sample 0.5 becomes 27851, its fraction
    // cut off.
    for (const double sample : samples)
        appendLE16(out, std::uint16_t(std::int16_t(sample / largest * peak * 32767)));
    return out;
}

QByteArray pluck(double frequency)
{
    // The ring holds one period in whole samples: 440 Hz gives 100. The frequency must be positive
    // and low enough to give at least one sample, since the length is a divisor below.
    const auto length = static_cast<std::size_t>(std::lround(44100 / frequency));
    std::vector<double> delay(length);
    for (std::size_t m = 0; m < length; ++m) {
        const std::uint32_t x = 1013904223u + 93762557u * std::uint32_t(m);
        delay[m] = (0.5 + 0.5 * std::sin(std::numbers::pi * double(m) / double(length))) *
                   (x / 4294967295.0 * 2 - 1);
    }

    std::vector<double> samples(114660);
    double y = 0;
    std::size_t p = 0;
    for (double& sample : samples) {
        const std::size_t q = (p + 1) % length;
        const double a = delay[p];
        // Averaging neighbours damps high tones faster than low ones, and a factor just under one
        // half makes the whole string die away.
        delay[p] = (delay[q] + a) * 0.498;
        y = y + (a - y) * 0.3;
        sample = y;
        p = q;
    }
    return wave(samples, 44100, 0.85);
}

QByteArray bell(double pitch)
{
    struct Partial {
        double ratio;
        double amplitude;
    };
    static constexpr Partial partials[] = {{1.0, 1.0}, {2.32, 0.45}, {4.25, 0.22}, {6.63, 0.1}};

    std::vector<double> samples(154350, 0.0);
    for (const Partial& partial : partials) {
        // Higher partials fade sooner: the time constant is about 0.70 s at ratio 1 and 0.27 s at
        // 6.63.
        const double tau = 3.2 / std::sqrt(partial.ratio) / 4.6;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const double t = double(i) / 44100;
            samples[i] += std::sin(twoPi * pitch * partial.ratio * t) * std::min(t / 0.004, 1.0) *
                          partial.amplitude * std::exp(-t / tau);
        }
    }
    return wave(samples, 44100, 0.8);
}

QByteArray airLoop()
{
    constexpr std::size_t rendered = 374850;
    constexpr std::size_t loopLength = 352800;
    constexpr std::size_t fade = 22050;

    std::vector<double> raw(rendered);
    std::uint32_t x = 625341585u;
    double smoothed = 0;
    double y = 0;
    for (std::size_t i = 0; i < rendered; ++i) {
        x = x * 1664525u + 1013904223u;
        const double noise = x / 4294967295.0 * 2 - 1;
        smoothed = (noise * 0.02 + smoothed) / 1.02;
        // The cutoff swings between 240 and 600 Hz once in 16 s, the loop's length, so it too
        // meets itself at the seam.
        const double cutoff = 420 + 180 * std::sin(twoPi * (double(i) / 22050) * 0.0625);
        const double k = std::exp(-twoPi * cutoff / 22050);
        y = y + (1 - k) * (smoothed - y);
        raw[i] = y;
    }

    std::vector<double> loop(raw.begin(), raw.begin() + loopLength);
    // The second rendered past the loop's end is blended into its start. At i = 0 the weight is 0,
    // so loop[0] is raw[352800], the direct successor of the loop's last sample.
    for (std::size_t i = 0; i < fade; ++i) {
        const double weight = double(i) / 22050;
        loop[i] = (1 - weight) * raw[loopLength + i] + weight * loop[i];
    }
    return wave(loop, 22050, 0.5);
}

QByteArray cachedPluck(double frequency)
{
    static QHash<double, QByteArray> cache;
    return cached(cache, frequency, pluck);
}

QByteArray cachedBell(double pitch)
{
    static QHash<double, QByteArray> cache;
    return cached(cache, pitch, bell);
}

} // namespace olvarin::onboarding::sound

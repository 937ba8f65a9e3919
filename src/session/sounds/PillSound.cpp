/*
 * Synthesises the open and close chimes and plays them through ClipPlayer objects. notes() picks
 * the note table, wave() mixes it into a WAV file in memory, make() turns that into a player at a
 * fixed volume, and m_players keeps one player per chime. prepare() fills the map ahead of time,
 * but play() builds a missing player on the spot, so calling prepare() first is optional.
 */
#include "PillSound.h"

#include "core/SettingValues.h"
#include "core/Settings.h"
#include "platform/desktopsettings/InterfaceSounds.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace olvarin {

namespace {

constexpr double attackSeconds = 0.0015;
constexpr double toneDecay = 0.075;
constexpr double overtoneRatio = 3.93;
constexpr double overtoneAmplitude = 0.3;
constexpr double overtoneDecay = 0.012;
constexpr double clickSeconds = 0.002;
constexpr double clickAmplitude = 0.18;
constexpr quint32 noiseSeed = 0x9E3779B9u;
constexpr double noiseSmoothing = 0.25;
constexpr double peakFraction = 0.85;
constexpr double fullScale = 32767;
constexpr double smallestPeak = 0.0001;

void appendLittleEndian32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void appendLittleEndian16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

} // namespace

PillSound::PillSound(Settings& settings, const InterfaceSounds& interfaceSounds, ClipPlayerFactory& players)
    : m_settings(settings), m_interfaceSounds(interfaceSounds), m_factory(players)
{
}

const std::vector<PillSound::Note>& PillSound::notes(Chime chime)
{
    // The second note enters at 0.055 s while the first still rings: with toneDecay 0.075 the
    // first tone has fallen to exp(-0.055 / 0.075), about 0.48.
    static const std::vector<Note> open{{783.99, 0, 0.75}, {1174.66, 0.055, 1.0}};
    static const std::vector<Note> close{{1174.66, 0, 0.8}, {783.99, 0.055, 0.9}};
    return chime == Chime::open ? open : close;
}

QByteArray PillSound::wave(const std::vector<Note>& notes)
{
    std::vector<double> samples(sampleCount, 0.0);
    // The noise state carries on from note to note, so their clicks differ, yet the fixed seed
    // gives the same file on each call.
    quint32 noise = noiseSeed;
    for (const Note& note : notes) {
        // 0.055 * 44100 = 2425.5 truncates to sample 2425, which leaves 14112 - 2425 = 11687
        // samples; the loop bound keeps start + j inside the buffer.
        const int start = int(note.start * sampleRate);
        double smoothed = 0;
        for (int j = 0; j < sampleCount - start; ++j) {
            const double t = double(j) / sampleRate;
            // Rising from 0 over 1.5 ms, about 66 samples, avoids a jump where the note starts.
            const double envelope = std::min(t / attackSeconds, 1.0) * note.level;
            const double tone =
                std::sin(2 * std::numbers::pi * note.frequency * t) * std::exp(-t / toneDecay);
            const double overtone = overtoneAmplitude *
                                    std::sin(2 * std::numbers::pi * note.frequency * overtoneRatio * t) *
                                    std::exp(-t / overtoneDecay);
            noise = noise * 1664525u + 1013904223u;
            const double uniform = (double(noise) / 4294967295.0) * 2 - 1;
            smoothed += (uniform - smoothed) * noiseSmoothing;
            const double click = t < clickSeconds ? (1 - t / clickSeconds) * smoothed * clickAmplitude : 0.0;
            samples[size_t(start + j)] += (click + overtone + tone) * envelope;
        }
    }
    // Starting above zero keeps the later division defined when the samples are silent.
    double peak = smallestPeak;
    for (const double sample : samples)
        peak = std::max(peak, std::fabs(sample));

    const quint32 dataBytes = sampleCount * 2;
    QByteArray wav;
    wav.reserve(44 + int(dataBytes));
    wav += "RIFF";
    // The RIFF size leaves out the first 8 bytes: 36 + 28224 = 28260 for a file of 28268 bytes.
    appendLittleEndian32(wav, 36 + dataBytes);
    wav += "WAVEfmt ";
    appendLittleEndian32(wav, 16);
    appendLittleEndian16(wav, 1);
    appendLittleEndian16(wav, 1);
    appendLittleEndian32(wav, sampleRate);
    appendLittleEndian32(wav, sampleRate * 2);
    appendLittleEndian16(wav, 2);
    appendLittleEndian16(wav, 16);
    wav += "data";
    appendLittleEndian32(wav, dataBytes);
    // The loudest sample lands on 0.85 * 32767, truncated to 27851, so overlapping notes cannot
    // overflow 16 bits.
    for (const double sample : samples)
        appendLittleEndian16(wav, quint16(qint16(std::trunc(sample / peak * peakFraction * fullScale))));
    return wav;
}

std::unique_ptr<ClipPlayer> PillSound::make(Chime chime)
{
    auto player = m_factory.create(wave(notes(chime)));
    if (player)
        player->setVolume(playerVolume);
    return player;
}

void PillSound::prepare()
{
    for (const Chime chime : {Chime::open, Chime::close}) {
        if (m_players.contains(chime))
            continue;
        // A chime whose player cannot be made stays out of the map, so a later prepare() or play()
        // tries again.
        if (auto player = make(chime))
            m_players[chime] = std::move(player);
        else
            m_players.erase(chime);
    }
}

void PillSound::play(Chime chime)
{
    if (!settingValues::pillSounds(m_settings))
        return;
    if (m_interfaceSounds.enabled() == false)
        return;
    auto found = m_players.find(chime);
    if (found == m_players.end()) {
        auto player = make(chime);
        if (!player)
            return;
        found = m_players.emplace(chime, std::move(player)).first;
    }
    found->second->playFromStart();
}

} // namespace olvarin

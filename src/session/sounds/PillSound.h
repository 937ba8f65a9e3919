#pragma once

#include "platform/audio/ClipPlayer.h"

#include <QByteArray>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace olvarin {

class InterfaceSounds;
class Settings;

// The two chimes of the dictation panel, synthesised once per process into
// in-memory WAV files: a rising two-note chime when a dictation opens and a
// falling one when it closes.
class PillSound {
public:
    enum class Chime { open, close };

    struct Note {
        double frequency;
        double start;
        double level;
    };

    static constexpr int sampleRate = 44100;
    static constexpr int sampleCount = 14112;
    static constexpr double playerVolume = 0.32;

    PillSound(Settings& settings, const InterfaceSounds& interfaceSounds, ClipPlayerFactory& players);

    // Builds both players ahead of time, so the first chime starts at once.
    void prepare();
    // Plays now unless "pillSounds" or the desktop's interface sounds are a
    // Boolean false. Never reports anything.
    void play(Chime chime);

    static const std::vector<Note>& notes(Chime chime);
    // The 16-bit mono WAV file of the notes.
    static QByteArray wave(const std::vector<Note>& notes);

private:
    std::unique_ptr<ClipPlayer> make(Chime chime);

    Settings& m_settings;
    const InterfaceSounds& m_interfaceSounds;
    ClipPlayerFactory& m_factory;
    std::map<Chime, std::unique_ptr<ClipPlayer>> m_players;
};

} // namespace olvarin

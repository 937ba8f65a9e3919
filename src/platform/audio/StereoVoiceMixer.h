#pragma once

#include <QByteArray>
#include <span>

namespace olvarin {

// Turns 16-bit mono samples into interleaved 16-bit stereo frames with a
// balance pan (left min(1, 1 − pan), right min(1, 1 + pan)) and a volume that
// moves in a straight line, one step per frame, towards its target.
class StereoVoiceMixer {
public:
    StereoVoiceMixer(QByteArray monoSamples, int sampleRate);

    void setVolume(double volume, double fadeSeconds);
    void setPan(double pan);
    void setLooping(bool looping) { m_looping = looping; }
    void rewind() { m_position = 0; }

    // Fills up to out.size() / 2 frames; returns how many; 0 once a sound that does not loop has ended.
    qsizetype mix(std::span<qint16> out);
    bool finished() const { return !m_looping && m_position >= frameCount(); }
    double volume() const { return m_volume; }

private:
    qsizetype frameCount() const { return m_mono.size() / 2; }

    QByteArray m_mono;
    int m_rate;
    qsizetype m_position = 0;
    bool m_looping = false;
    double m_volume = 1;
    double m_target = 1;
    double m_step = 0;
    double m_pan = 0;
};

} // namespace olvarin

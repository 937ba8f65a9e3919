/*
 * Setters change the state that the next mix() reads; mix() advances position and fade frame by
 * frame, so a fade carries over from one block to the next.
 */
#include "StereoVoiceMixer.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace olvarin {

StereoVoiceMixer::StereoVoiceMixer(QByteArray monoSamples, int sampleRate)
    : m_mono(std::move(monoSamples)), m_rate(sampleRate)
{
}

void StereoVoiceMixer::setVolume(double volume, double fadeSeconds)
{
    m_target = std::clamp(volume, 0.0, 1.0);
    const double frames = fadeSeconds * m_rate;
    // Written as a negation so that NaN lands here too, along with negative fades and those under
    // one frame.
    if (!(frames >= 1)) {
        m_volume = m_target;
        m_step = 0;
        return;
    }
    // From 1 to 0 over 0.5 s at 48000 Hz is 24000 frames, a step of -1/24000. A new fade starts
    // from the volume reached so far.
    m_step = (m_target - m_volume) / frames;
}

void StereoVoiceMixer::setPan(double pan)
{
    m_pan = std::isfinite(pan) ? std::clamp(pan, -1.0, 1.0) : 0.0;
}

qsizetype StereoVoiceMixer::mix(std::span<qint16> out)
{
    const qsizetype total = frameCount();
    // Without this an empty looping sound would rewind and read past its end.
    if (total == 0)
        return 0;
    const double left = std::min(1.0, 1 - m_pan);
    const double right = std::min(1.0, 1 + m_pan);
    const auto* mono = reinterpret_cast<const uchar*>(m_mono.constData());
    qsizetype written = 0;
    const qsizetype capacity = qsizetype(out.size() / 2);
    while (written < capacity) {
        if (m_position >= total) {
            if (!m_looping)
                break;
            m_position = 0;
        }
        if (m_step != 0) {
            m_volume += m_step;
            if ((m_step > 0 && m_volume >= m_target) || (m_step < 0 && m_volume <= m_target)) {
                m_volume = m_target;
                m_step = 0;
            }
        }
        const double sample = qFromLittleEndian<qint16>(mono + 2 * m_position) * m_volume;
        out[2 * written] = qint16(sample * left);
        out[2 * written + 1] = qint16(sample * right);
        ++m_position;
        ++written;
    }
    return written;
}

} // namespace olvarin

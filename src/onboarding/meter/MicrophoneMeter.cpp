/*
 * Turns the default input's samples into levels for the view. The tap's callback cuts them into
 * blocks on the sound server's thread and queues each level to this object's thread, where it is
 * stored and announced. Opening and closing a tap both change m_tapGeneration, so a queued level
 * can be matched to its tap.
 */
#include "MicrophoneMeter.h"

#include "SpeechDetector.h"

namespace olvarin::onboarding {

// Incomplete blocks wait for the next call: with a size of 2048 and 1500 pending, 3000 new samples
// give two levels and leave 404.
std::vector<double> LevelBlocks::add(const float* samples, std::size_t count)
{
    std::vector<double> levels;
    while (count > 0) {
        const std::size_t taken = std::min(count, m_blockSize - m_pending.size());
        m_pending.insert(m_pending.end(), samples, samples + taken);
        samples += taken;
        count -= taken;
        if (m_pending.size() == m_blockSize) {
            levels.push_back(meterLevel(m_pending));
            m_pending.clear();
        }
    }
    return levels;
}

MicrophoneMeter::MicrophoneMeter(AudioInputs& inputs, QObject* parent) : QObject(parent), m_inputs(inputs)
{
    m_poll.setInterval(1000);
    connect(&m_poll, &QTimer::timeout, this, &MicrophoneMeter::pollDevice);
}

MicrophoneMeter::~MicrophoneMeter()
{
    closeTap();
}

void MicrophoneMeter::start()
{
    if (m_running)
        return;
    m_running = true;
    setDeviceName(m_inputs.defaultName());
    run();
    m_devicesWatch = connect(&m_inputs, &AudioInputs::devicesChanged, this, &MicrophoneMeter::restart);
    m_poll.start();
}

void MicrophoneMeter::stop()
{
    if (!m_running)
        return;
    m_running = false;
    m_poll.stop();
    disconnect(m_devicesWatch);
    closeTap();
    setLevel(0);
}

void MicrophoneMeter::run()
{
    // Without an input there is nothing to listen to: the meter stays flat until one appears.
    const quint64 generation = ++m_tapGeneration;
    // Each tap gets its own blocks, so samples of two devices never share one.
    auto blocks = std::make_shared<LevelBlocks>(framesPerLevel);
    // Called on the sound server's thread; the levels go to the main thread.
    m_tap = m_inputs.tap([this, blocks, generation](std::span<const float> samples) {
        for (const double level : blocks->add(samples.data(), samples.size())) {
            QMetaObject::invokeMethod(
                this,
                [this, generation, level] {
                    // Checked on delivery, not when queued: a level tagged 3 is dropped once
                    // closeTap() has moved the count to 4.
                    if (m_running && generation == m_tapGeneration)
                        setLevel(level);
                },
                Qt::QueuedConnection);
        }
    });
}

void MicrophoneMeter::closeTap()
{
    ++m_tapGeneration;
    m_tap.reset();
}

void MicrophoneMeter::restart()
{
    if (!m_running)
        return;
    setDeviceName(m_inputs.defaultName());
    closeTap();
    run();
}

void MicrophoneMeter::pollDevice()
{
    // A new default restarts the tap through devicesChanged.
    m_inputs.refresh();
    setDeviceName(m_inputs.defaultName());
}

// Equal values are announced too, unlike in setDeviceName(), so a listener that counts levels
// misses none.
void MicrophoneMeter::setLevel(double level)
{
    m_level = level;
    emit levelChanged();
}

void MicrophoneMeter::setDeviceName(const QString& name)
{
    if (name == m_deviceName)
        return;
    m_deviceName = name;
    emit deviceNameChanged();
}

} // namespace olvarin::onboarding

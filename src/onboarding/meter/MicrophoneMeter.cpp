#include "MicrophoneMeter.h"

#include "SpeechDetector.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QMediaDevices>

namespace olvarin::onboarding {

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

namespace {

QString defaultInputName()
{
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    return device.isNull() ? QString() : device.description();
}

} // namespace

MicrophoneMeter::MicrophoneMeter(QObject* parent) : QObject(parent)
{
    m_poll.setInterval(1000);
    connect(&m_poll, &QTimer::timeout, this, &MicrophoneMeter::pollDevice);
}

MicrophoneMeter::~MicrophoneMeter() = default;

void MicrophoneMeter::start()
{
    if (m_running)
        return;
    m_running = true;
    setDeviceName(defaultInputName());
    run();
    m_devices = new QMediaDevices(this);
    connect(m_devices, &QMediaDevices::audioInputsChanged, this, &MicrophoneMeter::restart);
    m_poll.start();
}

void MicrophoneMeter::stop()
{
    if (!m_running)
        return;
    m_running = false;
    m_poll.stop();
    delete m_devices;
    m_devices = nullptr;
    m_source.reset();
    m_input = nullptr;
    m_blocks.clear();
    setLevel(0);
}

void MicrophoneMeter::run()
{
    // Without an input device there is nothing to listen to: the meter stays flat until one appears.
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull())
        return;
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Float);
    m_source = std::make_unique<QAudioSource>(device, format);
    m_input = m_source->start();
    if (!m_input) {
        m_source.reset();
        return;
    }
    connect(m_input, &QIODevice::readyRead, this, &MicrophoneMeter::readAvailable);
}

void MicrophoneMeter::restart()
{
    if (!m_running)
        return;
    m_source.reset();
    m_input = nullptr;
    m_blocks.clear();
    run();
}

void MicrophoneMeter::pollDevice()
{
    const QString before = m_deviceName;
    setDeviceName(defaultInputName());
    if (m_deviceName != before)
        restart();
}

void MicrophoneMeter::readAvailable()
{
    if (!m_input)
        return;
    const QByteArray bytes = m_input->readAll();
    const auto levels = m_blocks.add(reinterpret_cast<const float*>(bytes.constData()),
                                     std::size_t(bytes.size()) / sizeof(float));
    for (const double level : levels)
        setLevel(level);
}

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

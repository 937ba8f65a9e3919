#pragma once

#include "onboarding/flow/StepOutputs.h"

#include "platform/audioinputs/AudioInputs.h"

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <vector>

namespace olvarin::onboarding {

// Cuts a stream of float samples into blocks of a fixed size and gives the level of each full block.
class LevelBlocks {
public:
    explicit LevelBlocks(std::size_t blockSize) : m_blockSize(blockSize) { m_pending.reserve(blockSize); }
    // The levels of the blocks these samples complete, oldest first.
    std::vector<double> add(const float* samples, std::size_t count);
    void clear() { m_pending.clear(); }

private:
    std::size_t m_blockSize;
    std::vector<float> m_pending;
};

// The onboarding's own live input level (0 to 1) and the name of the input it
// listens to. It follows device changes by itself (the sound server's events,
// and a look at the default input every second); without an input it
// publishes nothing and says nothing.
class MicrophoneMeter : public QObject, public StepMeter {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The onboarding page owns its meter.")
    Q_PROPERTY(double level READ level NOTIFY levelChanged)
    Q_PROPERTY(QString deviceName READ deviceName NOTIFY deviceNameChanged)
public:
    static constexpr std::size_t framesPerLevel = 2048;

    explicit MicrophoneMeter(AudioInputs& inputs, QObject* parent = nullptr);
    ~MicrophoneMeter() override;

    double level() const { return m_level; }
    QString deviceName() const { return m_deviceName; }

    void start() override;
    void stop() override;

signals:
    void levelChanged();
    void deviceNameChanged();

private:
    void run();
    void restart();
    void closeTap();
    void pollDevice();
    void setLevel(double level);
    void setDeviceName(const QString& name);

    AudioInputs& m_inputs;
    bool m_running = false;
    double m_level = 0;
    QString m_deviceName;
    QTimer m_poll;
    QMetaObject::Connection m_devicesWatch;
    // Counts the taps opened: a level still on its way from a closed one is dropped.
    quint64 m_tapGeneration = 0;
    std::unique_ptr<InputTap> m_tap;
};

} // namespace olvarin::onboarding

#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <span>

namespace olvarin {

// An open stream from the default input. Destroying it closes the stream;
// once the destructor has returned its callback is never called again.
class InputTap {
public:
    virtual ~InputTap() = default;
};

// The desktop's audio inputs as the sound server reports them, followed as
// devices come and go and as the default changes. Whether any input exists
// is what the microphone permission means here.
class AudioInputs : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool available READ available NOTIFY availableChanged)
    Q_PROPERTY(QString defaultName READ defaultName NOTIFY defaultNameChanged)
public:
    // What a tap delivers: mono samples at this rate, between -1 and 1.
    static constexpr int tapSampleRate = 48000;
    using Samples = std::function<void(std::span<const float>)>;

    struct State {
        bool available = false;
        // Which input is the default, and its name as the user knows it;
        // both empty when there is none.
        QString defaultId;
        QString defaultName;
        bool operator==(const State&) const = default;
    };

    using QObject::QObject;

    bool available() const { return m_state.available; }
    QString defaultName() const { return m_state.defaultName; }

    // Reads what the sound server last said again, looking for a server
    // that went away; it never waits for the server.
    virtual void refresh() {}
    // Listens to the default input. The samples arrive on a thread of the
    // implementation's own, in blocks of any size. Nothing when there is no
    // input to listen to.
    virtual std::unique_ptr<InputTap> tap(Samples samples) = 0;

signals:
    void availableChanged();
    void defaultNameChanged();
    // An input came or went, or another one became the default.
    void devicesChanged();

protected:
    void update(const State& state);

private:
    State m_state;
};

} // namespace olvarin

#pragma once

#include <QObject>

namespace olvarin {

// Whether the desktop has any audio input to record from; this is what the
// microphone permission means here. Followed as devices come and go.
class AudioInputs : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool available READ available NOTIFY availableChanged)
public:
    using QObject::QObject;

    bool available() const { return m_available; }

signals:
    void availableChanged();

protected:
    void update(bool available);

private:
    bool m_available = false;
};

} // namespace olvarin

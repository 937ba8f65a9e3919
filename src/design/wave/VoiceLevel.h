#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace olvarin::design {

// The live input level, 0 to 1, that the recording writes while it listens
// and every voice wave follows. Waves read it on each frame; the change
// signal is there for anything else that binds to it.
class VoiceLevel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double target READ target WRITE setTarget NOTIFY targetChanged)
public:
    using QObject::QObject;

    double target() const { return m_target; }
    void setTarget(double target);

signals:
    void targetChanged();

private:
    double m_target = 0;
};

} // namespace olvarin::design

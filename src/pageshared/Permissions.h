#pragma once

#include "platform/accessibility/AccessibilityPermission.h"
#include "platform/audioinputs/AudioInputs.h"

#include <QObject>

namespace olvarin::pages {

// The two permissions the pages show. Microphone: an audio input exists,
// followed as devices come and go (never "not determined"). Accessibility:
// desktop accessibility is on. refresh() reads both again without blocking;
// a page calls it when it is made (the permissions step every second), and
// it runs whenever the application becomes active.
class Permissions : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool microphone READ microphone NOTIFY microphoneChanged)
    Q_PROPERTY(bool accessibility READ accessibility NOTIFY accessibilityChanged)
public:
    Permissions(AudioInputs& inputs, AccessibilityPermission& accessibility, QObject* parent = nullptr);

    bool microphone() const { return m_inputs.available(); }
    bool accessibility() const { return m_accessibility.enabled(); }

    Q_INVOKABLE void refresh();

signals:
    void microphoneChanged();
    void accessibilityChanged();

private:
    AudioInputs& m_inputs;
    AccessibilityPermission& m_accessibility;
};

} // namespace olvarin::pages

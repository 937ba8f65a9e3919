/*
 * Passes on microphone and accessibility changes as its own signals, and refreshes both sources
 * whenever the application becomes active.
 */
#include "Permissions.h"

#include <QGuiApplication>

namespace olvarin::pages {

Permissions::Permissions(AudioInputs& inputs, AccessibilityPermission& accessibility, QObject* parent)
    : QObject(parent), m_inputs(inputs), m_accessibility(accessibility)
{
    connect(&m_inputs, &AudioInputs::availableChanged, this, &Permissions::microphoneChanged);
    connect(&m_accessibility, &AccessibilityPermission::enabledChanged, this,
            &Permissions::accessibilityChanged);
    // The cast gives null without a GUI application, and then only direct calls refresh.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) {
                    // Access may have changed while another application was in front.
                    if (state == Qt::ApplicationActive)
                        refresh();
                });
    }
}

void Permissions::refresh()
{
    m_inputs.refresh();
    m_accessibility.refresh();
}

} // namespace olvarin::pages

#pragma once

#include <QObject>

namespace olvarin::platform {

// Tells when the user switches to another workspace (virtual desktop), so
// that a floating window meant to stay in view can be brought to the front
// there. Main thread only.
class WorkspaceSwitches : public QObject {
    Q_OBJECT
public:
    ~WorkspaceSwitches() override = default;

signals:
    // Another workspace became the current one.
    void activeWorkspaceChanged();

protected:
    explicit WorkspaceSwitches(QObject* parent = nullptr) : QObject(parent) {}
};

} // namespace olvarin::platform

#pragma once

#include <QObject>

namespace olvarin::platform {

// Whether a compositing manager draws the screen, so that transparent parts
// of a window show what lies below; without one they are drawn black. Main
// thread only.
class Compositing : public QObject {
    Q_OBJECT
public:
    ~Compositing() override = default;
    virtual bool isActive() const = 0;

signals:
    // A compositing manager started or stopped.
    void activeChanged();

protected:
    explicit Compositing(QObject* parent = nullptr) : QObject(parent) {}
};

} // namespace olvarin::platform

#pragma once

#include <QObject>

namespace olvarin {

// Whether desktop accessibility is on, which is what lets this application
// read and paste into other applications' fields. The answer is kept here and
// renewed without blocking: refresh() asks again and enabledChanged follows
// when the answer differs.
class AccessibilityStatus : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)
public:
    using QObject::QObject;

    bool enabled() const { return m_enabled; }
    virtual void refresh() = 0;

signals:
    void enabledChanged();

protected:
    void update(bool enabled);

private:
    bool m_enabled = false;
};

} // namespace olvarin

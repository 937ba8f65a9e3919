#pragma once

#include <QObject>

namespace olvarin::panel {

// Whether the panel is in the first moments of an arrival, while the pill
// holds its voice wave still.
class PillPresence : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool arriving READ arriving NOTIFY arrivingChanged)
public:
    using QObject::QObject;

    bool arriving() const { return m_arriving; }
    void setArriving(bool arriving)
    {
        if (m_arriving == arriving)
            return;
        m_arriving = arriving;
        emit arrivingChanged();
    }

signals:
    void arrivingChanged();

private:
    bool m_arriving = false;
};

} // namespace olvarin::panel

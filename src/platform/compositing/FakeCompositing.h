/*
 * Simulates a compositing manager switched by hand: setActive() stores the new value before it
 * emits activeChanged, and stays silent when nothing changes.
 */
#pragma once

#include "Compositing.h"

namespace olvarin::platform {

class FakeCompositing final : public Compositing {
    Q_OBJECT
public:
    explicit FakeCompositing(bool active = true) : m_active(active) {}
    bool isActive() const override { return m_active; }
    void setActive(bool active)
    {
        if (active == m_active)
            return;
        m_active = active;
        emit activeChanged();
    }

private:
    bool m_active;
};

} // namespace olvarin::platform

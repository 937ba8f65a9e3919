#pragma once

#include "AccessibilityPermission.h"

namespace olvarin {

// A permission the test switches; allow() turns it on unless the test made
// it refuse. Counts the refreshes asked for.
class FakeAccessibilityPermission final : public AccessibilityPermission {
    Q_OBJECT
public:
    using AccessibilityPermission::AccessibilityPermission;

    bool enabled() const override { return m_enabled; }
    QString problem() const override { return m_problem; }
    void refresh() override { ++m_refreshes; }
    void allow() override;

    void setEnabled(bool enabled);
    // What allow() reports instead of switching on (empty: it works).
    void refuseWith(const QString& problem) { m_refusal = problem; }
    int allowCalls() const { return m_allowCalls; }
    int refreshes() const { return m_refreshes; }

private:
    bool m_enabled = false;
    QString m_problem;
    QString m_refusal;
    int m_allowCalls = 0;
    int m_refreshes = 0;
};

} // namespace olvarin

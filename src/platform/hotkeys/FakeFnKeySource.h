#pragma once

#include "FnKeySource.h"

namespace olvarin::platform {

// An in-memory keyboard filter for tests: the permission and the creation
// can be refused, and events are injected.
class FakeFnKeySource final : public FnKeySource {
    Q_OBJECT
public:
    using FnKeySource::FnKeySource;

    bool permissionGranted() const override { return m_permission; }
    bool create(Filter filter) override;
    bool exists() const override { return m_exists; }
    bool isValid() const override { return m_exists && m_valid; }
    void setEnabled(bool enabled) override { m_enabled = enabled; }
    void invalidate() override;

    // Test controls.
    void setPermission(bool granted) { m_permission = granted; }
    void setCreationFails(bool fails) { m_creationFails = fails; }
    // The connection to the system died.
    void breakFilter() { m_valid = false; }
    bool enabled() const { return m_enabled; }
    int creations() const { return m_creations; }
    // Runs the filter; true when the event passes on. Events pass untouched
    // while the filter is absent or disabled.
    bool send(const KeyEvent& event);

private:
    bool m_permission = true;
    bool m_creationFails = false;
    bool m_exists = false;
    bool m_valid = false;
    bool m_enabled = false;
    int m_creations = 0;
    Filter m_filter;
};

} // namespace olvarin::platform

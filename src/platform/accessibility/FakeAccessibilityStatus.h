#pragma once

#include "AccessibilityStatus.h"

namespace olvarin {

// Desktop accessibility switched by hand; counts the refreshes asked for.
class FakeAccessibilityStatus final : public AccessibilityStatus {
    Q_OBJECT
public:
    using AccessibilityStatus::AccessibilityStatus;

    void refresh() override { ++refreshes; }
    void set(bool enabled) { update(enabled); }

    int refreshes = 0;
};

} // namespace olvarin

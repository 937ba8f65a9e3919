#pragma once

#include "session/SessionServices.h"
#include "system/delivery/TextDestination.h"

namespace olvarin {

// Text delivery as the session controller uses it: the focused field of the
// frontmost other window, captured and pasted into over the desktop's
// accessibility service.
class DesktopTextTargets final : public TextTargets {
public:
    explicit DesktopTextTargets(DeliveryPlatform platform) : m_platform(platform) {}

    QCoro::Task<std::shared_ptr<CapturedField>> captureFocusedField() override;
    bool accessibilityTrusted() const override { return m_platform.accessibility.isTrusted(); }

private:
    DeliveryPlatform m_platform;
};

} // namespace olvarin

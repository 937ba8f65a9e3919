#pragma once

#include "SystemPrefs.h"

namespace olvarin {

// Desktop settings set by hand, for tests and passive instances.
class FakeSystemPrefs final : public SystemPrefs {
    Q_OBJECT
public:
    using SystemPrefs::SystemPrefs;

    void setDark(bool dark) { updateDark(dark); }
    void setReduceMotion(bool reduce) { updateReduceMotion(reduce); }
    void setIncreaseContrast(bool increase) { updateIncreaseContrast(increase); }
    void setLegacyScrollBars(bool legacy) { updateLegacyScrollBars(legacy); }
};

} // namespace olvarin

#pragma once

namespace olvarin::onboarding {

// What the flow starts and stops as the step changes.
class StepMeter {
public:
    virtual ~StepMeter() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
};

class StepSound {
public:
    virtual ~StepSound() = default;
    virtual void page(int index, bool audible, bool pluck) = 0;
    virtual void stop() = 0;
};

} // namespace olvarin::onboarding

#pragma once

#include <optional>

namespace olvarin {

// The desktop's switch for user-interface sound effects.
class InterfaceSounds {
public:
    virtual ~InterfaceSounds() = default;
    // nullopt when the desktop has no such switch.
    virtual std::optional<bool> enabled() const = 0;
};

// GNOME's "event-sounds" setting, when its schema is installed.
class GnomeInterfaceSounds final : public InterfaceSounds {
public:
    std::optional<bool> enabled() const override;
};

class FakeInterfaceSounds final : public InterfaceSounds {
public:
    std::optional<bool> enabled() const override { return value; }
    std::optional<bool> value;
};

} // namespace olvarin

#pragma once

#include <QString>
#include <optional>

namespace olvarin {

// Access to the system's Fn-key action: the live value and the user's
// stored preference (values 0 to 3; 0 makes the key do nothing), and the
// journal file of the lease. Every operation may throw EngineError.
class FnActionStorage {
public:
    virtual ~FnActionStorage() = default;

    virtual int liveValue() = 0;
    virtual void setLiveValue(int value) = 0;
    virtual std::optional<int> readPreference() = 0;
    // Writes the preference (nothing removes it) and checks it reads back.
    virtual void writePreference(std::optional<int> value) = 0;
    // Deletes the journal when it exists.
    virtual void clearBackup() = 0;
    virtual QString journalPath() const = 0;
};

} // namespace olvarin

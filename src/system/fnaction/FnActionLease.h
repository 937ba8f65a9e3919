#pragma once

#include "FnActionStorage.h"

namespace olvarin {

// Holds the Fn action at 0 (do nothing) and gives the user's values back,
// through a journal that outlives a crash.
class FnActionLease {
public:
    explicit FnActionLease(FnActionStorage& storage) : m_storage(storage) {}

    // Puts back any earlier lease, then records the user's values and sets
    // both to 0. Throws EngineError.
    void acquire();
    // Gives the journal's values back unless the user has changed the
    // setting since, and deletes the journal. Throws EngineError.
    void restore();

private:
    void writeJournal(const struct FnActionBackup& backup);
    FnActionStorage& m_storage;
};

} // namespace olvarin

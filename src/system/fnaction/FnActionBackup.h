#pragma once

#include <QByteArray>
#include <optional>

namespace olvarin {

// The journal of a lease: the user's values from before it.
struct FnActionBackup {
    // The stored preference; absent when there was none.
    std::optional<int> preference;
    // The live value.
    int effective = 0;

    bool operator==(const FnActionBackup&) const = default;

    QByteArray toJson() const;
    // Throws JsonFormatError when the bytes are not a journal.
    static FnActionBackup fromJson(const QByteArray& bytes);
};

} // namespace olvarin

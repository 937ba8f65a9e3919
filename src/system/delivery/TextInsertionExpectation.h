#pragma once

#include "platform/accessibility/Accessibility.h"

#include <QString>
#include <optional>

namespace olvarin {

// What a field must hold once a paste replaced its selection: the value at
// capture and the value expected afterwards.
struct TextInsertionExpectation {
    QString before;
    QString expected;

    // nullopt unless before and the selection are known and the selection
    // lies within before.
    static std::optional<TextInsertionExpectation> make(const std::optional<QString>& before,
                                                        const std::optional<TextRange>& selection,
                                                        const QString& text);
};

} // namespace olvarin

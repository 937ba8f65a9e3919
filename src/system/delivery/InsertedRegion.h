#pragma once

#include "platform/accessibility/Accessibility.h"

#include <QString>
#include <optional>

namespace olvarin {

// Whether range is a real range inside before: a known location, nothing
// negative, and not past the end (in UTF-16 units).
bool isRangeWithin(const QString& before, const TextRange& range);

// The captured field's text before and after its selected range. After an
// insertion, whatever lies between them is what became of the inserted text.
struct InsertedRegion {
    QString prefix;
    QString suffix;

    // nullopt unless both are present and the range lies within before.
    static std::optional<InsertedRegion> make(const std::optional<QString>& before,
                                              const std::optional<TextRange>& selection);

    // The part of value between prefix and suffix. A field may add or drop a
    // final line break of its own, so when that fails and the suffix ends in
    // line breaks, both sides are compared without their trailing ones.
    std::optional<QString> text(const QString& value) const;

    bool operator==(const InsertedRegion&) const = default;
};

} // namespace olvarin

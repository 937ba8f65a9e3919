/*
 * Cuts a field's old text at its selection and later finds what now stands between the two parts,
 * by exact comparison first and then without trailing line breaks.
 */
#include "InsertedRegion.h"

#include "LineBreaks.h"

namespace olvarin {

namespace {

std::optional<QString> between(const QString& prefix, const QString& suffix, const QString& text)
{
    // The length test stops prefix and suffix from overlapping: "abc" starts with "ab" and ends
    // with "bc", but its 3 units cannot hold both.
    if (text.size() < prefix.size() + suffix.size() || !text.startsWith(prefix) || !text.endsWith(suffix))
        return std::nullopt;
    return text.mid(prefix.size(), text.size() - prefix.size() - suffix.size());
}

} // namespace

bool isRangeWithin(const QString& before, const TextRange& range)
{
    return range.location != TextRange::notFound && range.location >= 0 && range.length >= 0 &&
           range.location + range.length <= before.size();
}

std::optional<InsertedRegion> InsertedRegion::make(const std::optional<QString>& before,
                                                   const std::optional<TextRange>& selection)
{
    if (!before || !selection || !isRangeWithin(*before, *selection))
        return std::nullopt;
    return InsertedRegion{before->left(selection->location),
                          before->mid(selection->location + selection->length)};
}

std::optional<QString> InsertedRegion::text(const QString& value) const
{
    if (auto found = between(prefix, suffix, value))
        return found;
    const QString trimmedSuffix = droppingTrailingLineBreaks(suffix);
    // Only a suffix that lost line breaks is worth a second try; otherwise the first answer
    // stands.
    if (trimmedSuffix.size() != suffix.size())
        return between(prefix, trimmedSuffix, droppingTrailingLineBreaks(value));
    return std::nullopt;
}

} // namespace olvarin

/*
 * Predicts a field's text after a paste by replacing the captured selection in a copy of the
 * captured text.
 */
#include "TextInsertionExpectation.h"

#include "InsertedRegion.h"

namespace olvarin {

std::optional<TextInsertionExpectation>
TextInsertionExpectation::make(const std::optional<QString>& before,
                               const std::optional<TextRange>& selection, const QString& text)
{
    if (!before || !selection || !isRangeWithin(*before, *selection))
        return std::nullopt;
    QString expected = *before;
    // With "abcd", selection 1+2 and text "X", this gives "aXd".
    expected.replace(selection->location, selection->length, text);
    return TextInsertionExpectation{*before, expected};
}

} // namespace olvarin

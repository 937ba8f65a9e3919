#pragma once

#include "onboarding/practice/Practice.h"

#include <QString>
#include <vector>

namespace olvarin::onboarding {

// How a run of analysis text is drawn: plain in the secondary colour,
// removed (tertiary, struck through in the recording colour) or emphasised
// (bold in the accent ink).
enum class RunStyle { plain, removed, emphasised };

struct StyledRun {
    QString text;
    RunStyle style = RunStyle::plain;
    bool operator==(const StyledRun&) const = default;
};

// A styled text; neighbouring runs of one style are merged.
using StyledText = std::vector<StyledRun>;

// The raw words of a practice dictation compared with the delivered text.
namespace RawSpeech {

struct DiffEntry {
    QString text;
    bool kept = true;
    bool operator==(const DiffEntry&) const = default;
};

// A word's letters, marks and digits, lower-cased: *Um,* gives "um", a lone
// punctuation mark the empty key.
QString key(const QString& word);
// One entry per word of the original, in order: kept when it is part of the
// longest common word sequence with the final text (compared by key) or has
// an empty key. Of a repeated word the repetition is the one removed.
std::vector<DiffEntry> diff(const QString& original, const QString& final);
// The raw words rejoined with single spaces, the removed ones (with the space
// before them) struck through.
StyledText marked(const QString& original, const QString& final);

} // namespace RawSpeech

namespace Cleanup {

// The final text exactly as delivered, its pieces between spaces that hold
// an ASCII letter emphasised.
StyledText languages(const QString& final);
// The raw words with a return mark where the final text starts a new line
// and, with bullets, a bullet mark where that line is a "- " list item.
StyledText breaks(const QString& original, const QString& final, bool bullets);
// The analysis the card shows for the kind.
StyledText analysis(Practice practice, const QString& original, const QString& final);

} // namespace Cleanup

} // namespace olvarin::onboarding

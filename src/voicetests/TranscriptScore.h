#pragma once

#include <QString>
#include <optional>

namespace olvarin {

// How many Unicode scalars of a transcript are wrong against its reference.
namespace TranscriptScore {

struct Errors {
    // The edit distance between the two scalar lists.
    int edits = 0;
    // The reference scalars that take part.
    int count = 0;
    bool operator==(const Errors&) const = default;
};

// Both texts in NFC, without white space and line breaks; every other
// scalar (marks and zero-width characters included) counts. nullopt when
// the reference has no scalar that counts.
std::optional<Errors> errors(const QString& reference, const QString& hypothesis);

} // namespace TranscriptScore
} // namespace olvarin

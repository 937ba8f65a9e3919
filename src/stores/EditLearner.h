#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace olvarin {

// Decides whether a user's edit of a transcript teaches the dictionary a
// word: finds the changed part, grows it to whole syllables or words, refuses
// edits that are too small, too large or no word substitution, strips
// particles both sides share, and returns the corrected word with the
// misheard form when that form is distinctive. Pure functions.
//
// A character is an extended grapheme cluster; texts are compared in NFC.
class EditLearner {
public:
    struct Correction {
        // Non-empty, at most 30 characters, trimmed.
        QString word;
        // The misheard form, present only when it is distinctive.
        std::optional<QString> heard;
        bool operator==(const Correction&) const = default;
    };
    using EnglishTest = std::function<bool(const QString&)>;

    static std::optional<Correction> correction(const QString& recognized, const QString& corrected,
                                                const EnglishTest& isKnownEnglish);

    // Myanmar characters that are not punctuation, carry no asat and do not
    // begin with a mark.
    static int syllables(const QString& text);
    static bool isDistinctive(const QString& heard, const EnglishTest& isKnownEnglish);
    // Whether character b carries on the word or syllable of a when it follows a.
    static bool continues(const QString& a, const QString& b);
    // Without white space and punctuation, lower case.
    static QString key(const QString& text);
    // Without white space, line breaks, punctuation and symbols at both ends.
    static QString trim(const QString& text);
    // Length of the longest run of characters found in both lists.
    static int longestShared(const QStringList& a, const QStringList& b);
    // Fourteen Myanmar particles, in the order they are tried.
    static const QStringList& particles();
};

} // namespace olvarin

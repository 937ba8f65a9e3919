#pragma once

#include "DictionaryWord.h"

#include "core/Text.h"

#include <QString>
#include <optional>
#include <vector>

namespace olvarin {

// Replaces the forms dictionary words were heard as by the words. Matching
// ignores letter case and any white space between the characters of a heard
// form, and needs a boundary that suits the script at both ends. The
// patterns are compiled once per list of words; apply() then only scans.
// Not shared between threads (compiled expressions keep matcher state).
class DictionaryReplacer {
public:
    // One heard form: its characters, each matched literally and without
    // regard to case, joined by optional white space, with a boundary rule at
    // each end chosen by the script of the character there. Equivalent to the
    // expression
    //   leading guard, the escaped characters joined by "\s*", trailing guard
    // where a Latin (non-Myanmar) end needs no letter or number next to it,
    // "(?<![\p{L}\p{N}])" and "(?![\p{L}\p{N}])", and a Myanmar end needs no
    // virama before it, "(?<!\x{1039})", and no mark or virama after it,
    // "(?![\p{M}\x{1039}])". The boundaries are checked on the text around
    // each match rather than compiled into the expression: property classes
    // make compiling slow, and a dictionary is compiled whole on every change.
    class Pattern {
    public:
        // nullopt when the heard form is blank or yields no expression.
        static std::optional<Pattern> compile(const QString& heard);

        // Every match, from the start, not overlapping.
        std::vector<text::Range> matches(const QString& text) const;
        // The text with every match replaced by replacement, inserted as it is.
        QString replaceAll(const QString& text, const QString& replacement) const;
        // Whether the text can hold a match at all: folded and without white
        // space, it must contain the folded characters of the heard form.
        bool mayMatch(const QString& foldedTextWithoutSpace) const;

    private:
        enum class Script { latin, myanmar };
        Pattern(text::Regex characters, Script leading, Script trailing, QString foldedKey);
        bool boundariesHold(const QString& text, text::Range match) const;

        text::Regex m_characters;
        Script m_leading;
        Script m_trailing;
        QString m_foldedKey;
    };

    explicit DictionaryReplacer(const std::vector<DictionaryWord>& words = {});

    // The text in NFC with every heard form replaced, longest forms first.
    QString apply(const QString& text) const;
    // Compiles and applies in one go.
    static QString apply(const QString& text, const std::vector<DictionaryWord>& words);

    static std::optional<Pattern> pattern(const QString& heard) { return Pattern::compile(heard); }

private:
    struct Replacement {
        Pattern pattern;
        QString word;
    };
    std::vector<Replacement> m_replacements;
};

} // namespace olvarin

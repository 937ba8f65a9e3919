#pragma once

#include "DictionaryWord.h"

#include "app/foundation/Text.h"

#include <QString>
#include <optional>
#include <vector>

namespace olvarin {

// Replaces the forms dictionary words were heard as by the words. Matching
// ignores letter case and any white space between the characters of a heard
// form, and needs a boundary that suits the script at both ends. The
// expressions are compiled once per list of words; apply() then only scans.
// Not shared between threads (compiled expressions keep matcher state).
class DictionaryReplacer {
public:
    explicit DictionaryReplacer(const std::vector<DictionaryWord>& words = {});

    // The text in NFC with every heard form replaced, longest forms first.
    QString apply(const QString& text) const;
    // Compiles and applies in one go.
    static QString apply(const QString& text, const std::vector<DictionaryWord>& words);

    // The expression for one heard form; nullopt when the form is blank or
    // yields no expression.
    static std::optional<text::Regex> pattern(const QString& heard);

private:
    struct Replacement {
        text::Regex expression;
        QString word;
    };
    std::vector<Replacement> m_replacements;
};

} // namespace olvarin

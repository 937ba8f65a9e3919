#pragma once

#include "PlainTextRule.h"

#include <QList>
#include <QString>
#include <functional>

namespace olvarin::test {

// A text a view writes in its QML for people to read or hear (a `text`,
// `title`, `label`, `placeholder`, `caption`, tool tip or accessible name,
// also inside option lists) reaches them in the interface language only when
// the translation table has it and something translates it. This rule reads
// QML files and finds the Latin-script literals that will not:
//  - a literal the table has no entry for (as a whole, or piece by piece
//    around " · ");
//  - a literal given to Qt's own text properties (`text` of a Text, Label or
//    a text field, `placeholderText`, `Accessible.name`,
//    `Accessible.description`, `ToolTip.text`) outside `qsTr(…)`, since
//    nothing else translates them.
// Literals in a branch that already picks the language (`… burmese ? … : …`),
// literals compared against (`state === "none"`) or handed to a function
// (a date pattern), and names the table itself keeps in Latin script
// ("Olvarin", "Esc") are not texts to translate.
class TranslatedTextRule {
public:
    using Finding = PlainTextRule::Finding;
    using TextTest = std::function<bool(const QString&)>;

    struct Options {
        TextTest hasKey;      // the table has the text as a key
        TextTest keptInLatin; // the table keeps all of the text's words in Latin script
        // Folders whose views draw another application's own interface
        // (the practice step's mock applications), which keeps its texts in
        // both languages: only their qsTr texts are checked.
        QStringList mockApplicationFolders;
    };

    explicit TranslatedTextRule(Options options) : m_options(std::move(options)) {}

    void addFile(const QString& path, const QString& source);
    QList<Finding> findings() const;

private:
    struct File {
        QString path;
        QString source;
    };
    Options m_options;
    QList<File> m_files;
};

// The literals of `tr(QStringLiteral("…"))` and `tr(u"…")` calls in C++
// source text that the table has no key for, as "line: text".
QStringList untranslatableCppLiterals(const QString& source, const TranslatedTextRule::TextTest& hasKey);

} // namespace olvarin::test

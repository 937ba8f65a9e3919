/*
 * Runs the rule over small QML and C++ snippets with a three-key table, then over the project's
 * own sources with the real Burmese table. The snippet tests go through findingsOf, which wraps a
 * body in a view, adds it beside a small Text-based component and returns the findings as strings.
 * The project test gathers views and C++ files from OLVARIN_SOURCE_FOLDER and joins the findings
 * of both kinds in one list, so a single failure shows everything left to translate. The tables
 * reach the rule only as predicates, which is what lets the same rule run against either one.
 */
#include "TranslatedTextRule.h"

#include "core/TranslationTable.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

using olvarin::TranslationTable;
using olvarin::test::TranslatedTextRule;
using olvarin::test::untranslatableCppLiterals;

namespace {

// Matches the whole text, case included: "Ready" is a key, while "finish" and "Training · 60" are
// not. The latter passes in the option list case only because the rule also asks piece by piece.
bool inSmallTable(const QString& text)
{
    static const QStringList keys = {QStringLiteral("Ready"), QStringLiteral("Training"),
                                     QStringLiteral("Copy")};
    return keys.contains(text);
}

bool inBurmeseTable(const QString& text)
{
    return TranslationTable::burmese().value(text).has_value();
}

// Only the ASCII letters count, so digits, punctuation and accented letters all end a word in
// latinWords.
bool isLatinLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

QStringList latinWords(const QString& text)
{
    QStringList words;
    QString word;
    // The added space ends the last word; without it a text that stops on a letter, such as "Press
    // Esc", would give "Press" and lose "Esc".
    for (const QChar c : text + u' ') {
        if (isLatinLetter(c)) {
            word += c;
        } else if (!word.isEmpty()) {
            words << word;
            word.clear();
        }
    }
    return words;
}

// Whether every word of the text is one the Burmese table keeps in Latin
// script in its own values ("Olvarin", "Esc", "Return").
bool keptInLatinByTheTable(const QString& text)
{
    // Built once, on the first call, and shared by later ones. If the resource doesn't open, the
    // set stays empty and no text counts as kept in Latin script.
    static const QSet<QString> kept = [] {
        QSet<QString> words;
        QFile file(QString::fromLatin1(olvarin::burmeseTableResource));
        if (file.open(QIODevice::ReadOnly)) {
            for (const olvarin::TranslationPair& pair : olvarin::readTranslationPairs(file.readAll())) {
                // The words come from the Burmese values and not from the keys: a Latin word left
                // standing in a translation is the evidence that it is meant to stay so.
                for (const QString& word : latinWords(pair.translation))
                    words.insert(word);
            }
        }
        return words;
    }();
    const QStringList words = latinWords(text);
    // The check for no words is needed because all_of is true for an empty list, which would make
    // "123" count as kept.
    return !words.isEmpty() &&
           std::all_of(words.begin(), words.end(), [](const QString& word) { return kept.contains(word); });
}

bool keptInSmallTable(const QString& text)
{
    return text == QLatin1String("Olvarin");
}

// Returns one string for each finding, not for each literal, so a literal that breaks two rules
// appears twice. The default path lies outside the "scenes/" folder, so a body gets the full check
// unless a test passes another path.
QStringList findingsOf(const QString& body, const QString& path = QStringLiteral("views/View.qml"))
{
    TranslatedTextRule rule({inSmallTable, keptInSmallTable, {QStringLiteral("scenes/")}});
    // Gives the rule a component whose root is a Text, so that `Hint { text: … }` in another file
    // can be recognised as a Text. Its own "grey" is a color and must yield nothing, or the cases
    // that expect no findings would fail.
    rule.addFile(QStringLiteral("views/Hint.qml"),
                 QStringLiteral("import QtQuick\nText { color: \"grey\" }\n"));
    rule.addFile(path, QStringLiteral("import QtQuick\nItem {\n    %1\n}\n").arg(body));
    QStringList lines;
    for (const TranslatedTextRule::Finding& finding : rule.findings())
        lines << finding.toString();
    return lines;
}

QStringList sourceFiles(const QStringList& patterns)
{
    QStringList files;
    QDirIterator it(QStringLiteral(OLVARIN_SOURCE_FOLDER), patterns, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // The iterator promises no order; sorting keeps the failure list the same from run to run.
    files.sort();
    return files;
}

// A file that can't be opened reads as an empty text.
QString contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

TEST(TranslatedTextRule, FindsInterfaceTextThatWouldStayEnglish)
{
    struct Case {
        const char* name;
        const char* body;
        int findings;
    };
    // A literal on a Text needs both a key and qsTr, and each one lacking is a finding: "Ready"
    // bare gives 1, qsTr("Finish") gives 1, bare "finish" gives 2. On a control such as PillButton
    // only the key is asked for, unless `translated: false` makes it show the title as given.
    const Case cases[] = {
        {"translated key", R"(Text { text: qsTr("Ready") })", 0},
        {"key outside qsTr on a Text", R"(Text { text: "Ready" })", 1},
        {"text without a key", R"(Text { text: qsTr("Finish") })", 1},
        {"neither", R"(Text { text: "finish" })", 2},
        {"a component on Text", R"(Hint { text: "Ready" })", 1},
        {"an inline component on Text", R"(component Caption: Text {}
    Caption { text: "Ready" })",
         1},
        {"a control's title, translated inside", R"(PillButton { title: "Ready" })", 0},
        {"a control's title without a key", R"(PillButton { title: "Record again" })", 1},
        {"a control told to show it as given", R"(PillButton { translated: false; title: "Ready" })", 1},
        {"as given, translated", R"(PillButton { translated: false; title: qsTr("Ready") })", 0},
        {"an option list", R"(Segmented { options: [{ value: true, title: "Training · 60" }] })", 0},
        {"an option list without a key", R"(Segmented { options: [{ value: true, title: "Test · 25" }] })",
         1},
        {"an option's value is no text", R"(Segmented { options: [{ value: "Test", title: "Ready" }] })", 0},
        {"an accessible name", R"(Item { Accessible.name: "Ready" })", 1},
        {"an accessible name, translated", R"(Item { Accessible.name: qsTr("Ready") })", 0},
        {"a tool tip in a choice", R"(Item { ToolTip.text: on ? qsTr("Copy") : "Ready" })", 1},
        {"a choice inside qsTr", R"(IconButton { label: qsTr(on ? "Copy" : "Ready") })", 0},
        {"a placeholder", R"(TextField { placeholderText: "Ready" })", 1},
        {"joined with a key", R"(Text { text: qsTr("Key ") + name })", 1},
        {"already chosen by language", R"(Text { text: Localization.burmese ? "အသင့်" : "Go on" })", 0},
        {"a comparison", R"(Text { visible: state === "none"; text: state === "none" ? qsTr("Ready") : "" })",
         0},
        {"Burmese already", R"(Text { text: "အသင့်" })", 0},
        {"no letters", R"(Text { text: "·" })", 0},
        {"an icon", R"(IconButton { iconName: "chevronDown" })", 0},
        {"a property of its own", R"(Item { property string caption: "Ready" })", 0},
        {"a property of its own without a key", R"(Item { property string caption: "Nope" })", 1},
        {"nested deep", R"(Column { Row { Text { text: "Ready" } } })", 1},
        {"a date pattern", R"(Text { text: Formats.skeleton(date, "yMMMdjmm") })", 0},
        {"a name kept in Latin script", R"(Text { text: "Olvarin" })", 0},
    };
    for (const Case& c : cases) {
        // The bodies hold Burmese letters and "·", so they must be decoded as UTF-8.
        const QStringList found = findingsOf(QString::fromUtf8(c.body));
        EXPECT_EQ(found.size(), c.findings) << c.name << ":\n" << found.join(u'\n').toStdString();
    }
}

TEST(TranslatedTextRule, LetsAMockApplicationKeepItsOwnTexts)
{
    // The path begins with the folder findingsOf names as a mock application's. There a bare
    // "Send" passes although it has no key, but a text inside qsTr must still have one.
    const QString scene = QStringLiteral("scenes/Mail.qml");
    EXPECT_EQ(findingsOf(QStringLiteral(R"(Text { text: "Send" })"), scene), QStringList());
    EXPECT_EQ(findingsOf(QStringLiteral(R"(Text { text: qsTr("Ready") })"), scene), QStringList());
    EXPECT_EQ(findingsOf(QStringLiteral(R"(Text { text: qsTr("Write your message") })"), scene).size(), 1);
}

TEST(TranslatedTextRule, FindsTranslatedCppLiteralsWithoutAKey)
{
    // Neighbouring literals are joined before the lookup: "Re" "ady" becomes the key "Ready", and
    // "No" "t" becomes "Not", which is none. "123" has no letters to translate, and qsTr must not
    // be taken for tr.
    const QString source =
        QStringLiteral("a = tr(QStringLiteral(\"Ready\"));\n"
                       "b = olvarin::tr(QStringLiteral(\"Not a key\"));\n"
                       "c = qsTr(\"Elsewhere\"); d = tr(u\"Also not\");\n"
                       "e = tr(QStringLiteral(\"123\"));\n"
                       "f = tr(QStringLiteral(\"Re\"\n   \"ady\")); g = tr(QStringLiteral(\"No\" \"t\"));\n");
    EXPECT_EQ(untranslatableCppLiterals(source, inSmallTable),
              QStringList(
                  {QStringLiteral("2: Not a key"), QStringLiteral("6: Not"), QStringLiteral("3: Also not")}));
}

// Every view and every translated C++ text of the project, present and
// future: a failure names the file, the line and the text to translate.
TEST(TranslatedTextRule, HoldsForEveryViewAndTranslatedTextOfTheProject)
{
    const QDir sources(QStringLiteral(OLVARIN_SOURCE_FOLDER));
    // The practice step's mock mail, chat and note applications keep their
    // own chrome ("New Message", "Send") in both languages.
    TranslatedTextRule rule(
        {inBurmeseTable, keptInLatinByTheTable, {QStringLiteral("src/onboarding/practice/scenes/")}});
    const QStringList views = sourceFiles({QStringLiteral("*.qml")});
    // Without this, a wrong source folder would give no files, no findings and a passing test.
    ASSERT_FALSE(views.isEmpty()) << "no QML files under " << OLVARIN_SOURCE_FOLDER;
    // The "src/" prefix makes the paths match the mock application folder given above. All views
    // go in before findings() is called, because a component used in one may be defined in
    // another.
    for (const QString& view : views)
        rule.addFile(QStringLiteral("src/") + sources.relativeFilePath(view), contentsOf(view));
    QStringList found;
    for (const TranslatedTextRule::Finding& finding : rule.findings())
        found << finding.toString();
    // These literals already read "line: text", so adding the path gives "src/file.cpp:12: text".
    for (const QString& code : sourceFiles({QStringLiteral("*.cpp"), QStringLiteral("*.h")})) {
        for (const QString& literal : untranslatableCppLiterals(contentsOf(code), inBurmeseTable))
            found << QStringLiteral("src/") + sources.relativeFilePath(code) + u':' + literal;
    }
    EXPECT_TRUE(found.isEmpty()) << "These texts would show in English in the Burmese interface: give them "
                                    "a Burmese value in src/core/translations/burmese.json and show them "
                                    "through qsTr:\n"
                                 << found.join(u'\n').toStdString();
}

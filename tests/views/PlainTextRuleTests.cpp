/*
 * Runs PlainTextRule over small QML sources held in strings and compares its findings as text,
 * then over the QML files found under OLVARIN_SOURCE_FOLDER, where a single finding fails the
 * test. The rule gets all its files before it is asked for findings, because a component in one
 * file can decide what is reported in another. One test creates real QtQuick items instead, to
 * check the default formats on which the rule's verdicts rest.
 */
#include "PlainTextRule.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <gtest/gtest.h>
#include <memory>

using olvarin::test::PlainTextRule;

namespace {

// Adds the files in the order given. Callers that index the result depend on that order, since
// findings come back in file order.
QStringList findingsOf(const QList<std::pair<QString, QString>>& files)
{
    PlainTextRule rule;
    for (const auto& [path, source] : files)
        rule.addFile(path, source);
    QStringList lines;
    for (const PlainTextRule::Finding& finding : rule.findings())
        lines << finding.toString();
    return lines;
}

// Gives a lone source the path views/View.qml, with which the single-file expectations below
// start.
QStringList findingsOf(const QString& source)
{
    return findingsOf({{QStringLiteral("views/View.qml"), source}});
}

} // namespace

TEST(PlainTextRule, TellsUserTextShownAsRichFromTextThatIsSafe)
{
    // flagged asks for at least one finding or for none; how many there are and what they say is
    // left to the other tests.
    struct Case {
        const char* name;
        const char* body;
        bool flagged;
    };
    const Case cases[] = {
        {"literal", R"(Text { text: "Ready" })", false},
        {"translated literal", R"(Text { text: qsTr("Ready") })", false},
        {"no text at all", R"(Text { color: "red" })", false},
        {"bound to data", R"(Text { text: model.word })", true},
        {"translated data", R"(Text { text: qsTr(model.title) })", true},
        {"joined with data", R"(Text { text: "Added " + model.word })", true},
        {"bound to data, plain", R"(Text { text: model.word; textFormat: Text.PlainText })", false},
        {"bound to data, styled", R"(Text { text: model.word; textFormat: Text.StyledText })", true},
        {"bound to data, rich", R"(Text { text: model.word; textFormat: Text.RichText })", true},
        {"bound to data, automatic", R"(Text { text: model.word; textFormat: Text.AutoText })", true},
        {"a label", R"(Label { text: model.word })", true},
        {"a qualified label", R"(Controls.Label { text: model.word })", true},
        {"a plain label", R"(Label { text: model.word; textFormat: Label.PlainText })", false},
        {"a block binding", "Text { text: { return model.word } }", true},
        {"an editor stays plain", R"(TextEdit { text: model.note })", false},
        {"an editor made rich", R"(TextArea { text: model.note; textFormat: TextEdit.RichText })", true},
        {"an attached tool tip is no Text", R"(Item { ToolTip.text: model.word })", false},
        {"nested deep", R"(Column { Row { Text { text: model.word } } })", true},
        {"as a control's content", R"(Button { contentItem: Text { text: parent.text } })", true},
        {"in a list property", R"(Item { data: [ Text { text: model.word } ] })", true},
        {"a property holding one", R"(Item { property Item shown: Text { text: model.word } })", true},
        {"handed out by alias", R"(Item { property alias word: label.text; Text { id: label } })", true},
        {"handed out whole", R"(Item { property alias label: label; Text { id: label } })", true},
        {"handed out, plain",
         R"(Item { property alias word: label.text; Text { id: label; textFormat: Text.PlainText } })",
         false},
    };
    for (const Case& c : cases) {
        // The body goes inside an Item so that it is not the root of the file. A bare Text as root
        // would be reported for that alone, and "no text at all", which expects no finding, would
        // fail.
        const QString source =
            QStringLiteral("import QtQuick\nItem {\n    %1\n}\n").arg(QString::fromUtf8(c.body));
        EXPECT_EQ(!findingsOf(source).isEmpty(), c.flagged)
            << c.name << ": " << findingsOf(source).join(u'\n').toStdString();
    }
}

TEST(PlainTextRule, FollowsComponentsBuiltOnText)
{
    // An inline component on Text: its root needs the format, and uses of
    // it with data are flagged until it has one.
    const QString bare = QStringLiteral(R"(import QtQuick
Item {
    component Caption: Text { color: "grey" }
    Caption { text: model.word }
    Caption { text: "Fixed" }
}
)");
    const QStringList found = findingsOf(bare);
    ASSERT_EQ(found.size(), 2) << found.join(u'\n').toStdString();
    EXPECT_TRUE(found[0].startsWith(QStringLiteral("views/View.qml:3:"))) << found[0].toStdString();
    EXPECT_TRUE(found[0].contains(QStringLiteral("component Caption"))) << found[0].toStdString();
    EXPECT_TRUE(found[1].startsWith(QStringLiteral("views/View.qml:4:5: Caption shows `model.word`")))
        << found[1].toStdString();

    // Only the component's body changes: a format set at its root reaches both uses, so neither
    // finding remains.
    QString plain = bare;
    plain.replace(QStringLiteral("color: \"grey\""), QStringLiteral("textFormat: Text.PlainText"));
    EXPECT_EQ(findingsOf(plain), QStringList());

    // A file whose root is Text, used from another folder under its module name.
    const QString heading = QStringLiteral("import QtQuick\nText { font.bold: true }\n");
    const QString page = QStringLiteral("import QtQuick\nimport Olvarin.Design as Design\n"
                                        "Item { Design.Heading { text: model.title } }\n");
    const QStringList twoFiles = findingsOf(
        {{QStringLiteral("design/Heading.qml"), heading}, {QStringLiteral("pages/Page.qml"), page}});
    ASSERT_EQ(twoFiles.size(), 2) << twoFiles.join(u'\n').toStdString();
    EXPECT_TRUE(
        twoFiles[0].startsWith(QStringLiteral("design/Heading.qml:2:1: Text is the root of this file")));
    // Design.Heading begins at column 8, after "Item { ". The message names the component without
    // its Design qualifier.
    EXPECT_TRUE(twoFiles[1].startsWith(QStringLiteral("pages/Page.qml:3:8: Heading shows `model.title`")));

    const QString plainHeading = QStringLiteral("import QtQuick\nText { textFormat: Text.PlainText }\n");
    EXPECT_EQ(findingsOf({{QStringLiteral("design/Heading.qml"), plainHeading},
                          {QStringLiteral("pages/Page.qml"), page}}),
              QStringList());
}

// The rule takes an editor as plain unless told otherwise, and a Text or
// Label as guessing; so does the toolkit.
TEST(PlainTextRule, ToolkitDefaultsAreTheOnesTheRuleAssumes)
{
    QQmlEngine engine;
    const std::pair<QByteArray, int> defaults[] = {{"TextEdit {}", Qt::PlainText}, {"Text {}", Qt::AutoText}};
    for (const auto& [type, format] : defaults) {
        QQmlComponent component(&engine);
        component.setData("import QtQuick\n" + type + "\n", QUrl());
        // create() returns null when the source cannot be compiled or instantiated, and otherwise
        // leaves the object to the caller. Declared last, item is destroyed before the component
        // and the engine.
        std::unique_ptr<QObject> item(component.create());
        ASSERT_TRUE(item) << component.errorString().toStdString();
        // The property has an enum type of the item's own, with the same values as Qt::TextFormat,
        // so the two are compared as integers.
        EXPECT_EQ(item->property("textFormat").toInt(), format) << type.constData();
    }
}

TEST(PlainTextRule, SaysWhenAFileIsNotQml)
{
    // The closing brace of Item is missing. The file is expected to give one finding as a whole.
    const QStringList found = findingsOf(QStringLiteral("import QtQuick\nItem {\n"));
    ASSERT_EQ(found.size(), 1);
    EXPECT_TRUE(found[0].contains(QStringLiteral("cannot be read as QML"))) << found[0].toStdString();
}

// Every view of the project, present and future: a failure names the file,
// the line and the text to mend.
TEST(PlainTextRule, HoldsForEveryViewOfTheProject)
{
    const QDir sources(QStringLiteral(OLVARIN_SOURCE_FOLDER));
    PlainTextRule rule;
    int files = 0;
    QDirIterator it(sources.path(), {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // An unreadable file stops the test: leaving it out could hide its own findings and those
        // that depend on components it defines.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        rule.addFile(QStringLiteral("src/") + sources.relativeFilePath(file.fileName()),
                     QString::fromUtf8(file.readAll()));
        ++files;
    }
    // A wrong or empty folder would give no files and so no findings, which would look like
    // success.
    ASSERT_GT(files, 0) << "no QML files under " << OLVARIN_SOURCE_FOLDER;
    QStringList found;
    for (const PlainTextRule::Finding& finding : rule.findings())
        found << finding.toString();
    EXPECT_TRUE(found.isEmpty())
        << "These views would render user or service text as rich text (markup applied, <img> sources "
           "fetched). Show such text with `textFormat: Text.PlainText`:\n"
        << found.join(u'\n').toStdString();
}

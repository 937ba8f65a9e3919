/*
 * Parses QML files and reports literals that views show as text but that have no Burmese value, or
 * that lack qsTr where nothing else translates them. findings() first parses every file and maps
 * components to the type of their root, then walks each object tree with FileCheck, which has
 * Literals collect the strings of a binding and judges them. The map must be complete before the
 * walk, since a view may use a component from a later file. untranslatableCppLiterals applies the
 * same key test to tr() calls, by searching C++ source as text.
 */
#include "TranslatedTextRule.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <memory>

#include <private/qqmljsast_p.h>
#include <private/qqmljsastvisitor_p.h>
#include <private/qqmljsengine_p.h>
#include <private/qqmljslexer_p.h>
#include <private/qqmljsparser_p.h>

namespace olvarin::test {

namespace {

using namespace QQmlJS::AST;
using QQmlJS::SourceLocation;

// Names under which views hand out text to read or hear; the last segment of
// a binding or the name in an object literal.
const QSet<QString> shownNames{
    QStringLiteral("text"),        QStringLiteral("title"),           QStringLiteral("label"),
    QStringLiteral("placeholder"), QStringLiteral("placeholderText"), QStringLiteral("tip"),
    QStringLiteral("caption"),     QStringLiteral("question"),        QStringLiteral("accessibleName")};

// Qt's own text types: nothing translates what they are given.
const QSet<QString> qtTextTypes{QStringLiteral("Text"),      QStringLiteral("Label"),
                                QStringLiteral("TextEdit"),  QStringLiteral("TextArea"),
                                QStringLiteral("TextField"), QStringLiteral("TextInput")};

QString qualifiedName(const UiQualifiedId* id)
{
    QStringList parts;
    for (; id; id = id->next)
        parts << id->name.toString();
    return parts.join(u'.');
}

// Design.Heading gives "Heading": the prefix is dropped because the component map is keyed by bare
// names. A null id gives an empty string.
QString lastSegment(const UiQualifiedId* id)
{
    QString name;
    for (; id; id = id->next)
        name = id->name.toString();
    return name;
}

bool hasLatinLetter(const QString& text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); });
}

bool hasMyanmar(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c >= u'\u1000' && c <= u'\u109F'; });
}

// A text passes when it has a key itself, or when it is joined by middle dots and each piece
// passes. In "Page · 12" the piece "12" has no Latin letter and passes, so the result hangs on
// whether "Page" has a key.
bool isTranslatable(const QString& text, const TranslatedTextRule::TextTest& hasKey)
{
    if (hasKey(text))
        return true;
    static const QString separator = QStringLiteral(" \u00B7 ");
    if (!text.contains(separator))
        return false;
    const QStringList pieces = text.split(separator);
    return std::all_of(pieces.begin(), pieces.end(),
                       [&](const QString& piece) { return !hasLatinLetter(piece) || hasKey(piece); });
}

// The literals of one binding's expression.
class Literals : public Visitor {
public:
    // source is kept by reference and must outlive the visitor. The binding's name stays at the
    // bottom of m_names, so back() is valid wherever a literal is met.
    Literals(const QString& source, bool needsQsTr, const QString& bindingName)
        : m_source(source), m_needsQsTr(needsQsTr)
    {
        m_names.push_back(bindingName);
    }

    struct Found {
        QString text;
        SourceLocation where;
        bool inQsTr;
        bool translated; // in qsTr, or given to what translates it
    };
    std::vector<Found> found;

    // What a call other than qsTr is given (a date pattern, a key to look
    // up) is not shown as such.
    bool visit(CallExpression* call) override
    {
        auto* callee = cast<IdentifierExpression*>(call->base);
        // In qsTr("Page %1").arg("x") the outer call is not qsTr: visiting its base leads to the
        // inner qsTr and its literal, while returning false leaves out "x".
        if (!callee || callee->name != QLatin1String("qsTr")) {
            call->base->accept(this);
            return false;
        }
        ++m_translated;
        return true;
    }
    void endVisit(CallExpression* call) override
    {
        // endVisit runs even when visit returned false, so the test for qsTr is repeated; without
        // it, other calls would take the count below zero.
        if (auto* callee = cast<IdentifierExpression*>(call->base);
            callee && callee->name == QLatin1String("qsTr"))
            --m_translated;
    }
    bool visit(ConditionalExpression* conditional) override
    {
        const SourceLocation first = conditional->expression->firstSourceLocation();
        const SourceLocation last = conditional->expression->lastSourceLocation();
        // Returning false leaves out both branches of a choice whose condition mentions "burmese".
        // The search is case-sensitive: a condition on app.burmese matches, one on isBurmese does
        // not. The offsets fit m_source because the lexer read the same string.
        return !m_source.mid(first.offset, last.end() - first.offset).contains(QLatin1String("burmese"));
    }
    bool visit(BinaryExpression* binary) override
    {
        switch (binary->op) {
        case QSOperator::Equal:
        case QSOperator::NotEqual:
        case QSOperator::StrictEqual:
        case QSOperator::StrictNotEqual:
            // Compared strings are not shown: in mode === "edit" ? "Save" : "Add" the word "edit"
            // is passed over and the other two are collected.
            return false;
        default:
            return true;
        }
    }
    bool visit(PatternProperty* property) override
    {
        // The innermost key decides: in [{ label: "Save", icon: "disk" }] "Save" is collected and
        // "disk" is not. The initializer is visited by hand between push and pop, and returning
        // false keeps the default traversal from entering it again under the outer name.
        m_names.push_back(property->name ? property->name->asString() : QString());
        if (property->initializer)
            property->initializer->accept(this);
        m_names.pop_back();
        return false;
    }
    bool visit(StringLiteral* literal) override
    {
        if (shownNames.contains(m_names.back()))
            found.push_back({literal->value.toString(), literal->literalToken, m_translated > 0,
                             m_translated > 0 || !m_needsQsTr});
        return false;
    }
    void throwRecursionDepthError() override {}

private:
    const QString& m_source;
    bool m_needsQsTr;
    int m_translated = 0;
    std::vector<QString> m_names;
};

// The syntax tree lives in the engine's memory pool, so program is valid only as long as engine
// is. It stays null when parsing fails.
struct Parsed {
    std::unique_ptr<QQmlJS::Engine> engine = std::make_unique<QQmlJS::Engine>();
    UiProgram* program = nullptr;
};

class FileCheck {
public:
    FileCheck(const QString& file, const QString& source, const QHash<QString, QString>& rootTypes,
              const TranslatedTextRule::Options& options, QList<TranslatedTextRule::Finding>& findings)
        : m_file(file), m_source(source), m_rootTypes(rootTypes), m_options(options), m_findings(findings)
    {
        // A folder matches anywhere in the path, not just at its start. In such files checkBinding
        // passes over literals outside qsTr.
        m_mockApplication =
            std::any_of(options.mockApplicationFolders.begin(), options.mockApplicationFolders.end(),
                        [&](const QString& folder) { return file.contains(folder); });
    }

    // Recurses into child objects, objects bound to properties, list elements and inline
    // components, each under its own type name. A handler such as onClicked arrives as a script
    // binding, but its name is not in shownNames, so only object literals inside it can yield
    // text.
    void object(const QString& type, UiObjectInitializer* initializer)
    {
        if (!initializer)
            return;
        // A control told to show its title as given.
        bool asGiven = false;
        // This needs a pass of its own, since "translated: false" may stand after the bindings it
        // affects. Only the literal false sets asGiven; any other expression leaves it off.
        for (UiObjectMemberList* list = initializer->members; list; list = list->next) {
            if (auto* script = cast<UiScriptBinding*>(list->member);
                script && qualifiedName(script->qualifiedId) == QLatin1String("translated")) {
                auto* statement = cast<ExpressionStatement*>(script->statement);
                asGiven = statement && cast<FalseLiteral*>(statement->expression);
            }
        }
        for (UiObjectMemberList* list = initializer->members; list; list = list->next) {
            UiObjectMember* member = list->member;
            if (auto* child = cast<UiObjectDefinition*>(member)) {
                object(lastSegment(child->qualifiedTypeNameId), child->initializer);
            } else if (auto* binding = cast<UiObjectBinding*>(member)) {
                object(lastSegment(binding->qualifiedTypeNameId), binding->initializer);
            } else if (auto* array = cast<UiArrayBinding*>(member)) {
                for (UiArrayMemberList* item = array->members; item; item = item->next) {
                    if (auto* element = cast<UiObjectDefinition*>(item->member))
                        object(lastSegment(element->qualifiedTypeNameId), element->initializer);
                }
            } else if (auto* script = cast<UiScriptBinding*>(member)) {
                checkBinding(type, qualifiedName(script->qualifiedId), script->statement, asGiven);
            } else if (auto* property = cast<UiPublicMember*>(member)) {
                if (auto* value = cast<UiObjectDefinition*>(property->binding))
                    object(lastSegment(value->qualifiedTypeNameId), value->initializer);
                else if (property->statement)
                    checkBinding(type, property->name.toString(), property->statement, false);
            } else if (auto* component = cast<UiInlineComponent*>(member);
                       component && component->component) {
                object(lastSegment(component->component->qualifiedTypeNameId),
                       component->component->initializer);
            }
        }
    }

private:
    // Follows a component to what it is built on: with Caption on Heading and Heading on Text, the
    // third name tested matches. An unknown name maps to an empty string and ends the loop. The
    // limit ends cycles, such as a Button.qml whose root is Controls.Button, which maps Button to
    // itself.
    bool isQtText(QString type) const
    {
        for (int depth = 0; depth < 16 && !type.isEmpty(); ++depth) {
            if (qtTextTypes.contains(type))
                return true;
            type = m_rootTypes.value(type);
        }
        return false;
    }

    void checkBinding(const QString& type, const QString& name, Statement* statement, bool asGiven)
    {
        const QString last = name.section(u'.', -1);
        const bool attached = name == QLatin1String("Accessible.name") ||
                              name == QLatin1String("Accessible.description") ||
                              name == QLatin1String("ToolTip.text");
        const bool needsQsTr = attached || last == QLatin1String("placeholderText") || asGiven ||
                               (name == QLatin1String("text") && isQtText(type));
        // The last segment of Accessible.name is "name", which is not in shownNames, so attached
        // bindings are passed on as "text"; otherwise their literals would not be collected.
        Literals literals(m_source, needsQsTr, attached ? QStringLiteral("text") : last);
        statement->accept(&literals);
        for (const Literals::Found& found : literals.found) {
            if (!hasLatinLetter(found.text) || hasMyanmar(found.text) || m_options.keptInLatin(found.text))
                continue;
            if (m_mockApplication && !found.inQsTr)
                continue;
            // The two checks are independent: Text { text: "Ready" } without a key is reported
            // twice, once for the value and once for qsTr.
            if (!isTranslatable(found.text, m_options.hasKey))
                report(found.where, QStringLiteral("“%1” (%2) has no Burmese value").arg(found.text, name));
            if (!found.translated)
                report(found.where, QStringLiteral("“%1” (%2) is shown without qsTr").arg(found.text, name));
        }
    }

    void report(const SourceLocation& where, const QString& message)
    {
        m_findings.append({m_file, int(where.startLine), int(where.startColumn), message});
    }

    QString m_file;
    QString m_source;
    const QHash<QString, QString>& m_rootTypes;
    const TranslatedTextRule::Options& m_options;
    bool m_mockApplication = false;
    QList<TranslatedTextRule::Finding>& m_findings;
};

UiObjectDefinition* rootOf(UiProgram* program)
{
    return program && program->members ? cast<UiObjectDefinition*>(program->members->member) : nullptr;
}

} // namespace

void TranslatedTextRule::addFile(const QString& path, const QString& source)
{
    m_files.append({path, source});
}

QList<TranslatedTextRule::Finding> TranslatedTextRule::findings() const
{
    std::vector<Parsed> parsed;
    // Each component's name (a file or an inline component) and the type its
    // root is built on.
    QHash<QString, QString> rootTypes;
    for (const File& file : m_files) {
        Parsed one;
        QQmlJS::Lexer lexer(one.engine.get());
        lexer.setCode(file.source, 1, true);
        QQmlJS::Parser parser(one.engine.get());
        if (parser.parse())
            one.program = parser.ast();
        if (UiObjectDefinition* root = rootOf(one.program)) {
            // The key is the file name up to its first dot: design/Heading.qml becomes Heading.
            // insert() replaces, so of two components with the same name the later one decides.
            rootTypes.insert(QFileInfo(file.path).baseName(), lastSegment(root->qualifiedTypeNameId));
            for (UiObjectMemberList* list = root->initializer ? root->initializer->members : nullptr; list;
                 list = list->next) {
                if (auto* component = cast<UiInlineComponent*>(list->member);
                    component && component->component)
                    rootTypes.insert(component->name.toString(),
                                     lastSegment(component->component->qualifiedTypeNameId));
            }
        }
        // Pushed even when parsing failed, so that one index means the same file in parsed and in
        // m_files.
        parsed.push_back(std::move(one));
    }
    QList<Finding> findings;
    for (size_t i = 0; i < parsed.size(); ++i) {
        const File& file = m_files.at(qsizetype(i));
        UiObjectDefinition* root = rootOf(parsed[i].program);
        if (!root) {
            findings.append({file.path, 0, 0, QStringLiteral("cannot be read as QML")});
            continue;
        }
        FileCheck check(file.path, file.source, rootTypes, m_options, findings);
        check.object(lastSegment(root->qualifiedTypeNameId), root->initializer);
    }
    return findings;
}

// Results read "line: text", with the line counted from 1. Hits of the first opening come before
// those of the second, so the list need not be in line order.
QStringList untranslatableCppLiterals(const QString& source, const TranslatedTextRule::TextTest& hasKey)
{
    QStringList found;
    for (const QString& opening : {QStringLiteral("tr(QStringLiteral(\""), QStringLiteral("tr(u\"")}) {
        for (qsizetype at = source.indexOf(opening); at >= 0; at = source.indexOf(opening, at + 1)) {
            const QChar before = at > 0 ? source[at - 1] : QChar(u' ');
            if (before.isLetterOrNumber() || before == u'_')
                continue; // qsTr, otherTr(...)
            // Adjacent literals ("…" "…") are one text.
            QString text;
            // end starts on the opening quote. For tr(u"Save") at 0 it is 4, the closing quote is
            // at 9 and mid(5, 4) gives "Save"; end then moves to 10, the closing parenthesis,
            // which ends the loop.
            qsizetype end = at + opening.size() - 1;
            while (end < source.size() && source[end] == u'"') {
                const qsizetype close = source.indexOf(u'"', end + 1);
                if (close < 0)
                    return found;
                text += source.mid(end + 1, close - end - 1);
                end = close + 1;
                while (end < source.size() && source[end].isSpace())
                    ++end;
            }
            if (hasLatinLetter(text) && !isTranslatable(text, hasKey))
                found << QStringLiteral("%1: %2").arg(source.left(at).count(u'\n') + 1).arg(text);
        }
    }
    return found;
}

} // namespace olvarin::test

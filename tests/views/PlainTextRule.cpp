/*
 * Finds QML text items that may show text from elsewhere without being fixed to plain text.
 * PlainTextRule stores the added sources, and findings() handles them in two passes. The first
 * parses each file and records the components it defines; the second walks each syntax tree and
 * resolves object types through those components, which is why it cannot start until all files are
 * recorded. An item's own textFormat outranks the one it inherits from its component. Files that
 * do not parse yield a finding too.
 */
#include "PlainTextRule.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <memory>
#include <optional>

#include <private/qqmljsast_p.h>
#include <private/qqmljsengine_p.h>
#include <private/qqmljslexer_p.h>
#include <private/qqmljsparser_p.h>

namespace olvarin::test {

namespace {

using namespace QQmlJS::AST;
using QQmlJS::SourceLocation;

// Text and Label guess the format from the text itself; the editors start
// plain.
enum class TextKind { none, guessing, plainByDefault };

// unset means that nothing was said, so an inherited format may apply. other stands for a binding
// that is present but not recognised as PlainText.
enum class Format { unset, plain, other };

// A parse result together with the memory its tree lives in. The engine owns the nodes, so program
// is valid only as long as this object. Holding the engine by pointer keeps its address when a
// vector of these grows and moves its elements.
struct Parsed {
    std::unique_ptr<QQmlJS::Engine> engine = std::make_unique<QQmlJS::Engine>();
    // Null after a failed parse; error then holds the reason.
    UiProgram* program = nullptr;
    QString error;
};

Parsed parse(const QString& source)
{
    Parsed parsed;
    QQmlJS::Lexer lexer(parsed.engine.get());
    // Line numbers start at 1, as findings report them, and the last argument selects QML mode
    // instead of plain JavaScript.
    lexer.setCode(source, 1, true);
    QQmlJS::Parser parser(parsed.engine.get());
    if (parser.parse()) {
        parsed.program = parser.ast();
    } else {
        // Only the first message is kept, since later ones are often consequences of it.
        const auto messages = parser.diagnosticMessages();
        parsed.error = messages.isEmpty() ? QStringLiteral("does not parse")
                                          : QStringLiteral("line %1: %2")
                                                .arg(messages.first().loc.startLine)
                                                .arg(messages.first().message);
    }
    return parsed;
}

// Drops any import qualifier, so both "Controls.Label" and "Label" give "Label". A null id gives
// an empty name.
QString lastSegment(const UiQualifiedId* id)
{
    QString name;
    for (; id; id = id->next)
        name = id->name.toString();
    return name;
}

// The binding's name when it is a plain property ("text"), not attached or
// grouped ("ToolTip.text", "font.family").
QString simpleName(const UiQualifiedId* id)
{
    return id && !id->next ? id->name.toString() : QString();
}

// Null for a binding written as a block, such as { return x; }. Callers treat that as a computed
// value.
ExpressionNode* expressionOf(Statement* statement)
{
    if (auto* expression = cast<ExpressionStatement*>(statement))
        return expression->expression;
    return nullptr;
}

// Decides whether the text is fixed in the source. Anything assembled, even "a" + "b", counts as
// not literal.
bool isLiteral(ExpressionNode* expression)
{
    if (cast<StringLiteral*>(expression))
        return true;
    // A translated literal is still the view's own text.
    if (auto* call = cast<CallExpression*>(expression)) {
        // The function must be called by its bare name. In qsTr("Hi %1").arg(name) the outer
        // call's base is a member expression, so callee is null and the text counts as computed.
        auto* callee = cast<IdentifierExpression*>(call->base);
        static const QSet<QString> translators{QStringLiteral("qsTr"), QStringLiteral("qsTrId"),
                                               QStringLiteral("qsTranslate")};
        if (!callee || !translators.contains(callee->name.toString()) || !call->arguments)
            return false;
        // One argument that is not a string literal is enough to refuse: qsTr("%n files", "",
        // count) fails at count.
        for (ArgumentList* argument = call->arguments; argument; argument = argument->next) {
            if (!cast<StringLiteral*>(argument->expression))
                return false;
        }
        return true;
    }
    return false;
}

// Recognises only the direct form, such as Text.PlainText. A conditional or a property of another
// object gives other, even if it would evaluate to plain text at run time.
Format formatOf(ExpressionNode* expression)
{
    auto* member = cast<FieldMemberExpression*>(expression);
    auto* owner = member ? cast<IdentifierExpression*>(member->base) : nullptr;
    static const QSet<QString> owners{QStringLiteral("Text"), QStringLiteral("Label"),
                                      QStringLiteral("TextEdit"), QStringLiteral("TextArea")};
    if (owner && owners.contains(owner->name.toString()) && member->name == QLatin1String("PlainText"))
        return Format::plain;
    return Format::other;
}

// What an object's own bindings say about its text.
struct Bindings {
    // Null also when text is bound to a block; textBound tells that case from no binding at all.
    ExpressionNode* text = nullptr;
    bool textBound = false;
    Format format = Format::unset;
    QString id;
};

// Looks at the object's direct members only, so bindings of nested children are not mixed in. A
// dotted name comes back empty from simpleName and matches none of the branches.
Bindings bindingsOf(UiObjectInitializer* initializer)
{
    Bindings bindings;
    if (!initializer)
        return bindings;
    for (UiObjectMemberList* list = initializer->members; list; list = list->next) {
        auto* binding = cast<UiScriptBinding*>(list->member);
        if (!binding)
            continue;
        const QString name = simpleName(binding->qualifiedId);
        ExpressionNode* expression = expressionOf(binding->statement);
        if (name == QLatin1String("text")) {
            bindings.textBound = true;
            bindings.text = expression;
        } else if (name == QLatin1String("textFormat")) {
            // A block counts as other and not as unset, so it overrides a plain format inherited
            // from the component.
            bindings.format = expression ? formatOf(expression) : Format::other;
        } else if (name == QLatin1String("id")) {
            if (auto* id = cast<IdentifierExpression*>(expression))
                bindings.id = id->name.toString();
        }
    }
    return bindings;
}

// A component made in the project: a file or an inline component.
struct Component {
    // Also the place from which baseType is looked up.
    QString file;
    QString baseType;
    // What the component's root object sets itself; unset leaves the base type's format in force.
    Format format = Format::unset;
};

struct TypeFacts {
    TextKind kind = TextKind::none;
    Format format = Format::unset;
};

// An index of the project's components by name. Inline components are kept per file, while file
// components share one table that allows duplicates, since two folders can each hold a file of the
// same name.
class Components {
public:
    void add(const QString& file, const QString& name, const Component& component, bool inlineComponent)
    {
        if (inlineComponent)
            m_inline[file].insert(name, component);
        else
            m_files.insert(name, component);
    }

    // Follows the type to a built-in one through the project's components:
    // first the file's own inline components, then the files of its folder,
    // then any other file.
    TypeFacts facts(const QString& type, const QString& fromFile, int depth = 0) const
    {
        // Built-in names are matched before the project's components and end the recursion.
        if (type == QLatin1String("Text") || type == QLatin1String("Label"))
            return {TextKind::guessing, Format::unset};
        if (type == QLatin1String("TextEdit") || type == QLatin1String("TextArea"))
            return {TextKind::plainByDefault, Format::unset};
        const Component* component = find(type, fromFile);
        // The depth limit ends circular chains. They can arise because qualifiers are dropped: a
        // Button.qml whose root is T.Button has the base type "Button" and finds itself again. An
        // unknown type, or a chain cut off here, counts as no text type.
        if (!component || depth > 16)
            return {};
        // The base is resolved from the component's own file, not from the file that uses it,
        // because inline components and folder neighbours differ between the two.
        TypeFacts base = facts(component->baseType, component->file, depth + 1);
        // Applied while returning from the recursion, so the component nearest to the use has the
        // last word.
        if (component->format != Format::unset)
            base.format = component->format;
        return base;
    }

private:
    // The result points into the tables, and a later add() may invalidate it. findings() finishes
    // adding before the first lookup.
    const Component* find(const QString& type, const QString& fromFile) const
    {
        if (const auto inlineOnes = m_inline.find(fromFile); inlineOnes != m_inline.end()) {
            if (const auto found = inlineOnes->find(type); found != inlineOnes->end())
                return &*found;
        }
        const QString folder = QFileInfo(fromFile).path();
        const Component* elsewhere = nullptr;
        // Entries with equal keys lie next to each other, so the loop ends at the first other key.
        for (auto found = m_files.find(type); found != m_files.end() && found.key() == type; ++found) {
            if (QFileInfo(found->file).path() == folder)
                return &*found;
            // Only remembered for now, as a component from the same folder may still follow and
            // takes precedence.
            elsewhere = &*found;
        }
        return elsewhere;
    }

    QHash<QString, QHash<QString, Component>> m_inline;
    QMultiHash<QString, Component> m_files;
};

// Null for a file that did not parse or has no root object; callers then skip the file.
UiObjectDefinition* rootOf(UiProgram* program)
{
    return program && program->members ? cast<UiObjectDefinition*>(program->members->member) : nullptr;
}

void collectComponents(const QString& file, UiProgram* program, Components& components)
{
    UiObjectDefinition* root = rootOf(program);
    if (!root)
        return;
    // The file name up to its first dot becomes the type name: Panel.ui.qml defines Panel.
    components.add(file, QFileInfo(file).baseName(),
                   {file, lastSegment(root->qualifiedTypeNameId), bindingsOf(root->initializer).format},
                   false);
    // Inline components may only sit among the root's members.
    for (UiObjectMemberList* list = root->initializer ? root->initializer->members : nullptr; list;
         list = list->next) {
        if (auto* component = cast<UiInlineComponent*>(list->member); component && component->component) {
            components.add(file, component->name.toString(),
                           {file, lastSegment(component->component->qualifiedTypeNameId),
                            bindingsOf(component->component->initializer).format},
                           true);
        }
    }
}

// The ids whose text a property alias hands to the users of the file.
QHash<QString, QString> aliasedIds(UiObjectInitializer* initializer, QHash<QString, QString> found = {})
{
    // An empty object still returns what was found so far, because the map is handed through the
    // recursion and grows on the way.
    if (!initializer)
        return found;
    for (UiObjectMemberList* list = initializer->members; list; list = list->next) {
        UiObjectMember* member = list->member;
        // Both "alias text: label.text" and "alias label: label" count, as the second lets users
        // reach label.text as well. An alias to another property, such as label.font, adds
        // nothing. The map goes from the id to the alias name; if an id has several aliases, the
        // last one visited stays and is named in the message.
        if (auto* property = cast<UiPublicMember*>(member);
            property && lastSegment(property->memberType) == QLatin1String("alias")) {
            ExpressionNode* target = expressionOf(property->statement);
            if (auto* field = cast<FieldMemberExpression*>(target);
                field && field->name == QLatin1String("text")) {
                if (auto* id = cast<IdentifierExpression*>(field->base))
                    found.insert(id->name.toString(), property->name.toString());
            } else if (auto* id = cast<IdentifierExpression*>(target)) {
                found.insert(id->name.toString(), property->name.toString());
            }
        } else if (auto* object = cast<UiObjectDefinition*>(member)) {
            found = aliasedIds(object->initializer, std::move(found));
        } else if (auto* binding = cast<UiObjectBinding*>(member)) {
            found = aliasedIds(binding->initializer, std::move(found));
        } else if (auto* array = cast<UiArrayBinding*>(member)) {
            for (UiArrayMemberList* item = array->members; item; item = item->next) {
                if (auto* element = cast<UiObjectDefinition*>(item->member))
                    found = aliasedIds(element->initializer, std::move(found));
            }
        } else if (auto* component = cast<UiInlineComponent*>(member); component && component->component) {
            found = aliasedIds(component->component->initializer, std::move(found));
        }
    }
    return found;
}

// Walks one file's tree and appends to the caller's list. It holds references to the components
// and findings, so it must not outlive them; findings() uses it as a temporary.
class FileCheck {
public:
    FileCheck(const QString& file, const QString& source, const Components& components,
              QList<PlainTextRule::Finding>& findings)
        : m_file(file), m_source(source), m_components(components), m_findings(findings)
    {
    }

    void run(UiProgram* program)
    {
        UiObjectDefinition* root = rootOf(program);
        if (!root)
            return;
        // Must come before the walk, since object() looks up ids in this map and an alias can
        // refer to an object nested anywhere below the root.
        m_aliased = aliasedIds(root->initializer);
        object(root->qualifiedTypeNameId, root->initializer, QStringLiteral("the root of this file"));
    }

private:
    // componentRoot: how to name the component when the object is one's root.
    void object(UiQualifiedId* type, UiObjectInitializer* initializer, const QString& componentRoot = {})
    {
        const QString typeName = lastSegment(type);
        const TypeFacts facts = m_components.facts(typeName, m_file);
        const Bindings bindings = bindingsOf(initializer);
        // The object's own binding wins, even when it replaces an inherited plain format with
        // another one.
        const Format format = bindings.format != Format::unset ? bindings.format : facts.format;
        const SourceLocation where = type ? type->identifierToken : SourceLocation{};

        // For Text and Label an unset format is a problem too, because they guess. The branches
        // below give at most one finding per object, and the object's own computed text comes
        // first.
        if (facts.kind == TextKind::guessing && format != Format::plain) {
            // A bound text without an expression is a block and counts as computed.
            if (bindings.textBound && !(bindings.text && isLiteral(bindings.text))) {
                report(where, QStringLiteral("%1 shows %2 without `textFormat: Text.PlainText`")
                                  .arg(typeName, quoted(bindings.text)));
            } else if (!componentRoot.isEmpty()) {
                // Reached when the root has no text or a literal one; either can be replaced by
                // whoever uses the component.
                report(where, QStringLiteral("%1 is %2, so its users set its text; give it "
                                             "`textFormat: Text.PlainText`")
                                  .arg(typeName, componentRoot));
            } else if (!bindings.id.isEmpty() && m_aliased.contains(bindings.id)) {
                report(where, QStringLiteral("%1 `%2` hands its text out through the alias `%3`; give it "
                                             "`textFormat: Text.PlainText`")
                                  .arg(typeName, bindings.id, m_aliased.value(bindings.id)));
            }
        } else if (facts.kind == TextKind::plainByDefault && format == Format::other && bindings.textBound &&
                   !(bindings.text && isLiteral(bindings.text))) {
            // The editors start plain, so only an explicit or inherited format other than
            // PlainText leads here.
            report(where, QStringLiteral("%1 shows %2 in a rich format; leave it plain (`textFormat: "
                                         "TextEdit.PlainText`)")
                              .arg(typeName, quoted(bindings.text)));
        }
        // Runs whatever was decided above, so children of non-text types and of reported objects
        // are checked as well.
        members(initializer);
    }

    // Calls object() for each nested object, which calls back here, until the whole tree has been
    // visited. An object can sit among the members, in a binding, in an array, as a property's
    // initial value or in an inline component.
    void members(UiObjectInitializer* initializer)
    {
        if (!initializer)
            return;
        for (UiObjectMemberList* list = initializer->members; list; list = list->next) {
            UiObjectMember* member = list->member;
            if (auto* child = cast<UiObjectDefinition*>(member)) {
                object(child->qualifiedTypeNameId, child->initializer);
            } else if (auto* binding = cast<UiObjectBinding*>(member)) {
                object(binding->qualifiedTypeNameId, binding->initializer);
            } else if (auto* array = cast<UiArrayBinding*>(member)) {
                for (UiArrayMemberList* item = array->members; item; item = item->next) {
                    if (auto* element = cast<UiObjectDefinition*>(item->member))
                        object(element->qualifiedTypeNameId, element->initializer);
                }
            } else if (auto* property = cast<UiPublicMember*>(member); property && property->binding) {
                if (auto* value = cast<UiObjectDefinition*>(property->binding))
                    object(value->qualifiedTypeNameId, value->initializer);
                else if (auto* value = cast<UiObjectBinding*>(property->binding))
                    object(value->qualifiedTypeNameId, value->initializer);
            } else if (auto* component = cast<UiInlineComponent*>(member);
                       component && component->component) {
                // The name passed along marks this object as a component root, so it is reported
                // even without a text of its own.
                object(component->component->qualifiedTypeNameId, component->component->initializer,
                       QStringLiteral("the root of the component %1").arg(component->name.toString()));
            }
        }
    }

    QString quoted(ExpressionNode* expression) const
    {
        // The caller has no expression to show when the binding is a block.
        if (!expression)
            return QStringLiteral("a computed text");
        const SourceLocation first = expression->firstSourceLocation();
        const SourceLocation last = expression->lastSourceLocation();
        // Cuts the code out of the source by offset, from the first token to the end of the last
        // one. simplified() then folds line breaks and indentation into single spaces, so the
        // message stays on one line.
        const QString code = m_source.mid(first.offset, last.end() - first.offset).simplified();
        // At most 60 characters remain: a piece of 61 becomes its first 57 plus three dots.
        return QStringLiteral("`%1`").arg(code.size() > 60 ? code.left(57) + QStringLiteral("...") : code);
    }

    void report(const SourceLocation& where, const QString& message)
    {
        m_findings.append({m_file, int(where.startLine), int(where.startColumn), message});
    }

    QString m_file;
    QString m_source;
    const Components& m_components;
    QList<PlainTextRule::Finding>& m_findings;
    // From an object's id to the alias that exposes it; empty until run() fills it.
    QHash<QString, QString> m_aliased;
};

} // namespace

QString PlainTextRule::Finding::toString() const
{
    return QStringLiteral("%1:%2:%3: %4").arg(file).arg(line).arg(column).arg(message);
}

// Only stores the source. Parsing waits for findings(), so files may be added in any order, even a
// user before the component it uses.
void PlainTextRule::addFile(const QString& path, const QString& source)
{
    m_files.append({path, source});
}

// Parses everything anew on each call and keeps no results in the rule itself.
QList<PlainTextRule::Finding> PlainTextRule::findings() const
{
    // Keeps all engines alive until the second pass is over, since that pass still reads the trees
    // they own.
    std::vector<Parsed> parsed;
    Components components;
    for (const File& file : m_files) {
        parsed.push_back(parse(file.source));
        collectComponents(file.path, parsed.back().program, components);
    }
    QList<Finding> findings;
    // Entry i of parsed belongs to entry i of m_files, because the first loop adds one result per
    // file, failed or not.
    for (size_t i = 0; i < parsed.size(); ++i) {
        const File& file = m_files.at(qsizetype(i));
        if (!parsed[i].program) {
            findings.append(
                {file.path, 0, 0, QStringLiteral("cannot be read as QML (%1)").arg(parsed[i].error)});
            continue;
        }
        FileCheck(file.path, file.source, components, findings).run(parsed[i].program);
    }
    return findings;
}

} // namespace olvarin::test

/*
 * Keeps the described fields, focus and trust in maps guarded by one mutex, and answers the
 * Accessibility queries from them. Fields are keyed by an element's service and path, while focus,
 * deafness and request counts are keyed by process id. The per-field queries go through find(),
 * which takes the lock itself and returns a copy. The mutex is not recursive, so nothing that
 * already holds it may call find() or another locking method. Changing a field does not notify its
 * watches: the test calls announceChange() for that.
 */
#include "FakeAccessibility.h"

#include <QMutexLocker>

namespace olvarin {

// Ties one entry in m_listeners to the lifetime of the handle the caller holds: destroying the
// handle removes the entry. It keeps a plain reference to its owner, so the FakeAccessibility must
// outlive every watch it gave out.
class FakeAccessibility::Watch final : public AccessibleChangeWatch {
public:
    Watch(FakeAccessibility& owner, quint64 id) : m_owner(owner), m_id(id) {}
    ~Watch() override
    {
        QMutexLocker lock(&m_owner.m_mutex);
        m_owner.m_listeners.erase(m_id);
    }

private:
    FakeAccessibility& m_owner;
    quint64 m_id;
};

void FakeAccessibility::setTrusted(bool trusted)
{
    QMutexLocker lock(&m_mutex);
    m_trusted = trusted;
}

void FakeAccessibility::setField(const AccessibleElement& element, Field field)
{
    QMutexLocker lock(&m_mutex);
    m_fields[{element.service, element.path}] = std::move(field);
}

void FakeAccessibility::removeField(const AccessibleElement& element)
{
    QMutexLocker lock(&m_mutex);
    m_fields.erase({element.service, element.path});
}

// Takes no lock here because find() does. An unknown element gives a default Field: an enabled,
// writable text field with no text and no selection.
FakeAccessibility::Field FakeAccessibility::field(const AccessibleElement& element) const
{
    return find(element).value_or(Field{});
}

// With text "hello", selection {1, 3} and replacement "XY", the text becomes "hXYo" and the caret
// lands at 1 + 2 = 3. An element without a field is left alone.
void FakeAccessibility::replaceSelection(const AccessibleElement& element, const QString& replacement)
{
    QMutexLocker lock(&m_mutex);
    auto found = m_fields.find({element.service, element.path});
    if (found == m_fields.end())
        return;
    Field& target = found->second;
    QString value = target.text.value_or(QString());
    // Without a selection the replacement is appended, and missing text counts as empty.
    const TextRange range = target.selection.value_or(TextRange{value.size(), 0});
    value.replace(range.location, range.length, replacement);
    target.text = value;
    target.selection = TextRange{range.location + replacement.size(), 0};
}

void FakeAccessibility::setFocus(qint64 pid, std::optional<AccessibleElement> element)
{
    QMutexLocker lock(&m_mutex);
    // A process is in m_focus or in m_nothingFocused, not both. Passing no element takes it out of
    // both, so searchFocus() then reports it as not on the bus.
    m_nothingFocused.remove(pid);
    if (element)
        m_focus.insert(pid, *element);
    else
        m_focus.remove(pid);
}

void FakeAccessibility::setNothingFocused(qint64 pid)
{
    QMutexLocker lock(&m_mutex);
    m_focus.remove(pid);
    m_nothingFocused.insert(pid);
}

void FakeAccessibility::setDeaf(qint64 pid, bool deaf)
{
    QMutexLocker lock(&m_mutex);
    if (deaf)
        m_deaf.insert(pid);
    else
        m_deaf.remove(pid);
}

int FakeAccessibility::fullAccessibilityRequests(qint64 pid) const
{
    QMutexLocker lock(&m_mutex);
    return m_fullAccessibilityRequests.value(pid);
}

bool FakeAccessibility::isTrusted()
{
    QMutexLocker lock(&m_mutex);
    return m_trusted;
}

FocusSearch FakeAccessibility::searchFocus(qint64 pid)
{
    QMutexLocker lock(&m_mutex);
    if (auto found = m_focus.find(pid); found != m_focus.end())
        return {*found, QStringLiteral("fake"), QStringLiteral("set by the test")};
    // Unlike an unknown process, this one did answer, which the fourth member set to true tells
    // the caller.
    if (m_nothingFocused.contains(pid))
        return {std::nullopt, QStringLiteral("fake"), QStringLiteral("nothing focused"), true};
    // An application the test set up nothing for is not on the bus.
    return {std::nullopt, QString(), QStringLiteral("the process is not on the accessibility bus")};
}

std::optional<FakeAccessibility::Field> FakeAccessibility::find(const AccessibleElement& element) const
{
    QMutexLocker lock(&m_mutex);
    auto found = m_fields.find({element.service, element.path});
    if (found == m_fields.end())
        return std::nullopt;
    return found->second;
}

std::optional<AccessibleRole> FakeAccessibility::role(const AccessibleElement& element)
{
    const auto found = find(element);
    // Empty both when the element has no field and when the test left the role unset; the caller
    // can't tell the two apart.
    return found ? found->role : std::nullopt;
}

std::optional<bool> FakeAccessibility::isEnabled(const AccessibleElement& element)
{
    const auto found = find(element);
    return found ? found->enabled : std::nullopt;
}

bool FakeAccessibility::isTextWritable(const AccessibleElement& element)
{
    const auto found = find(element);
    return found && found->writable;
}

std::optional<QString> FakeAccessibility::text(const AccessibleElement& element)
{
    const auto found = find(element);
    return found ? found->text : std::nullopt;
}

std::optional<TextRange> FakeAccessibility::selectedRange(const AccessibleElement& element)
{
    const auto found = find(element);
    return found ? found->selection : std::nullopt;
}

bool FakeAccessibility::requestFullAccessibility(qint64 pid)
{
    QMutexLocker lock(&m_mutex);
    // Counted before the deafness check, so a request that goes unanswered shows up in the count
    // too.
    ++m_fullAccessibilityRequests[pid];
    return !m_deaf.contains(pid);
}

std::unique_ptr<AccessibleChangeWatch> FakeAccessibility::watchChanges(const AccessibleElement& element,
                                                                       std::function<void()> onChange)
{
    QMutexLocker lock(&m_mutex);
    // Ids are not reused, so several watches on the same element stay separate and each removes
    // just its own entry.
    const quint64 id = m_nextListener++;
    m_listeners.emplace(id, Listener{element, std::move(onChange)});
    return std::make_unique<Watch>(*this, id);
}

void FakeAccessibility::announceChange(const AccessibleElement& element)
{
    // The callbacks are copied under the lock and run after it is released. A callback may
    // therefore read fields or drop its watch, both of which take the same mutex and would
    // deadlock if it were still held.
    std::vector<std::function<void()>> listeners;
    {
        QMutexLocker lock(&m_mutex);
        for (const auto& [id, listener] : m_listeners) {
            if (listener.element == element)
                listeners.push_back(listener.onChange);
        }
    }
    for (const auto& onChange : listeners)
        onChange();
}

int FakeAccessibility::changeWatches() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_listeners.size());
}

} // namespace olvarin

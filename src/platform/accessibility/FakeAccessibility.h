#pragma once

#include "Accessibility.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <map>
#include <vector>

namespace olvarin {

// In-memory accessibility for tests: fields the test describes, one focused
// element per process. Thread-safe, so background captures can use it.
class FakeAccessibility final : public Accessibility {
    Q_OBJECT
public:
    struct Field {
        std::optional<AccessibleRole> role = AccessibleRole::textField;
        std::optional<bool> enabled = true;
        bool writable = true;
        std::optional<QString> text;
        std::optional<TextRange> selection;
    };

    using Accessibility::Accessibility;

    void setTrusted(bool trusted);
    void setField(const AccessibleElement& element, Field field);
    void removeField(const AccessibleElement& element);
    Field field(const AccessibleElement& element) const;
    // Changes the field's text and puts the caret at the end of what
    // replaced the selection, the way typing or pasting does.
    void replaceSelection(const AccessibleElement& element, const QString& replacement);
    void setFocus(qint64 pid, std::optional<AccessibleElement> element);
    // The application answers that none of its objects holds the focus, as
    // some do while another client grabs the keyboard.
    void setNothingFocused(qint64 pid);
    int fullAccessibilityRequests(qint64 pid) const;
    // The application does not answer when asked for its full tree, as one
    // not yet on the bus or too busy to answer in time.
    void setDeaf(qint64 pid, bool deaf);
    // The element announces that its text or caret changed, as applications
    // on the accessibility bus do: the watches of that element hear it.
    void announceChange(const AccessibleElement& element);
    // How many watches listen now.
    int changeWatches() const;

    bool isTrusted() override;
    FocusSearch searchFocus(qint64 pid) override;
    std::optional<AccessibleRole> role(const AccessibleElement& element) override;
    std::optional<bool> isEnabled(const AccessibleElement& element) override;
    bool isTextWritable(const AccessibleElement& element) override;
    std::optional<QString> text(const AccessibleElement& element) override;
    std::optional<TextRange> selectedRange(const AccessibleElement& element) override;
    bool requestFullAccessibility(qint64 pid) override;
    std::unique_ptr<AccessibleChangeWatch> watchChanges(const AccessibleElement& element,
                                                        std::function<void()> onChange) override;

private:
    struct Listener {
        AccessibleElement element;
        std::function<void()> onChange;
    };
    class Watch;

    std::optional<Field> find(const AccessibleElement& element) const;

    mutable QMutex m_mutex;
    bool m_trusted = true;
    std::map<std::pair<QString, QString>, Field> m_fields;
    QHash<qint64, AccessibleElement> m_focus;
    QSet<qint64> m_nothingFocused;
    QHash<qint64, int> m_fullAccessibilityRequests;
    QSet<qint64> m_deaf;
    quint64 m_nextListener = 1;
    std::map<quint64, Listener> m_listeners;
};

} // namespace olvarin

#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace olvarin {

// A stretch of a field's text in UTF-16 code units (QString indices).
struct TextRange {
    // The marker some toolkits use for "no location".
    static constexpr qint64 notFound = std::numeric_limits<qint64>::max();

    qint64 location = 0;
    qint64 length = 0;
    bool operator==(const TextRange&) const = default;
};

// One user-interface object of another application, as the accessibility
// bus names it. A plain value: it can be kept, copied between threads and
// compared; it says nothing about whether the object still exists.
struct AccessibleElement {
    QString service; // the owning application's bus name
    QString path;    // the object's path on that bus
    bool operator==(const AccessibleElement&) const = default;
};

// The outcome of looking for an application's focused element, with enough
// words for a log line that explains a dictation that found no field.
struct FocusSearch {
    std::optional<AccessibleElement> element;
    // The application's name on the accessibility bus, when it is known.
    QString application;
    // Which way found the element, or why none was found.
    QString how;
    // The application answered, and none of its objects holds the focus.
    // Some toolkits report their field unfocused for as long as another
    // client grabs the keyboard, as a held dictation shortcut does.
    bool nothingFocused = false;
};

// Held while someone listens to an element's announcements; destroying it
// ends the listening.
class AccessibleChangeWatch {
public:
    virtual ~AccessibleChangeWatch() = default;
};

// What kind of text object an element is, as far as delivery cares.
enum class AccessibleRole { other, textField, textArea, comboBox, secureTextField };

// The focused element of other applications and its text, read through the
// desktop's accessibility service. Every call may block for a short time (a
// bounded timeout per message) and may be made from any thread; a call that
// fails or times out reports "unreadable" (nullopt or false).
class Accessibility : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The accessibility service is reachable and answers.
    virtual bool isTrusted() = 0;
    // The element that has the keyboard focus inside the application with
    // this process id.
    virtual FocusSearch searchFocus(qint64 pid) = 0;
    std::optional<AccessibleElement> focusedElement(qint64 pid) { return searchFocus(pid).element; }
    virtual std::optional<AccessibleRole> role(const AccessibleElement& element) = 0;
    virtual std::optional<bool> isEnabled(const AccessibleElement& element) = 0;
    // The user may change the element's text (so a paste can land in it).
    virtual bool isTextWritable(const AccessibleElement& element) = 0;
    virtual std::optional<QString> text(const AccessibleElement& element) = 0;
    // The selected range, or the caret as an empty range, in UTF-16 units.
    virtual std::optional<TextRange> selectedRange(const AccessibleElement& element) = 0;
    // Asks an application to build its full accessibility tree, where the
    // desktop has a way to; harmless when it has none. False when the
    // application could not be asked (not on the bus yet, or no answer).
    virtual bool requestFullAccessibility(qint64 pid) = 0;
    // Calls onChange each time the element announces that its text or its
    // caret changed, for as long as the returned watch lives; on the thread
    // this object lives in, never from inside another call to this object.
    // An announcement says when to read again and proves nothing; some
    // applications send none. Call it on this object's thread.
    virtual std::unique_ptr<AccessibleChangeWatch> watchChanges(const AccessibleElement& element,
                                                                std::function<void()> onChange) = 0;
};

} // namespace olvarin

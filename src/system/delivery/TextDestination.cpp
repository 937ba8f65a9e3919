#include "TextDestination.h"

#include "LineBreaks.h"
#include "PasteboardSnapshot.h"
#include "TextInsertionExpectation.h"
#include "core/Text.h"

#include <QLoggingCategory>

namespace olvarin {

Q_LOGGING_CATEGORY(lcDelivery, "olvarin.system.delivery", QtInfoMsg)

using namespace std::chrono_literals;
using Delivery = TextDestination::Delivery;

namespace {

constexpr auto modifierPoll = 25ms;
constexpr int modifierPolls = 20;
constexpr auto keyPause = 20ms;
constexpr auto readBackPause = 60ms;
constexpr int readBacks = 18;
constexpr auto restoreDelay = 800ms;
// A field that no object holds while the shortcut is held is looked for
// again after the keys' release (waited for up to 2 s), until the window
// has its focus back (up to about 1.5 s more).
constexpr auto releasePoll = 25ms;
constexpr int releasePolls = 80;
constexpr auto refocusPause = 50ms;
constexpr int refocusLooks = 30;
constexpr Qt::KeyboardModifiers pasteBlockingModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// Why a focused element is no target, or nullopt when it is one.
std::optional<QString> refusal(Accessibility& accessibility, const AccessibleElement& element)
{
    const auto role = accessibility.role(element);
    if (role == AccessibleRole::secureTextField)
        return QStringLiteral("a password field");
    if (role != AccessibleRole::textField && role != AccessibleRole::textArea &&
        role != AccessibleRole::comboBox)
        return role ? QStringLiteral("not a text field") : QStringLiteral("its role is unreadable");
    if (accessibility.isEnabled(element) == false)
        return QStringLiteral("disabled");
    if (!accessibility.isTextWritable(element))
        return QStringLiteral("read-only");
    return std::nullopt;
}

bool isEditable(Accessibility& accessibility, const AccessibleElement& element)
{
    return !refusal(accessibility, element);
}

// The field is still the focused editable element of the frontmost
// application (its content may have changed).
bool holdsFocus(const DeliveryPlatform& platform, const TextDestination& destination)
{
    Accessibility& accessibility = platform.accessibility;
    return accessibility.isTrusted() && platform.activeWindow.frontmostProcessId() == destination.pid &&
           accessibility.focusedElement(destination.pid) == destination.element &&
           isEditable(accessibility, destination.element);
}

bool modifiersHeld(const DeliveryPlatform& platform)
{
    return platform.keys.heldModifiers() & pasteBlockingModifiers;
}

// Waits; false when the token interrupted the wait.
QCoro::Task<bool> pause(Clock& clock, std::chrono::milliseconds delay, CancellationToken token)
{
    try {
        co_await clock.sleep(delay, token);
    } catch (const CancellationError&) {
        co_return false;
    }
    co_return true;
}

struct Attempt {
    Delivery delivery;
    const char* why;
};

QCoro::Task<Attempt> attemptInsert(TextDestination destination, DeliveryPlatform platform, QString text,
                                   CancellationToken token)
{
    auto stillFocused = [&] {
        return platform.blockingWork.compute<bool>([&] { return destination.isStillFocused(platform); });
    };

    if (token.isCancelled() || !co_await stillFocused())
        co_return {Delivery::focusChanged, "the field changed or lost the focus before the paste"};

    // The user may still hold the shortcut's keys; pasting now would combine
    // with them.
    for (int poll = 0; poll < modifierPolls && modifiersHeld(platform); ++poll) {
        if (!co_await pause(platform.clock, modifierPoll, token))
            co_return {Delivery::unconfirmed, "cancelled while keys were held"};
    }
    if (token.isCancelled())
        co_return {Delivery::focusChanged, "cancelled before the paste"};
    if (modifiersHeld(platform))
        co_return {Delivery::focusChanged, "modifier keys stayed held"};
    if (!co_await stillFocused())
        co_return {Delivery::focusChanged, "the field changed or lost the focus before the paste"};

    const auto expectation =
        TextInsertionExpectation::make(destination.originalValue, destination.selection, text);
    if (!platform.keys.prepareChord())
        co_return {Delivery::unconfirmed, "the paste keys cannot be sent"};

    const PasteboardSnapshot snapshot(platform.clipboard);
    platform.clipboard.clear();
    if (!platform.clipboard.setText(text)) {
        snapshot.restore();
        co_return {Delivery::unconfirmed, "the clipboard refused the text"};
    }
    const qint64 changeCount = platform.clipboard.changeCount();
    auto scheduleRestore = [&] { snapshot.restoreLater(platform.clock, restoreDelay, changeCount); };
    auto post = [&](PasteKey key) { platform.keys.post(key, destination.pid); };

    post(PasteKey::modifierDown);
    if (!co_await pause(platform.clock, keyPause, token)) {
        post(PasteKey::modifierUp);
        scheduleRestore();
        co_return {Delivery::unconfirmed, "cancelled during the paste"};
    }
    if (token.isCancelled() || !co_await stillFocused()) {
        post(PasteKey::modifierUp);
        scheduleRestore();
        co_return {Delivery::focusChanged, "the field changed or lost the focus during the paste"};
    }
    post(PasteKey::vDown);
    if (!co_await pause(platform.clock, keyPause, token)) {
        post(PasteKey::vUp);
        post(PasteKey::modifierUp);
        scheduleRestore();
        co_return {Delivery::unconfirmed, "cancelled during the paste"};
    }
    post(PasteKey::vUp);
    post(PasteKey::modifierUp);
    if (token.isCancelled()) {
        scheduleRestore();
        co_return {Delivery::unconfirmed, "cancelled after the paste"};
    }

    enum class Reading { confirmed, waiting, lost };
    auto readBack = [&]() -> Reading {
        if (expectation && expectation->expected != expectation->before) {
            const auto value = platform.accessibility.text(destination.element);
            if (value && (text::canonicallyEqual(*value, expectation->expected) ||
                          text::canonicallyEqual(droppingTrailingLineBreaks(*value),
                                                 droppingTrailingLineBreaks(expectation->expected))))
                return Reading::confirmed;
        }
        return holdsFocus(platform, destination) ? Reading::waiting : Reading::lost;
    };
    for (int read = 1; read <= readBacks; ++read) {
        if (read > 1 && (token.isCancelled() || !co_await pause(platform.clock, readBackPause, token))) {
            scheduleRestore();
            co_return {Delivery::unconfirmed, "cancelled while reading the field back"};
        }
        const Reading reading = co_await platform.blockingWork.compute<Reading>(readBack);
        if (reading == Reading::confirmed) {
            scheduleRestore();
            co_return {Delivery::inserted, "read back"};
        }
        if (reading == Reading::lost) {
            scheduleRestore();
            co_return {Delivery::unconfirmed, "the field lost the focus before the paste could be verified"};
        }
    }
    co_await pause(platform.clock, readBackPause, token);
    scheduleRestore();
    co_return {Delivery::unconfirmed, expectation
                                          ? "the field never read back as expected"
                                          : "the field's text or selection was unreadable at capture"};
}

} // namespace

namespace {

// One look for the field, with the line that explains what it found.
struct Look {
    std::optional<TextDestination> destination;
    // Nothing holds the focus in an application that answered: a field
    // may come back to it once the keyboard is no longer grabbed.
    bool nothingFocused = false;
    QString decision;
};

Look look(const DeliveryPlatform& platform)
{
    Accessibility& accessibility = platform.accessibility;
    if (!accessibility.isTrusted())
        return {std::nullopt, false, QStringLiteral("capture: no field, desktop accessibility is off")};
    const auto pid = platform.activeWindow.frontmostProcessId();
    if (!pid)
        return {std::nullopt, false, QStringLiteral("capture: no field, no active window with a process")};
    if (*pid == platform.ownProcessId)
        return {std::nullopt, false, QStringLiteral("capture: no field, this application is the active one")};
    platform.fullAccessibility.request(*pid);
    const FocusSearch search = accessibility.searchFocus(*pid);
    const QString described =
        QStringLiteral("capture: pid %1 (%2), %3")
            .arg(*pid)
            .arg(search.application.isEmpty() ? QStringLiteral("unknown") : search.application, search.how);
    if (!search.element)
        return {std::nullopt, search.nothingFocused, described + QStringLiteral(" -> no focused object")};
    if (const auto why = refusal(accessibility, *search.element))
        return {std::nullopt, false, described + QStringLiteral(" -> refused, ") + *why};
    TextDestination destination{*pid, *search.element, accessibility.selectedRange(*search.element),
                                accessibility.text(*search.element)};
    const QString found =
        QStringLiteral(" -> field %1 text %2 selection %3")
            .arg(search.element->path,
                 destination.originalValue ? QStringLiteral("readable") : QStringLiteral("unreadable"),
                 destination.selection ? QStringLiteral("readable") : QStringLiteral("unreadable"));
    return {std::move(destination), false, described + found};
}

} // namespace

std::optional<TextDestination> TextDestination::capture(const DeliveryPlatform& platform)
{
    Look result = look(platform);
    qCDebug(lcDelivery).noquote() << result.decision;
    return std::move(result.destination);
}

// While the shortcut is held, its key grab takes the keyboard focus from the
// target window, and some toolkits (Qt among them) then report no focused
// object at all. Unless the application announced its focus earlier, the
// field can only be found once the keys are released and the window has
// its focus back.
QCoro::Task<std::optional<TextDestination>> TextDestination::captureInBackground(DeliveryPlatform platform)
{
    auto lookInBackground = [&] {
        return platform.blockingWork.compute<Look>([&] { return look(platform); });
    };
    Look result = co_await lookInBackground();
    if (!result.nothingFocused) {
        qCDebug(lcDelivery).noquote() << result.decision;
        co_return std::move(result.destination);
    }
    qCDebug(lcDelivery).noquote() << result.decision +
                                         QStringLiteral("; looking again once the keys are released");
    for (int poll = 0; poll < releasePolls && modifiersHeld(platform); ++poll)
        co_await platform.clock.sleep(releasePoll);
    for (int again = 0; again < refocusLooks && result.nothingFocused; ++again) {
        if (again > 0)
            co_await platform.clock.sleep(refocusPause);
        result = co_await lookInBackground();
    }
    qCDebug(lcDelivery).noquote() << result.decision + QStringLiteral(" (after the keys were released)");
    co_return std::move(result.destination);
}

QCoro::Task<Delivery> TextDestination::insert(DeliveryPlatform platform, QString text,
                                              CancellationToken token) const
{
    const TextDestination destination = *this;
    const Attempt attempt = co_await attemptInsert(destination, platform, std::move(text), std::move(token));
    static constexpr const char* names[] = {"inserted", "focusChanged", "unconfirmed"};
    qCDebug(lcDelivery).noquote()
        << QStringLiteral("delivery: pid %1 field %2 ->").arg(destination.pid).arg(destination.element.path)
        << names[int(attempt.delivery)] << "(" << attempt.why << ")";
    co_return attempt.delivery;
}

bool TextDestination::isStillFocused(const DeliveryPlatform& platform) const
{
    if (!holdsFocus(platform, *this))
        return false;
    if (selection && platform.accessibility.selectedRange(element) != selection)
        return false;
    if (originalValue) {
        const auto value = platform.accessibility.text(element);
        if (!value || !text::canonicallyEqual(*value, *originalValue))
            return false;
    }
    return true;
}

std::optional<InsertedRegion> TextDestination::insertedRegion() const
{
    return InsertedRegion::make(originalValue, selection);
}

std::optional<QString> TextDestination::currentText(const DeliveryPlatform& platform) const
{
    if (!holdsFocus(platform, *this))
        return std::nullopt;
    return platform.accessibility.text(element);
}

} // namespace olvarin

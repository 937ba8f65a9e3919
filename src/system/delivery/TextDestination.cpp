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
constexpr Qt::KeyboardModifiers pasteBlockingModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

bool isEditable(Accessibility& accessibility, const AccessibleElement& element)
{
    const auto role = accessibility.role(element);
    if (role == AccessibleRole::secureTextField)
        return false; // password fields are never targets
    if (role != AccessibleRole::textField && role != AccessibleRole::textArea &&
        role != AccessibleRole::comboBox)
        return false;
    if (accessibility.isEnabled(element) == false)
        return false;
    return accessibility.isTextWritable(element);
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

QCoro::Task<Delivery> insertInto(TextDestination destination, DeliveryPlatform platform, QString text,
                                 CancellationToken token)
{
    auto stillFocused = [&] {
        return platform.blockingWork.compute<bool>([&] { return destination.isStillFocused(platform); });
    };

    if (token.isCancelled() || !co_await stillFocused())
        co_return Delivery::focusChanged;

    // The user may still hold the shortcut's keys; pasting now would combine
    // with them.
    for (int poll = 0; poll < modifierPolls && modifiersHeld(platform); ++poll) {
        if (!co_await pause(platform.clock, modifierPoll, token))
            co_return Delivery::unconfirmed;
    }
    if (token.isCancelled() || !co_await stillFocused() || modifiersHeld(platform))
        co_return Delivery::focusChanged;

    const auto expectation =
        TextInsertionExpectation::make(destination.originalValue, destination.selection, text);
    if (!platform.keys.prepareChord())
        co_return Delivery::unconfirmed;

    const PasteboardSnapshot snapshot(platform.clipboard);
    platform.clipboard.clear();
    if (!platform.clipboard.setText(text)) {
        snapshot.restore();
        co_return Delivery::unconfirmed;
    }
    const qint64 changeCount = platform.clipboard.changeCount();
    auto scheduleRestore = [&] { snapshot.restore(platform.clock, restoreDelay, changeCount); };
    auto post = [&](PasteKey key) { platform.keys.post(key, destination.pid); };

    post(PasteKey::modifierDown);
    if (!co_await pause(platform.clock, keyPause, token)) {
        post(PasteKey::modifierUp);
        scheduleRestore();
        co_return Delivery::unconfirmed;
    }
    if (token.isCancelled() || !co_await stillFocused()) {
        post(PasteKey::modifierUp);
        scheduleRestore();
        co_return Delivery::focusChanged;
    }
    post(PasteKey::vDown);
    if (!co_await pause(platform.clock, keyPause, token)) {
        post(PasteKey::vUp);
        post(PasteKey::modifierUp);
        scheduleRestore();
        co_return Delivery::unconfirmed;
    }
    post(PasteKey::vUp);
    post(PasteKey::modifierUp);
    if (token.isCancelled()) {
        scheduleRestore();
        co_return Delivery::unconfirmed;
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
            co_return Delivery::unconfirmed;
        }
        const Reading reading = co_await platform.blockingWork.compute<Reading>(readBack);
        if (reading == Reading::confirmed) {
            scheduleRestore();
            co_return Delivery::inserted;
        }
        if (reading == Reading::lost) {
            qCDebug(lcDelivery) << "the field lost the focus before the paste could be verified";
            scheduleRestore();
            co_return Delivery::unconfirmed;
        }
    }
    co_await pause(platform.clock, readBackPause, token);
    qCDebug(lcDelivery) << "the paste could not be verified";
    scheduleRestore();
    co_return Delivery::unconfirmed;
}

} // namespace

std::optional<TextDestination> TextDestination::capture(const DeliveryPlatform& platform)
{
    Accessibility& accessibility = platform.accessibility;
    if (!accessibility.isTrusted())
        return std::nullopt;
    const auto pid = platform.activeWindow.frontmostProcessId();
    if (!pid || *pid == platform.ownProcessId)
        return std::nullopt;
    platform.fullAccessibility.request(*pid);
    const auto element = accessibility.focusedElement(*pid);
    if (!element || !isEditable(accessibility, *element))
        return std::nullopt;
    return TextDestination{*pid, *element, accessibility.selectedRange(*element),
                           accessibility.text(*element)};
}

QCoro::Task<std::optional<TextDestination>> TextDestination::captureInBackground(DeliveryPlatform platform)
{
    co_return co_await platform.blockingWork.compute<std::optional<TextDestination>>(
        [&] { return capture(platform); });
}

QCoro::Task<Delivery> TextDestination::insert(DeliveryPlatform platform, QString text,
                                              CancellationToken token) const
{
    return insertInto(*this, platform, std::move(text), std::move(token));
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

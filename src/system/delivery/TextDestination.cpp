#include "TextDestination.h"

#include "LineBreaks.h"
#include "PasteboardSnapshot.h"
#include "TextInsertionExpectation.h"
#include "core/Text.h"

#include <QElapsedTimer>
#include <QLoggingCategory>

namespace olvarin {

Q_LOGGING_CATEGORY(lcDelivery, "olvarin.system.delivery", QtInfoMsg)

using namespace std::chrono_literals;
using Delivery = TextDestination::Delivery;

namespace {

// The paste waits for the user to let go of every key (the shortcut's
// among them) for up to 5 s: pasting while keys are held would combine
// with them, and a held shortcut key keeps the keyboard grabbed.
constexpr auto keyReleasePoll = 25ms;
constexpr int keyReleasePolls = 200;
// The X server handles synthetic keys in order and gives V's press the
// modifier's state, so V needs no long wait after the modifier; V itself is
// held a while, as a person would.
constexpr auto modifierPause = 10ms;
constexpr auto vHold = 20ms;
// The field is read back from V's press for 1.1 s. Browsers show a paste in
// their accessibility tree some tens of milliseconds after the keys: the
// field is read again at once when it announces a changed text or caret,
// and every 10 ms whether it announces or not.
constexpr auto readBackPause = 10ms;
constexpr auto readBackWindow = 1100ms;
// Whether the field still has the focus takes several messages to learn;
// a read that did not confirm asks it every 60 ms.
constexpr int readsPerFocusLook = 6;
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

QString describe(const AccessibleElement& element)
{
    return element.service + QLatin1Char(' ') + element.path;
}

QString describe(const std::optional<TextRange>& range)
{
    if (!range)
        return QStringLiteral("unreadable");
    return QStringLiteral("%1+%2").arg(range->location).arg(range->length);
}

// Two texts compared without showing them: the user's words stay out of
// the log.
QString describeDifference(const std::optional<QString>& now, const QString& wanted, const char* wantedName)
{
    if (!now)
        return QStringLiteral("unreadable, %1 %2 characters")
            .arg(QLatin1String(wantedName))
            .arg(wanted.size());
    qsizetype first = 0;
    while (first < now->size() && first < wanted.size() && now->at(first) == wanted.at(first))
        ++first;
    return QStringLiteral("%1 characters, %2 %3, first difference at %4")
        .arg(now->size())
        .arg(QLatin1String(wantedName))
        .arg(wanted.size())
        .arg(first);
}

// Which check says the field is no longer the focused editable element of
// the frontmost application, with the values it compared; nullopt while it
// still is (its content may have changed).
std::optional<QString> focusLoss(const DeliveryPlatform& platform, const TextDestination& destination)
{
    Accessibility& accessibility = platform.accessibility;
    if (!accessibility.isTrusted())
        return QStringLiteral("accessibility: desktop accessibility is off");
    const auto frontmost = platform.activeWindow.frontmostProcessId();
    if (frontmost != destination.pid)
        return QStringLiteral("frontmost process: %1, captured %2")
            .arg(frontmost ? QString::number(*frontmost) : QStringLiteral("none"))
            .arg(destination.pid);
    const FocusSearch search = accessibility.searchFocus(destination.pid);
    if (search.element != destination.element)
        return QStringLiteral("focused element: %1 (%2), captured %3")
            .arg(search.element ? describe(*search.element) : QStringLiteral("none"), search.how,
                 describe(destination.element));
    if (const auto why = refusal(accessibility, destination.element))
        return QStringLiteral("editable: the field is now %1").arg(*why);
    return std::nullopt;
}

// Which check says the user changed the field since its capture (typed,
// moved the caret), with the values it compared; nullopt when unchanged.
std::optional<QString> contentChange(const DeliveryPlatform& platform, const TextDestination& destination)
{
    if (destination.selection) {
        const auto selection = platform.accessibility.selectedRange(destination.element);
        if (selection != destination.selection)
            return QStringLiteral("selection: %1, captured %2")
                .arg(describe(selection), describe(destination.selection));
    }
    if (destination.originalValue) {
        const auto value = platform.accessibility.text(destination.element);
        if (!value || !text::canonicallyEqual(*value, *destination.originalValue))
            return QStringLiteral("text: ") +
                   describeDifference(value, *destination.originalValue, "captured");
    }
    return std::nullopt;
}

std::optional<QString> stillFocusedMismatch(const DeliveryPlatform& platform,
                                            const TextDestination& destination)
{
    if (auto lost = focusLoss(platform, destination))
        return lost;
    return contentChange(platform, destination);
}

// The keys the user still holds, named; nullopt when none is held.
std::optional<QString> heldKeys(const DeliveryPlatform& platform)
{
    const Qt::KeyboardModifiers modifiers = platform.keys.heldModifiers() & pasteBlockingModifiers;
    QStringList held;
    if (modifiers & Qt::ControlModifier)
        held << QStringLiteral("Ctrl");
    if (modifiers & Qt::AltModifier)
        held << QStringLiteral("Alt");
    if (modifiers & Qt::ShiftModifier)
        held << QStringLiteral("Shift");
    if (modifiers & Qt::MetaModifier)
        held << QStringLiteral("Super");
    if (platform.keys.otherKeyHeld())
        held << QStringLiteral("another key");
    if (held.isEmpty())
        return std::nullopt;
    return held.join(QLatin1Char('+'));
}

bool keysHeld(const DeliveryPlatform& platform)
{
    return heldKeys(platform).has_value();
}

// Why no read-back can confirm a paste into this field.
QString missingExpectation(const TextDestination& destination)
{
    if (!destination.originalValue)
        return QStringLiteral("expectation: the field's text was unreadable at capture");
    if (!destination.selection)
        return QStringLiteral("expectation: the field's selection was unreadable at capture");
    return QStringLiteral("expectation: the captured selection %1 lies outside the captured text of %2 "
                          "characters")
        .arg(describe(destination.selection))
        .arg(destination.originalValue->size());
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

// The field's announcements of a changed text or caret, counted, and the
// read-back's pause that the next one ends.
struct Announcements {
    int count = 0;
    std::optional<CancellationSource> waiting;
};

// Waits up to delay, less when the field announces a change meanwhile; not
// at all when it announced one since the count was `seen`. False when the
// token interrupted the wait.
QCoro::Task<bool> pauseUnlessAnnounced(Clock& clock, std::chrono::milliseconds delay, CancellationToken token,
                                       std::shared_ptr<Announcements> announcements, int seen)
{
    if (token.isCancelled())
        co_return false;
    if (announcements->count != seen)
        co_return true;
    CancellationSource wake;
    announcements->waiting = wake;
    const quint64 forwarded = token.onCancel([wake]() mutable { wake.cancel(); });
    try {
        co_await clock.sleep(delay, wake.token());
    } catch (const CancellationError&) {
    }
    token.removeCallback(forwarded);
    announcements->waiting.reset();
    co_return !token.isCancelled();
}

// What happened, and for anything but a verified paste which check said
// so, with the values it compared.
struct Attempt {
    Delivery delivery;
    QString why;
};

QCoro::Task<Attempt> attemptInsert(TextDestination destination, DeliveryPlatform platform, QString text,
                                   CancellationToken token)
{
    // Where the time goes, for the log line of a verified paste.
    QElapsedTimer total;
    total.start();
    qint64 checkingMs = 0;
    auto mismatch = [&]() -> QCoro::Task<std::optional<QString>> {
        QElapsedTimer checking;
        checking.start();
        // The focus and the content are asked for at the same time: each
        // takes a few messages, and slow applications answer them in turn.
        auto focus = platform.blockingWork.compute<std::optional<QString>>(
            [&] { return focusLoss(platform, destination); });
        auto content = platform.blockingWork.compute<std::optional<QString>>(
            [&] { return contentChange(platform, destination); });
        std::optional<QString> lost = co_await std::move(focus);
        std::optional<QString> changed = co_await std::move(content);
        checkingMs += checking.elapsed();
        co_return lost ? lost : changed;
    };

    if (token.isCancelled())
        co_return {Delivery::focusChanged, QStringLiteral("cancellation: cancelled before the paste")};

    // Listened to from now on, so that the application has long learnt that
    // someone listens when the paste lands. An announcement is taken in on
    // a timer of its own: it may arrive inside any call.
    auto announcements = std::make_shared<Announcements>();
    const auto watch =
        platform.accessibility.watchChanges(destination.element, [announcements, &clock = platform.clock] {
            clock.schedule(0ms, [announcements] {
                ++announcements->count;
                if (auto waiting = announcements->waiting)
                    waiting->cancel();
            });
        });

    // The user may still hold the shortcut's keys; pasting now would combine
    // with them. The field is looked at once they are up: while a grabbed
    // key is held, some toolkits report their field unfocused.
    int waited = 0;
    for (; waited < keyReleasePolls && keysHeld(platform); ++waited) {
        if (!co_await pause(platform.clock, keyReleasePoll, token))
            co_return {Delivery::unconfirmed, QStringLiteral("cancellation: cancelled while keys were held")};
    }
    if (token.isCancelled())
        co_return {Delivery::focusChanged, QStringLiteral("cancellation: cancelled before the paste")};
    if (const auto held = heldKeys(platform))
        co_return {Delivery::focusChanged, QStringLiteral("held keys: %1 still held after %2 ms")
                                               .arg(*held)
                                               .arg(waited * keyReleasePoll.count())};
    if (const auto why = co_await mismatch())
        co_return {Delivery::focusChanged, QStringLiteral("before the paste, ") + *why};

    const auto expectation =
        TextInsertionExpectation::make(destination.originalValue, destination.selection, text);
    if (!platform.keys.prepareChord())
        co_return {Delivery::unconfirmed, QStringLiteral("paste keys: synthetic keys are unavailable")};

    const PasteboardSnapshot snapshot(platform.clipboard);
    platform.clipboard.clear();
    if (!platform.clipboard.setText(text)) {
        snapshot.restore();
        co_return {Delivery::unconfirmed, QStringLiteral("clipboard: it refused the text")};
    }
    const qint64 changeCount = platform.clipboard.changeCount();
    auto scheduleRestore = [&] { snapshot.restoreLater(platform.clock, restoreDelay, changeCount); };
    auto post = [&](PasteKey key) { platform.keys.post(key, destination.pid); };

    post(PasteKey::modifierDown);
    // The field is looked at again while the modifier settles: V goes down
    // once both the pause and the look are over.
    auto looking = mismatch();
    const bool paused = co_await pause(platform.clock, modifierPause, token);
    const std::optional<QString> changed = co_await std::move(looking);
    if (!paused) {
        post(PasteKey::modifierUp);
        scheduleRestore();
        co_return {Delivery::unconfirmed, QStringLiteral("cancellation: cancelled during the paste")};
    }
    if (token.isCancelled()) {
        post(PasteKey::modifierUp);
        scheduleRestore();
        co_return {Delivery::focusChanged, QStringLiteral("cancellation: cancelled during the paste")};
    }
    if (const auto why = changed) {
        post(PasteKey::modifierUp);
        scheduleRestore();
        co_return {Delivery::focusChanged, QStringLiteral("during the paste, ") + *why};
    }
    post(PasteKey::vDown);
    // Applications paste on V's press: the field is read back from then on,
    // while V is held, and the keys go up after the hold or at once when a
    // read confirmed the paste.
    bool keysUp = false;
    auto releaseKeys = [&] {
        if (!std::exchange(keysUp, true)) {
            post(PasteKey::vUp);
            post(PasteKey::modifierUp);
        }
    };

    const bool confirmable = expectation && expectation->expected != expectation->before;
    struct Reading {
        bool confirmed = false;
        // Why the field can no longer be read back, when it cannot.
        std::optional<QString> lost;
        std::optional<QString> value;
    };
    auto readBack = [&](int read) -> Reading {
        Reading reading;
        if (confirmable) {
            reading.value = platform.accessibility.text(destination.element);
            if (reading.value &&
                (text::canonicallyEqual(*reading.value, expectation->expected) ||
                 text::canonicallyEqual(droppingTrailingLineBreaks(*reading.value),
                                        droppingTrailingLineBreaks(expectation->expected)))) {
                reading.confirmed = true;
                return reading;
            }
        }
        if (read % readsPerFocusLook == 0)
            reading.lost = focusLoss(platform, destination);
        return reading;
    };
    std::optional<QString> lastValue;
    qint64 readingMs = 0;
    const QDateTime pressed = platform.clock.now();
    const auto sincePress = [&] { return std::chrono::milliseconds(pressed.msecsTo(platform.clock.now())); };
    int seen = announcements->count;
    int read = 1;
    for (;; ++read) {
        if (read > 1 &&
            !co_await pauseUnlessAnnounced(platform.clock, readBackPause, token, announcements, seen)) {
            releaseKeys();
            scheduleRestore();
            co_return {Delivery::unconfirmed,
                       QStringLiteral("cancellation: cancelled while reading the field back")};
        }
        // A clock set back ends the window too.
        if (sincePress() >= readBackWindow || sincePress() < 0ms)
            break;
        if (sincePress() >= vHold)
            releaseKeys();
        seen = announcements->count;
        QElapsedTimer readTimer;
        readTimer.start();
        const Reading reading =
            co_await platform.blockingWork.compute<Reading>([&] { return readBack(read); });
        readingMs += readTimer.elapsed();
        if (reading.confirmed) {
            releaseKeys();
            scheduleRestore();
            co_return {Delivery::inserted,
                       QStringLiteral("read back at read %1 after %2 ms; focus checks %3 ms, reads %4 ms, "
                                      "%5 announcements")
                           .arg(read)
                           .arg(total.elapsed())
                           .arg(checkingMs)
                           .arg(readingMs)
                           .arg(announcements->count)};
        }
        lastValue = reading.value;
        if (reading.lost) {
            releaseKeys();
            scheduleRestore();
            co_return {Delivery::unconfirmed,
                       QStringLiteral("read-back %1, before the paste could be verified, ").arg(read) +
                           *reading.lost};
        }
    }
    releaseKeys();
    scheduleRestore();
    if (!expectation)
        co_return {Delivery::unconfirmed, missingExpectation(destination)};
    if (!confirmable)
        co_return {Delivery::unconfirmed,
                   QStringLiteral("expectation: the text equals the selection it replaces, so the field "
                                  "reads the same before and after")};
    co_return {Delivery::unconfirmed,
               QStringLiteral("read-back: after %1 reads the field holds ").arg(read - 1) +
                   describeDifference(lastValue, expectation->expected, "expected")};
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
    // An application off the accessibility bus is named by its process.
    QString application = search.application;
    if (application.isEmpty())
        application = platform.activeWindow.processName(*pid);
    if (application.isEmpty())
        application = QStringLiteral("unknown");
    const QString described =
        QStringLiteral("capture: pid %1 (%2), %3").arg(*pid).arg(application, search.how);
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
    for (int poll = 0; poll < releasePolls && keysHeld(platform); ++poll)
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
    const QString line =
        QStringLiteral("delivery: pid %1 field %2 -> %3 (%4)")
            .arg(destination.pid)
            .arg(destination.element.path, QLatin1String(names[int(attempt.delivery)]), attempt.why);
    // A fallback is rare and the user sees it: its reason is always kept.
    if (attempt.delivery == Delivery::inserted)
        qCDebug(lcDelivery).noquote() << line;
    else
        qCInfo(lcDelivery).noquote() << line;
    co_return attempt.delivery;
}

bool TextDestination::isStillFocused(const DeliveryPlatform& platform) const
{
    return !stillFocusedMismatch(platform, *this);
}

std::optional<InsertedRegion> TextDestination::insertedRegion() const
{
    return InsertedRegion::make(originalValue, selection);
}

std::optional<QString> TextDestination::currentText(const DeliveryPlatform& platform) const
{
    if (focusLoss(platform, *this))
        return std::nullopt;
    return platform.accessibility.text(element);
}

} // namespace olvarin

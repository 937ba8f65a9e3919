/*
 * Plays the target application for the delivery tests and runs deliveries without real time
 * passing. The constructor focuses a field holding "Hello world" and ties the V key to onPaste,
 * which changes the field as a paste would. deliver starts an insertion and moves the fake clock
 * until there is a result; the destructor then runs the timers left over.
 */
#include "DeliveryFixture.h"

namespace olvarin::test {

namespace {
QCoro::Task<void> observe(QCoro::Task<TextDestination::Delivery> task,
                          std::optional<TextDestination::Delivery>& out)
{
    out = co_await std::move(task);
}
} // namespace

DeliveryFixture::DeliveryFixture()
{
    activeWindow.setFrontmostProcessId(targetPid);
    accessibility.setFocus(targetPid, field);
    // The caret stands just before "world", so pasting "dear " gives "Hello dear world".
    setField(QStringLiteral("Hello world"), TextRange{6, 0});
    clipboard.changeExternally({{{QStringLiteral("text/plain"), QByteArray("Earlier")}}});
    onPaste = [this](const QString& text) { accessibility.replaceSelection(field, text); };
    QObject::connect(&keys, &FakePasteKeys::keyPosted, [this](PasteKey key, qint64 pid) {
        // Only V going down for the target counts as a paste; a test may also leave onPaste empty.
        if (key == PasteKey::vDown && pid == targetPid && onPaste)
            onPaste(clipboardText());
    });
}

// The clipboard is put back a while after each insertion: let that finish,
// so no task still waits when the test ends.
DeliveryFixture::~DeliveryFixture()
{
    // The limit of 1000 steps, 100 s of fake time, keeps a timer that renews itself from hanging
    // the test.
    for (int step = 0; clock.pendingTimers() > 0 && step < 1000; ++step)
        clock.advance(std::chrono::milliseconds(100));
}

void DeliveryFixture::setField(const QString& text, std::optional<TextRange> selection)
{
    FakeAccessibility::Field description;
    description.text = text;
    description.selection = selection;
    accessibility.setField(field, description);
}

TextDestination DeliveryFixture::captureField()
{
    const auto destination = TextDestination::capture(platform);
    EXPECT_TRUE(destination.has_value());
    return destination.value_or(TextDestination{});
}

QString DeliveryFixture::clipboardText()
{
    for (const ClipboardItem& item : clipboard.items()) {
        for (const auto& [format, data] : item) {
            if (format == QStringLiteral("text/plain"))
                return QString::fromUtf8(data);
        }
    }
    return {};
}

DeliveryFixture::Outcome DeliveryFixture::deliver(const TextDestination& destination, const QString& text,
                                                  CancellationToken token)
{
    Outcome outcome;
    auto runner = observe(destination.insert(platform, text, token), outcome.delivery);
    const QDateTime start = clock.now();
    // Gives up after 10 s with an empty delivery. Elapsed times come in steps of 5 ms.
    while (!outcome.delivery && start.msecsTo(clock.now()) < 10000)
        clock.advance(std::chrono::milliseconds(5));
    outcome.elapsedMs = start.msecsTo(clock.now());
    return outcome;
}

} // namespace olvarin::test

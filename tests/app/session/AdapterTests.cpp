// The adapters that bind the controller's service interfaces to the real
// services, exercised against those services without any network.
#include "app/foundation/Settings.h"
#include "app/session/FormatterAdapter.h"
#include "support/FakeClock.h"

#include <QDir>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

using namespace olvarin;
using namespace olvarin::test;

namespace {

// Runs a task to its end without an event loop. A QCoro task starts as soon as it is called, so
// one that never has to wait has filled result or failure by the time the inner call returns. The
// task given here must therefore finish without suspending.
template<typename T>
T runNow(QCoro::Task<T> task)
{
    std::optional<T> result;
    std::exception_ptr failure;
    // Everything arrives as parameters, which the coroutine frame keeps; captures would die with
    // the temporary lambda.
    [](QCoro::Task<T> task, std::optional<T>& result, std::exception_ptr& failure) -> QCoro::Task<void> {
        try {
            result.emplace(co_await std::move(task));
        } catch (...) {
            failure = std::current_exception();
        }
    }(std::move(task), result, failure);
    if (failure)
        std::rethrow_exception(failure);
    return *result;
}

} // namespace

TEST(SmartFormatterAdapter, PassesTextThroughWhileOffAndAnnouncesChanges)
{
    Settings settings(QDir::temp().filePath("adapter-settings.json"));
    FakeClock clock;
    SmartFormatterAdapter adapter(std::make_unique<SmartFormatter>(
        settings, clock, PolishService::unconfigured(), DeviceTokenFile(QDir::temp().filePath("token"))));
    QSignalSpy changed(&adapter, &TranscriptFormatter::changed);

    // Switched on the inner formatter, so the adapter has to pass its change signal on; further
    // announcements are allowed.
    adapter.formatter().setEnabled(false);
    EXPECT_FALSE(adapter.enabled());
    EXPECT_GE(changed.count(), 1);
    // The double space would reveal any tidying of the text.
    const TranscriptFormatter::Result result = runNow(adapter.format("hello  there", {"Olvarin"}, {}));
    EXPECT_EQ(result.text, "hello  there");
    EXPECT_EQ(result.note, std::nullopt);

    adapter.shutdown();
    EXPECT_EQ(adapter.formatter().status(), SmartFormatter::Status::off);
}

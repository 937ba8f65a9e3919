/*
 * Chooses the text shown for a failure by testing its dynamic type, with what() as the fallback.
 * The exception_ptr overload rethrows to get at the exception and hands it to the other overload;
 * isCancellation rethrows to test for one type.
 */
#include "core/UserMessage.h"

#include "core/EngineError.h"

namespace olvarin {

QString userMessage(const std::exception& failure, const FailureWording& wording)
{
    if (const auto* engine = dynamic_cast<const EngineError*>(&failure))
        return engine->message();
    if (const auto* transport = dynamic_cast<const TransportError*>(&failure))
        return wording.unreachable.value_or(transport->detail());
    // Without the caller's wording a cancellation falls through to its own what() text.
    if (dynamic_cast<const CancellationError*>(&failure) && wording.interrupted)
        return *wording.interrupted;
    return QString::fromUtf8(failure.what());
}

QString userMessage(const std::exception_ptr& failure, const FailureWording& wording)
{
    try {
        // The pointer must hold an exception: rethrowing a null one is undefined.
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return userMessage(error, wording);
    } catch (...) {
        return QStringLiteral("Something went wrong.");
    }
}

bool isCancellation(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const CancellationError&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace olvarin

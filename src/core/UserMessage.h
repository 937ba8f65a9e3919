#pragma once

#include <QString>
#include <exception>
#include <optional>

namespace olvarin {

// The caller's own words for failures whose text is not meant for people.
struct FailureWording {
    // For a TransportError: the service could not be reached or did not answer.
    std::optional<QString> unreachable;
    // For a CancellationError that reached the user anyway.
    std::optional<QString> interrupted;
};

// What a failure tells the person using the application: an EngineError's
// message as it is, a TransportError's detail and a cancellation's text
// unless the caller words them, any other exception's text.
QString userMessage(const std::exception_ptr& failure, const FailureWording& wording = {});
QString userMessage(const std::exception& failure, const FailureWording& wording = {});

// Whether the failure is a CancellationError: superseded work, never shown.
bool isCancellation(const std::exception_ptr& failure);

} // namespace olvarin

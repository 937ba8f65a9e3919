#pragma once

#include "core/HttpExchange.h"

namespace olvarin {

// Sends the request exactly once, on a connection of its own, and waits for
// its answer. Qt's HTTP layer sends a request again when its connection
// closes before an answer; a request the backend must receive at most once
// (a deletion) goes here instead.
//
// HTTP/1.1, plain for http and with TLS verified as the session verifies it
// for https. The request carries its own headers, Host, Content-Length,
// Accept-Language as the session sends it, and "Connection: close". Its
// limits, its answer and its errors are those of performHttp: redirects are
// answers, no cookies; TransportError when no whole answer arrived (time-out,
// no connection, a connection closed before the answer ended) and
// CancellationError when the token is cancelled first.
QCoro::Task<HttpResponse> performHttpOnce(HttpRequest request, Clock& clock, CancellationToken cancel = {});

} // namespace olvarin

#pragma once

#include <QString>
#include <exception>

namespace olvarin {

// The one failure type shared by the engine, the session, the formatter and
// the stores: a user-readable message, shown unchanged.
class EngineError : public std::exception {
public:
    explicit EngineError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }
    bool operator==(const EngineError& other) const { return m_message == other.m_message; }

private:
    QString m_message;
    QByteArray m_utf8;
};

// Thrown by work that was superseded: its task was cancelled, or the
// generation it captured changed while it waited. Never shown to the user.
class CancellationError : public std::exception {
public:
    const char* what() const noexcept override { return "cancelled"; }
};

// How an HTTP exchange failed before any status arrived.
enum class TransportErrorKind {
    timedOut,
    cannotConnect,
    redirectRefused,
    cancelled,
    other,
};

// A failure of the transport (no HTTP status arrived), as distinct from a
// response with an error status.
class TransportError : public std::exception {
public:
    TransportError(TransportErrorKind kind, QString detail)
        : m_kind(kind), m_detail(std::move(detail)), m_utf8(m_detail.toUtf8())
    {
    }
    TransportErrorKind kind() const { return m_kind; }
    const QString& detail() const { return m_detail; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    TransportErrorKind m_kind;
    QString m_detail;
    QByteArray m_utf8;
};

} // namespace olvarin

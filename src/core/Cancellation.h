#pragma once

#include "EngineError.h"

#include <QUuid>
#include <functional>
#include <map>
#include <memory>

namespace olvarin {

// A flag that a task's owner raises to stop the task. Work checks it after
// every await (throwIfCancelled) and can be woken by it (onCancel).
class CancellationToken {
public:
    CancellationToken() = default;

    bool isCancelled() const { return m_state && m_state->cancelled; }
    void throwIfCancelled() const
    {
        if (isCancelled())
            throw CancellationError();
    }

    // Runs callback once when the token is cancelled (at once if it already
    // is). Returns an id for removeCallback; 0 when nothing was registered.
    quint64 onCancel(std::function<void()> callback) const;
    void removeCallback(quint64 id) const;

private:
    friend class CancellationSource;
    struct State {
        bool cancelled = false;
        quint64 nextId = 1;
        std::map<quint64, std::function<void()>> callbacks;
    };
    explicit CancellationToken(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    std::shared_ptr<State> m_state;
};

// Owns the flag behind its tokens. cancel() is idempotent.
class CancellationSource {
public:
    CancellationSource() : m_state(std::make_shared<CancellationToken::State>()) {}
    CancellationToken token() const { return CancellationToken(m_state); }
    bool isCancelled() const { return m_state->cancelled; }
    void cancel();

private:
    std::shared_ptr<CancellationToken::State> m_state;
};

// A service's generation: renewed by shutdown (or a new session), captured by
// every asynchronous step, and compared after each await.
class Generation {
public:
    QUuid current() const { return m_id; }
    QUuid renew();
    bool isCurrent(const QUuid& captured) const { return captured == m_id; }
    // Throws CancellationError when the captured generation is no longer current.
    void check(const QUuid& captured) const
    {
        if (!isCurrent(captured))
            throw CancellationError();
    }

private:
    QUuid m_id = QUuid::createUuid();
};

} // namespace olvarin

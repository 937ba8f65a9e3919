/*
 * Spreads one cancellation to every token that shares the source's state, running the registered
 * callbacks inside cancel().
 */
#include "Cancellation.h"

#include <vector>

namespace olvarin {

quint64 CancellationToken::onCancel(std::function<void()> callback) const
{
    // A default-made token has no state and can never be cancelled.
    if (!m_state)
        return 0;
    if (m_state->cancelled) {
        callback();
        return 0;
    }
    const quint64 id = m_state->nextId++;
    m_state->callbacks.emplace(id, std::move(callback));
    return id;
}

void CancellationToken::removeCallback(quint64 id) const
{
    if (m_state)
        m_state->callbacks.erase(id);
}

void CancellationSource::cancel()
{
    if (m_state->cancelled)
        return;
    m_state->cancelled = true;
    // The callbacks are moved out first, so one that calls removeCallback() cannot disturb this
    // loop. The flag is already up, so one registered meanwhile runs at once.
    auto callbacks = std::exchange(m_state->callbacks, {});
    for (auto& [id, callback] : callbacks)
        callback();
}

QUuid Generation::renew()
{
    m_id = QUuid::createUuid();
    return m_id;
}

} // namespace olvarin

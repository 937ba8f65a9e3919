/*
 * Keeps hot keys and local monitors in maps keyed by increasing numbers and plays injected events
 * against them. sendHotKey looks up a registration by key and modifiers and emits its id as a
 * signal, while sendLocal passes an event through the monitors whose mask accepts it. Neither
 * checks whether the handler is installed or the application active.
 */
#include "FakeHotKeyService.h"

#include <vector>

namespace olvarin::platform {

bool FakeHotKeyService::installHandler()
{
    if (m_handlerFails)
        return false;
    m_handlerInstalled = true;
    return true;
}

std::optional<HotKeyService::HotKeyRef> FakeHotKeyService::registerHotKey(quint32 keyCode, quint32 modifiers,
                                                                          HotKeyId id)
{
    // Counted before the check, so refused registrations are included.
    ++m_attempts;
    if (m_unavailable.contains({keyCode, modifiers}) || isRegistered(keyCode, modifiers))
        return std::nullopt;
    // References start at 1 and are not reused after unregistering, so an old one cannot remove a
    // newer registration.
    const HotKeyRef ref = m_nextRef++;
    m_registered.emplace(ref, Registration{keyCode, modifiers, id});
    return ref;
}

void FakeHotKeyService::unregisterHotKey(HotKeyRef ref)
{
    m_registered.erase(ref);
}

HotKeyService::MonitorToken FakeHotKeyService::addLocalMonitor(quint64 eventMask, LocalMonitor monitor)
{
    const MonitorToken token = m_nextToken++;
    m_monitors.emplace(token, Monitor{eventMask, std::move(monitor)});
    return token;
}

void FakeHotKeyService::setUnavailable(quint32 keyCode, quint32 modifiers, bool unavailable)
{
    if (unavailable)
        m_unavailable.insert({keyCode, modifiers});
    else
        m_unavailable.erase({keyCode, modifiers});
}

std::set<std::pair<quint32, quint32>> FakeHotKeyService::registeredKeys() const
{
    std::set<std::pair<quint32, quint32>> keys;
    for (const auto& [ref, registration] : m_registered)
        keys.insert({registration.keyCode, registration.modifiers});
    return keys;
}

bool FakeHotKeyService::isRegistered(quint32 keyCode, quint32 modifiers) const
{
    return registeredKeys().contains({keyCode, modifiers});
}

bool FakeHotKeyService::sendHotKey(quint32 keyCode, quint32 modifiers, bool released)
{
    for (const auto& [ref, registration] : m_registered) {
        if (registration.keyCode == keyCode && registration.modifiers == modifiers) {
            // Returning straight after the signal matters: a receiver may unregister the key,
            // which would invalidate the loop's iterator.
            emit hotKeyEvent(registration.id, released);
            return true;
        }
    }
    return false;
}

bool FakeHotKeyService::sendLocal(const KeyEvent& event)
{
    // Handlers are copied out first so that one may add or remove monitors while running. A
    // monitor removed that way still gets the current event.
    std::vector<LocalMonitor> handlers;
    for (const auto& [token, monitor] : m_monitors) {
        // A keyDown event has type 10, so it tests bit 10, which is 1024.
        if (monitor.mask & (1ull << event.type))
            handlers.push_back(monitor.handler);
    }
    // Handlers run in the order they were added, and the first to return false keeps the event
    // from the rest.
    for (const LocalMonitor& handler : handlers) {
        if (!handler(event))
            return false;
    }
    return true;
}

} // namespace olvarin::platform

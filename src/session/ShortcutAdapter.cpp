/*
 * Hands the session's callbacks to the owned global shortcut. Press, escape and finish are moved
 * across as they are, while function key events are translated into the session's own
 * FunctionKeyEvent.
 */
#include "ShortcutAdapter.h"

namespace olvarin {

void GlobalShortcutAdapter::setCallbacks(Callbacks callbacks)
{
    m_shortcut->onPress = std::move(callbacks.press);
    m_shortcut->onFunctionKey = [functionKey =
                                     std::move(callbacks.functionKey)](FunctionKeyPress::Event event) {
        // Without a default label, a compiler can warn when an event has no case here.
        switch (event) {
        case FunctionKeyPress::Event::pressed:
            functionKey(FunctionKeyEvent::pressed);
            return;
        case FunctionKeyPress::Event::released:
            functionKey(FunctionKeyEvent::released);
            return;
        case FunctionKeyPress::Event::chorded:
            functionKey(FunctionKeyEvent::chorded);
            return;
        }
    };
    m_shortcut->onEscape = std::move(callbacks.escape);
    m_shortcut->onFinish = std::move(callbacks.finish);
}

} // namespace olvarin

/*
 * A switch-on is found by comparing the formatter's enabled value with the one remembered from
 * before. It and retry() both end in start(), which launches prepare() with the root of that
 * moment and returns without waiting; the view learns of progress through stateChanged.
 */
#include "PolishSection.h"

#include "core/EngineError.h"

namespace olvarin::pages {

void PolishSection::setFormatter(SmartFormatter* formatter)
{
    if (m_formatter == formatter)
        return;
    if (m_formatter)
        disconnect(m_formatter, nullptr, this, nullptr);
    m_formatter = formatter;
    // Taking the present value as the baseline keeps a formatter that is already on from being
    // started merely by being set here.
    m_wasEnabled = formatter && formatter->enabled();
    if (formatter) {
        connect(formatter, &SmartFormatter::stateChanged, this, &PolishSection::stateChanged);
        connect(formatter, &SmartFormatter::enabledChanged, this, [this] {
            emit stateChanged();
            const bool enabled = m_formatter->enabled();
            const bool switchedOn = enabled && !m_wasEnabled;
            m_wasEnabled = enabled;
            if (switchedOn)
                start();
        });
    }
    emit formatterChanged();
    emit stateChanged();
}

void PolishSection::setRoot(const QString& root)
{
    if (m_root == root)
        return;
    m_root = root;
    emit rootChanged();
}

bool PolishSection::unavailable() const
{
    return m_formatter && m_formatter->enabled() &&
           m_formatter->status() == SmartFormatter::Status::unavailable;
}

void PolishSection::retry()
{
    start();
}

void PolishSection::start()
{
    if (!m_formatter)
        return;
    // The outcome shows in the formatter's state; nothing waits for it here.
    [](QPointer<SmartFormatter> formatter, QString root) -> QCoro::Task<void> {
        // The pointer and root are parameters, not captures: the coroutine keeps its own copies of
        // parameters, whereas captures would vanish with the temporary lambda.
        try {
            co_await formatter->prepare(root, false);
        } catch (const CancellationError&) {
            // Superseded.
        } catch (const EngineError&) {
            // The formatter publishes its failures in its state.
        }
    }(m_formatter, m_root);
}

} // namespace olvarin::pages

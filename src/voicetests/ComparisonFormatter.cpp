/*
 * Adapts the smart formatter to the comparison interface by forwarding each call, with the flag of
 * prepare and format fixed to true, and narrows the formatter's result to its text and note.
 */
#include "voicetests/ComparisonFormatter.h"

#include "formatting/SmartFormatter.h"

namespace olvarin {

bool SmartComparisonFormatter::enabled() const
{
    return m_formatter.enabled();
}

QCoro::Task<void> SmartComparisonFormatter::prepare(QString root, CancellationToken cancel)
{
    auto preparing = m_formatter.prepare(root, true, cancel);
    co_await std::move(preparing);
}

bool SmartComparisonFormatter::ready() const
{
    // Every status but ready gives false, so this is asked after prepare has been awaited.
    return m_formatter.status() == SmartFormatter::Status::ready;
}

QCoro::Task<ComparisonFormatter::Result> SmartComparisonFormatter::format(QString text,
                                                                          CancellationToken cancel)
{
    auto formatting = m_formatter.format(text, {}, true, cancel);
    const SmartFormatter::Result result = co_await std::move(formatting);
    co_return Result{result.text, result.note};
}

void SmartComparisonFormatter::shutdown()
{
    m_formatter.shutdown();
}

} // namespace olvarin

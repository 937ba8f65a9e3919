/*
 * Passes the session's formatter calls on to the SmartFormatter it owns and repeats that object's
 * two change signals as the single changed() the session listens to.
 */
#include "FormatterAdapter.h"

namespace olvarin {

SmartFormatterAdapter::SmartFormatterAdapter(std::unique_ptr<SmartFormatter> formatter, QObject* parent)
    : TranscriptFormatter(parent), m_formatter(std::move(formatter))
{
    connect(m_formatter.get(), &SmartFormatter::stateChanged, this, &TranscriptFormatter::changed);
    connect(m_formatter.get(), &SmartFormatter::enabledChanged, this, &TranscriptFormatter::changed);
}

QCoro::Task<void> SmartFormatterAdapter::prepare(std::optional<QString> root)
{
    // A missing runtime root is handed on as an empty string.
    return m_formatter->prepare(root.value_or(QString()), false);
}

QCoro::Task<TranscriptFormatter::Result> SmartFormatterAdapter::format(QString text, QStringList vocabulary,
                                                                       CancellationToken cancel)
{
    // The two Result types are distinct, so the fields are moved across one by one.
    SmartFormatter::Result result =
        co_await m_formatter->format(std::move(text), std::move(vocabulary), false, cancel);
    co_return Result{std::move(result.text), std::move(result.note)};
}

} // namespace olvarin

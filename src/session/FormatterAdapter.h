#pragma once

#include "formatting/SmartFormatter.h"
#include "session/SessionServices.h"

#include <memory>

namespace olvarin {

// The smart formatter as the session controller uses it; its state and
// switch changes are announced as changed().
class SmartFormatterAdapter final : public TranscriptFormatter {
    Q_OBJECT
public:
    explicit SmartFormatterAdapter(std::unique_ptr<SmartFormatter> formatter, QObject* parent = nullptr);
    SmartFormatter& formatter() { return *m_formatter; }

    bool enabled() const override { return m_formatter->enabled(); }
    QCoro::Task<void> prepare(std::optional<QString> root) override;
    QCoro::Task<Result> format(QString text, QStringList vocabulary, CancellationToken cancel) override;
    void shutdown() override { m_formatter->shutdown(); }

private:
    std::unique_ptr<SmartFormatter> m_formatter;
};

} // namespace olvarin

#pragma once

#include "core/Cancellation.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace olvarin {

class SmartFormatter;

// The smart formatter as a raw-versus-polished comparison uses it: always
// for comparison, so it connects and polishes even while smart formatting
// is switched off.
class ComparisonFormatter {
public:
    struct Result {
        QString text;
        // Why the original text was kept.
        std::optional<QString> note;
    };

    virtual ~ComparisonFormatter() = default;
    // The user's smart-formatting switch.
    virtual bool enabled() const = 0;
    // Connects (or joins a start-up under way); the outcome is ready().
    virtual QCoro::Task<void> prepare(QString root, CancellationToken cancel) = 0;
    virtual bool ready() const = 0;
    // Throws only CancellationError.
    virtual QCoro::Task<Result> format(QString text, CancellationToken cancel) = 0;
    virtual void shutdown() = 0;
};

class SmartComparisonFormatter final : public ComparisonFormatter {
public:
    explicit SmartComparisonFormatter(SmartFormatter& formatter) : m_formatter(formatter) {}
    bool enabled() const override;
    QCoro::Task<void> prepare(QString root, CancellationToken cancel) override;
    bool ready() const override;
    QCoro::Task<Result> format(QString text, CancellationToken cancel) override;
    void shutdown() override;

private:
    SmartFormatter& m_formatter;
};

} // namespace olvarin

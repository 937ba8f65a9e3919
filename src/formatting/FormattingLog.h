#pragma once

#include <QLoggingCategory>

namespace olvarin {
// Diagnostics of smart formatting; silent unless enabled with QT_LOGGING_RULES.
Q_DECLARE_LOGGING_CATEGORY(formattingLog)
} // namespace olvarin

/*
 * Defines the logging category, with warnings as its lowest level by default.
 */
#include "formatting/FormattingLog.h"

namespace olvarin {
Q_LOGGING_CATEGORY(formattingLog, "olvarin.formatting", QtWarningMsg)
} // namespace olvarin

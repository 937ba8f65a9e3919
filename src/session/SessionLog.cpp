/*
 * Defines the session's log category; its information lines stay silent until a logging rule
 * enables them.
 */
#include "SessionLog.h"

Q_LOGGING_CATEGORY(lcSession, "olvarin.session", QtWarningMsg)

/*
 * Declares the logging category that StoresLog.cpp defines for the stores.
 */
#pragma once

#include <QLoggingCategory>

namespace olvarin {
Q_DECLARE_LOGGING_CATEGORY(lcStores)
}

#include "StoresLog.h"

namespace olvarin {
// Silent unless enabled with QT_LOGGING_RULES="olvarin.stores.debug=true".
Q_LOGGING_CATEGORY(lcStores, "olvarin.stores", QtCriticalMsg)
} // namespace olvarin

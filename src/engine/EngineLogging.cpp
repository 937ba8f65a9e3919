/*
 * Defines the engine's log category; messages below critical need a rule.
 */
#include "engine/EngineLogging.h"

Q_LOGGING_CATEGORY(lcEngine, "olvarin.engine", QtCriticalMsg)

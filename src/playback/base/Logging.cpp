/*
 * Defines the trace category, whose default threshold of warnings keeps debug messages silent.
 */
#include "playback/base/Logging.h"

Q_LOGGING_CATEGORY(lcEmfTrace, "quorvel.emf.trace", QtWarningMsg)

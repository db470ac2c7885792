#pragma once

#include <QLoggingCategory>

// Record-by-record tracing of playback, off by default:
//   QT_LOGGING_RULES="quorvel.emf.trace.debug=true"
Q_DECLARE_LOGGING_CATEGORY(lcEmfTrace)

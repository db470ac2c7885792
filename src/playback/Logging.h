#pragma once

#include <QLoggingCategory>

#include <mutex>

// Record-by-record tracing of playback, off by default:
//   QT_LOGGING_RULES="quorvel.emf.trace.debug=true"
Q_DECLARE_LOGGING_CATEGORY(lcEmfTrace)

namespace emf {

// Image readers say what they find odd in a file (libpng's "known incorrect sRGB profile", a
// JPEG's premature end): Qt's through its messages, libpng's errors straight on the standard
// error stream. The viewer logs nothing, so while one of these lives, both go to the trace
// category instead. Decoding is serialised meanwhile, since the error stream is the process's.
class QuietImageReaders {
public:
    QuietImageReaders();
    ~QuietImageReaders();
    QuietImageReaders(const QuietImageReaders&) = delete;
    QuietImageReaders& operator=(const QuietImageReaders&) = delete;

private:
    std::unique_lock<std::recursive_mutex> lock_;
    int savedError_ = -1; // the standard error stream while it is caught
    int caught_ = -1;     // where its output goes meanwhile
};

} // namespace emf

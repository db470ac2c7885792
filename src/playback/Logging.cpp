#include "playback/Logging.h"

#include <cstdio>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcEmfTrace, "quorvel.emf.trace", QtWarningMsg)

namespace emf {

namespace {

// As much of what a reader wrote as the trace shows.
constexpr std::size_t kMaxCaught = 4096;

std::recursive_mutex& readersMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

// Qt's messages go through a handler installed once for the process; it passes other threads'
// messages, and this thread's outside a quiet stretch, to the handler before it.
thread_local int quietDepth = 0;
QtMessageHandler previousHandler = nullptr;

void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (quietDepth > 0) {
        qCDebug(lcEmfTrace, "image reader: %s", qPrintable(message));
        return;
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

QuietImageReaders::QuietImageReaders() : lock_(readersMutex())
{
    static std::once_flag installed;
    std::call_once(installed, [] { previousHandler = qInstallMessageHandler(quietHandler); });
    if (quietDepth++ > 0)
        return;
    std::fflush(stderr);
    caught_ = memfd_create("quorvel-image-reader", MFD_CLOEXEC);
    savedError_ = caught_ >= 0 ? dup(STDERR_FILENO) : -1;
    if (savedError_ < 0 || dup2(caught_, STDERR_FILENO) < 0) {
        if (savedError_ >= 0)
            close(savedError_);
        if (caught_ >= 0)
            close(caught_);
        savedError_ = caught_ = -1;
    }
}

QuietImageReaders::~QuietImageReaders()
{
    --quietDepth;
    if (caught_ < 0)
        return;
    std::fflush(stderr);
    dup2(savedError_, STDERR_FILENO);
    close(savedError_);
    std::string text(kMaxCaught, '\0');
    const ssize_t length = pread(caught_, text.data(), text.size(), 0);
    close(caught_);
    if (length > 0) {
        text.resize(std::size_t(length));
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        qCDebug(lcEmfTrace, "image reader: %s", text.c_str());
    }
}

} // namespace emf

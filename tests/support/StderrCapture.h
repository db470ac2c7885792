#pragma once

// What this process writes to its standard error while a capture lives: Qt's messages and
// anything a library prints itself (libpng's default error handler does).

#include <cstdio>
#include <string>
#include <unistd.h>

namespace testsupport {

class StderrCapture {
public:
    StderrCapture() : file_(std::tmpfile())
    {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        if (file_ != nullptr && saved_ >= 0)
            ::dup2(::fileno(file_), STDERR_FILENO);
    }
    ~StderrCapture()
    {
        restore();
        if (file_ != nullptr)
            std::fclose(file_);
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Ends the capture and returns what was written.
    std::string text()
    {
        restore();
        std::string written;
        if (file_ == nullptr)
            return "(stderr could not be captured)";
        std::rewind(file_);
        char chunk[4096];
        while (const std::size_t read = std::fread(chunk, 1, sizeof chunk, file_))
            written.append(chunk, read);
        return written;
    }

private:
    void restore()
    {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
    }

    std::FILE* file_;
    int saved_ = -1;
};

} // namespace testsupport

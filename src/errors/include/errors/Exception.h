#pragma once

#include <stdexcept>
#include <string>

// The general error class: an error that carries the message shown to the user.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message)
        : std::runtime_error(message)
    {
    }

    std::string Message() const { return what(); }
};

// A count or index outside the range a structure can hold.
class ERangeError : public Exception {
public:
    ERangeError()
        : Exception("Range check error")
    {
    }
};

// Memory for a structure could not be allocated.
class EOutOfMemory : public Exception {
public:
    EOutOfMemory()
        : Exception("Out of memory")
    {
    }
};

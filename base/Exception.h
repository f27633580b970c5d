#pragma once
// The root of every exception the program raises on purpose: each carries only its message.
#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string &message) : std::runtime_error(message) {}
};

// Raised where a value does not fit the quantity it is assigned to. Nothing in the
// program catches it: it reaches the front end's last-resort error display.
class ERangeError : public Exception {
public:
    ERangeError() : Exception("Range check error") {}
};

// A failed open or read of a file at the operating-system level; where the system said why, its
// words apart ("No such file or directory"), for a front end that shows them under its own message.
class EInOutError : public Exception {
public:
    explicit EInOutError(const std::string &message, std::string reason = {})
        : Exception(message), reason_(std::move(reason))
    {
    }
    const std::string &Reason() const { return reason_; }

private:
    std::string reason_;
};

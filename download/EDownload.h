#pragma once
// EDownload: a download that failed, with the message the user is shown. Raised by the two
// phases and by the download command itself; caught only by the command, which shows it.
// A failure on the line also carries its cause (see FailureCause.h), for a front end that
// shows more than the message.
#include "base/Exception.h"
#include "download/FailureCause.h"

#include <optional>
#include <string>

class EDownload : public Exception {
public:
    using Exception::Exception;
    EDownload(const std::string &message, TFailureCause cause) : Exception(message), cause_(std::move(cause)) {}

    const std::optional<TFailureCause> &Cause() const { return cause_; }

private:
    std::optional<TFailureCause> cause_;
};

// The user-facing messages that carry a number: printf's "%.2X"/"%.4X" give at least that
// many upper-case digits, so an address one past 0xFFFF shows as 10000.
std::string formatHexMessage(const char *format, int value);

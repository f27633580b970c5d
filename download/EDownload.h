#pragma once
// EDownload: a download that failed, with the message the user is shown. Raised by the two
// phases and by the download command itself; caught only by the command, which shows it.
#include "base/Exception.h"

#include <string>

class EDownload : public Exception {
public:
    using Exception::Exception;
};

// The user-facing messages that carry a number: printf's "%.2X"/"%.4X" give at least that
// many upper-case digits, so an address one past 0xFFFF shows as 10000.
std::string formatHexMessage(const char *format, int value);

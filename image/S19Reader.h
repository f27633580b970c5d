#pragma once
// The S-record reader: fills a T64k from a Motorola S-record file of the 16-bit kind.
// Only S1 data records are taken; every other line is rejected one at a time and skipped.
#include "base/Exception.h"
#include "image/Mem64k.h"

#include <cstdint>
#include <functional>
#include <string>

// A file that cannot be opened or read keeps the system's words for why (EInOutError::Reason),
// which the window does not show and the command line shows under the message.
class ES19Error : public Exception {
public:
    explicit ES19Error(const std::string &message, std::string reason = {})
        : Exception(message), reason_(std::move(reason))
    {
    }
    const std::string &Reason() const { return reason_; }

private:
    std::string reason_;
};

// Told of each line the reader skips: the number of the file's line it stands on (counted from
// 1 by line feeds; a line cut at 255 characters goes on under the same number), the line as
// ParseS19Line judged it, and its reason for skipping it.
using TSkippedLineObserver =
    std::function<void(int lineNumber, const std::string &line, const std::string &reason)>;

// Clears the image, then loads every acceptable S1 record of the file into it.
// Raises ES19Error "Cannot Open File: <name>" or "File Read Error"; ERangeError for data
// that would run past 0xFFFF (the bytes before it stay stored); EInOutError when the very
// first read of the opened file fails. The observer, when given, only looks on.
void S19Load(T64k &mem, const std::string &fileName, const TSkippedLineObserver &skipped = {});

// Judges one line (CR and LF already removed) and stores its data bytes, or raises
// ES19Error with the reason the line was rejected.
void ParseS19Line(T64k &mem, const std::string &line);

// 0-15 for '0'-'9' and 'A'-'F'; 0xFF for anything else, lower case included.
std::uint8_t HexVal(char c);

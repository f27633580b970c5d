#pragma once
// The S-record reader: fills a T64k from a Motorola S-record file of the 16-bit kind.
// Only S1 data records are taken; every other line is rejected one at a time and skipped.
#include "base/Exception.h"
#include "image/Mem64k.h"

#include <cstdint>
#include <functional>
#include <string>

class ES19Error : public Exception {
public:
    using Exception::Exception;
};

// Told of each line the reader skips: the number of the file's line it stands on (counted from
// 1 by line feeds; a line cut at 255 characters goes on under the same number) and ParseS19Line's
// reason for skipping it.
using TSkippedLineObserver = std::function<void(int lineNumber, const std::string &reason)>;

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

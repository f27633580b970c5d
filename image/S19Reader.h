#pragma once
// The S-record reader: fills a T64k from a Motorola S-record file of the 16-bit kind.
// Only S1 data records are taken; every other line is rejected one at a time and skipped.
#include "base/Exception.h"
#include "image/Mem64k.h"

#include <cstdint>
#include <string>

class ES19Error : public Exception {
public:
    using Exception::Exception;
};

// Clears the image, then loads every acceptable S1 record of the file into it.
// Raises ES19Error "Cannot Open File: <name>" or "File Read Error"; ERangeError for data
// that would run past 0xFFFF (the bytes before it stay stored); EInOutError when the very
// first read of the opened file fails.
void S19Load(T64k &mem, const std::string &fileName);

// Judges one line (CR and LF already removed) and stores its data bytes, or raises
// ES19Error with the reason the line was rejected.
void ParseS19Line(T64k &mem, const std::string &line);

// 0-15 for '0'-'9' and 'A'-'F'; 0xFF for anything else, lower case included.
std::uint8_t HexVal(char c);

#pragma once
// The --trace log: one line per byte on the line in the byte transcript's format (see
// link/ByteTranscript.h), "<microseconds> <direction> <hex>", with the time on the board's
// clock (E cycles at 2 MHz) and the direction "host>board" or "board>host".
#include "link/ByteTranscript.h"

#include <cstdint>
#include <string>

class ByteTrace {
public:
    explicit ByteTrace(const std::string &path) : transcript_(path) {}  // EInOutError when it cannot be created
    void hostToBoard(std::uint64_t cycle, std::uint8_t value) { line(cycle, ByteTranscript::HostToBoard, value); }
    void boardToHost(std::uint64_t cycle, std::uint8_t value) { line(cycle, ByteTranscript::BoardToHost, value); }
    void flush() { transcript_.flush(); }

private:
    void line(std::uint64_t cycle, const char *direction, std::uint8_t value);
    ByteTranscript transcript_;
};

#pragma once
// The --trace log, in the byte transcript's format (see link/ByteTranscript.h) with the time on
// the board's clock (E cycles at 2 MHz): one line per byte on the line, "<microseconds>
// <direction> <hex>" with the direction "host>board" or "board>host"; and one line per change of
// a port's output pins, "<microseconds> porta <hex>" or "... portd <hex>".
#include "board/PortChange.h"
#include "link/ByteTranscript.h"

#include <cstdint>
#include <string>

class ByteTrace {
public:
    explicit ByteTrace(const std::string &path) : transcript_(path) {}  // EInOutError when it cannot be created
    void hostToBoard(std::uint64_t cycle, std::uint8_t value) { line(cycle, ByteTranscript::HostToBoard, value); }
    void boardToHost(std::uint64_t cycle, std::uint8_t value) { line(cycle, ByteTranscript::BoardToHost, value); }
    void portChanged(const PortChange &change)
    {
        line(change.cycle, change.port == Port::A ? "porta" : "portd", change.value);
    }
    void flush() { transcript_.flush(); }

private:
    void line(std::uint64_t cycle, const char *what, std::uint8_t value);
    ByteTranscript transcript_;
};

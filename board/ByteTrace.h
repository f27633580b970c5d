#pragma once
// The --trace log: one line per byte on the line, "<seconds> <direction> <hex>", with the time
// on the board's clock (E cycles at 2 MHz) and the direction "host>board" or "board>host"; and
// one line per change of a port's output pins, "<seconds> porta <hex>" or "... portd <hex>".
#include "board/PortChange.h"

#include <cstdint>
#include <fstream>
#include <string>

class ByteTrace {
public:
    explicit ByteTrace(const std::string &path);  // throws EInOutError when it cannot be created
    void hostToBoard(std::uint64_t cycle, std::uint8_t value) { line(cycle, "host>board", value); }
    void boardToHost(std::uint64_t cycle, std::uint8_t value) { line(cycle, "board>host", value); }
    void portChanged(const PortChange &change)
    {
        line(change.cycle, change.port == Port::A ? "porta" : "portd", change.value);
    }
    void flush() { file_.flush(); }

private:
    void line(std::uint64_t cycle, const char *what, std::uint8_t value);
    std::ofstream file_;
};

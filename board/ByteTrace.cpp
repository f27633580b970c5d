#include "board/ByteTrace.h"

#include "board/SerialFrame.h"

void ByteTrace::line(std::uint64_t cycle, const char *what, std::uint8_t value)
{
    transcript_.record(std::chrono::microseconds(cycle * 1'000'000 / kEClockHz), what, value);
}

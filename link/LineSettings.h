#pragma once
// The character frame and speed of a serial line as the Win32 DCB states them, and what they
// mean for the time each character takes on the line.
#include <chrono>
#include <cstdint>

struct DcbLineSettings {
    std::uint16_t speed;     // baud
    std::uint8_t byteSize;   // 5 to 8 data bits
    std::uint8_t parity;     // 0 none, 1 odd, 2 even, 3 mark, 4 space
    std::uint8_t stopBits;   // 0 one, 1 one and a half, 2 two
};

// How long one character occupies the line; zero for a line without a speed.
std::chrono::nanoseconds characterTime(const DcbLineSettings &settings);

#pragma once
// The character frame and speed of a serial line as the Win32 DCB states them, and their
// translation into a raw termios setting.
#include <cstdint>
#include <termios.h>

struct DcbLineSettings {
    std::uint16_t speed;     // baud
    std::uint8_t byteSize;   // 5 to 8 data bits
    std::uint8_t parity;     // 0 none, 1 odd, 2 even, 3 mark, 4 space
    std::uint8_t stopBits;   // 0 one, 1 one and a half, 2 two
};

// Puts the line into raw mode (no character processing, no flow control of any kind, no
// signals, no echo, the receiver on, modem lines ignored) with the frame and speed asked for.
// False when termios cannot express them (an unlisted speed, one and a half stop bits, ...).
bool makeRawLine(termios &tio, const DcbLineSettings &settings);

// Bits the line spends on one character: a start bit, the data, the parity bit, the stop bits.
int frameBits(const DcbLineSettings &settings);

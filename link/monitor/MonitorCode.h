#pragma once
// The monitor program the host uploads into the board's internal RAM through the chip's
// bootstrap, and the three command bytes it serves. The table is generated from Monitor.s.
#include <array>
#include <cstdint>

extern const std::array<std::uint8_t, 256> MonitorCode;

constexpr std::uint8_t CmdRead = 0x3C;   // '<': address -> one byte back
constexpr std::uint8_t CmdWrite = 0x3E;  // '>': address, count, data -> nothing back
constexpr std::uint8_t CmdBurn = 0x7D;   // '}': address, count, data -> each byte echoed once programmed

// The chip's internal RAM while the monitor runs (Monitor.s, Monitor.ld): its code from 0x0000
// up to MonitorCodeEnd (the link refuses anything longer), the free area, and its stack from
// 0x00FF down to MonitorStackLowest at the deepest. A store into the code or the stack stops
// the monitor; the free area is the host's to use.
constexpr std::uint16_t MonitorCodeEnd = 0x0098;      // one past the code's last byte
constexpr std::uint16_t MonitorStackLowest = 0x00F9;
constexpr std::uint16_t InternalRamLast = 0x00FF;

#pragma once
// The monitor program the host uploads into the board's internal RAM through the chip's
// bootstrap, and the three command bytes it serves. The table is generated from Monitor.s.
#include <array>
#include <cstdint>

extern const std::array<std::uint8_t, 256> MonitorCode;

constexpr std::uint8_t CmdRead = 0x3C;   // '<': address -> one byte back
constexpr std::uint8_t CmdWrite = 0x3E;  // '>': address, count, data -> nothing back
constexpr std::uint8_t CmdBurn = 0x7D;   // '}': address, count, data -> each byte echoed once programmed

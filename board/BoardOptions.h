#pragma once
// How a virtual board is built: the CONFIG value it starts with, the seed of its power-on RAM
// contents, what its A/D inputs read, the highest rate its line carries, and the faults it
// injects for reliability tests.
#include "board/BoardFaults.h"

#include <array>
#include <cstdint>
#include <optional>

struct BoardOptions {
    // CONFIG's cell when the board is first powered on.
    std::uint8_t config = 0x0F;
    // Seed for the random bytes RAM holds at power-on, and for the characters a marginal line
    // garbles (BoardFaults::marginalLine).
    std::uint32_t seed = 1;
    // What the A/D converter's inputs AN0 to AN7 read until told otherwise.
    std::array<std::uint8_t, 8> analogInputs{};
    // The highest rate in baud that the line's drivers (the board's RS-232 driver, the host's
    // USB adapter) carry: every character at a higher rate, either way, arrives garbled. A
    // rate within a receiver's tolerance of it counts as that rate (9615 baud is 9600). None:
    // every rate.
    std::optional<unsigned> maxBaud = std::nullopt;
    BoardFaults faults;
};

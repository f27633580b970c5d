#pragma once
// A parallel port's output pins taking new levels, as --trace logs them.
#include <cstdint>

enum class Port : char { A = 'A', D = 'D' };

struct PortChange {
    std::uint64_t cycle = 0;  // the E cycle from which the pins show `value`
    Port port = Port::A;
    std::uint8_t value = 0;   // the output pins' levels; pins that are inputs read 0
};

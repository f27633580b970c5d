#pragma once
// What the CPU sees of the rest of the chip: every read and write goes through here with the
// E-clock cycle at which it happens, so peripheral registers can keep time and have side effects.
#include <cstdint>

class Bus {
public:
    virtual ~Bus() = default;
    virtual std::uint8_t read(std::uint16_t address, std::uint64_t cycle) = 0;
    virtual void write(std::uint16_t address, std::uint8_t value, std::uint64_t cycle) = 0;
};

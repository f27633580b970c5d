#pragma once
// A CPU on 64 KiB of RAM with one of the assembled test programs loaded at 0x8000. A test sets
// registers and memory, runs a labelled snippet up to the SWI that ends it, and looks at the result.
#include "board/Bus.h"
#include "board/cpu/Cpu.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Every access goes through read()/write() and is logged, unless the pages are mapped as plain memory.
class RamBus : public Bus {
public:
    struct Access {
        std::uint16_t address;
        std::uint8_t value;
        std::uint64_t cycle;
        bool write;
        bool operator==(const Access &) const = default;
    };

    std::uint8_t read(std::uint16_t address, std::uint64_t cycle) override;
    void write(std::uint16_t address, std::uint8_t value, std::uint64_t cycle) override;
    void mapAllPlain();

    std::array<std::uint8_t, 0x10000> memory{};
    std::vector<Access> accesses;
};

class TestMachine {
public:
    static constexpr std::uint16_t kStackTop = 0x01FF;
    static constexpr std::uint16_t kProgramBase = 0x8000;
    static constexpr std::uint8_t kSwiOpcode = 0x3F;

    // Loads programs/<program>.bin and its symbols; SP starts at kStackTop, CCR with only S and I set.
    explicit TestMachine(const std::string &program);
    TestMachine(const TestMachine &) = delete;  // the CPU holds a reference to this bus
    TestMachine &operator=(const TestMachine &) = delete;

    std::uint16_t symbol(const std::string &name) const;
    // Runs from the label until the next instruction is an SWI and returns the cycles spent. Fails
    // the test (and stops) if the snippet runs for more than maxCycles.
    std::uint64_t run(const std::string &label, std::uint64_t maxCycles = 100000);
    // Runs from the label until PC reaches `address`.
    std::uint64_t runTo(const std::string &label, std::uint16_t address, std::uint64_t maxCycles = 100000);
    // Points an interrupt vector at a label of the program.
    void setVector(std::uint16_t vector, const std::string &label);
    std::uint16_t word(std::uint16_t address) const;

    RamBus bus;
    Cpu cpu{bus};
    Registers &regs = cpu.registers();

private:
    std::map<std::string, std::uint16_t> symbols_;
};

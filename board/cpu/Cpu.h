#pragma once
// The MC68HC11 CPU, counted in E-clock cycles.
//
// Modelled: every documented opcode of the four opcode pages with its condition codes and its
// cycle count from Motorola's instruction tables; the illegal-opcode trap (vector 0xFFF8, the
// stacked return address is the illegal opcode's first byte, prebyte included), SWI (0xFFF6),
// RTI, WAI, STOP, reset through any of the three reset vectors, and the interrupt entry for the
// chip to drive: the chip decides which request is pending and unmasked, the CPU stacks and
// fetches the vector. TEST (0x00) is only legal in the chip's factory test mode, which is not
// modelled, so it traps like an illegal opcode. Not modelled: the clock-restart delay after STOP.
//
// Interrupt timing: an entry stacks the nine bytes in 12 cycles and fetches the vector in 2, 14
// in all, as SWI does (the manual gives no separate figure for a hardware interrupt). WAI stacks
// in its own 12 cycles and then waits; the entry that ends the wait only fetches the vector.
//
// Timing, as the bus sees it: opcode and operand bytes are fetched one a cycle from the
// instruction's first cycle; a load or store makes its access in the instruction's last cycle
// (a 16-bit one in the last two, high byte first); a read-modify-write reads two cycles before it
// writes in the last one. These are the places Motorola's cycle-by-cycle tables give for loads,
// stores, JSR/BSR/RTS and the stack instructions; the nine-byte frames of SWI, WAI, RTI and the
// interrupt entry are stamped together at their end. The counter keeps running while the CPU is
// stopped or waiting: it is the board's time base, not the E clock pin.
#include "board/Bus.h"

#include <cstdint>

struct Registers {
    std::uint8_t a = 0, b = 0;
    std::uint16_t x = 0, y = 0, sp = 0, pc = 0;
    std::uint8_t ccr = 0xD0;

    std::uint16_t d() const { return static_cast<std::uint16_t>(a << 8 | b); }
    void setD(std::uint16_t value)
    {
        a = static_cast<std::uint8_t>(value >> 8);
        b = static_cast<std::uint8_t>(value);
    }
};

namespace Ccr {
constexpr std::uint8_t C = 0x01, V = 0x02, Z = 0x04, N = 0x08, I = 0x10, H = 0x20, X = 0x40, S = 0x80;
}

// The vectors as the CPU names them; the bus maps them where the operating mode puts the table.
namespace Vector {
constexpr std::uint16_t Reset = 0xFFFE, ClockMonitor = 0xFFFC, CopFailure = 0xFFFA, IllegalOpcode = 0xFFF8,
                        Swi = 0xFFF6, Xirq = 0xFFF4, Irq = 0xFFF2;
}

class Cpu {
public:
    explicit Cpu(Bus &bus);

    // CCR gets S, X and I; PC comes from the vector (the COP and clock monitor failures have
    // their own), fetched in two cycles.
    void reset(std::uint16_t vector = Vector::Reset);
    // One instruction, or one idle cycle while stopped or waiting; returns the E cycles it took.
    unsigned step();
    // E cycles since construction; never goes back.
    std::uint64_t cycles() const { return cycles_; }

    Registers &registers() { return regs_; }
    const Registers &registers() const { return regs_; }
    // After STOP with S clear, until reset or an interrupt.
    bool stopped() const { return stopped_; }
    // After WAI has stacked the registers, until an interrupt.
    bool waiting() const { return waiting_; }

    // An interrupt entry, in two steps so that the caller can pick the source as late as the
    // chip does. beginInterrupt stacks the registers (WAI has done so already) and returns the
    // cycle of the vector fetch; fetchInterruptVector then loads PC from the vector, sets I, and
    // X as well for XIRQ. Whether the request is unmasked is the caller's business.
    std::uint64_t beginInterrupt();
    void fetchInterruptVector(std::uint16_t vector, bool xirq);
    // XIRQ while X masks it ends STOP without an interrupt: the program goes on after the STOP.
    void leaveStop() { stopped_ = false; }

private:
    friend struct Operations;

    std::uint8_t fetch8();
    std::uint16_t fetch16();
    std::uint8_t readAt(std::uint16_t address, std::uint64_t cycle);
    void writeAt(std::uint16_t address, std::uint8_t value, std::uint64_t cycle);
    std::uint8_t read8(std::uint16_t address);
    std::uint8_t readForModify(std::uint16_t address);
    std::uint16_t read16(std::uint16_t address);
    void write8(std::uint16_t address, std::uint8_t value);
    void write16(std::uint16_t address, std::uint16_t value);
    void push8(std::uint8_t value);
    void push16(std::uint16_t value);
    std::uint8_t pull8();
    std::uint16_t pull16();
    void stackRegisters();
    void enterVector(std::uint16_t vector);
    void setCcr(std::uint8_t value);

    void trapIllegal();

    Bus &bus_;
    Registers regs_;
    std::uint64_t cycles_ = 0;
    std::uint64_t fetchCycle_ = 0;  // stamp for the next opcode or operand fetch
    std::uint64_t dataCycle_ = 0;   // stamp for the current instruction's data accesses
    std::uint16_t instructionStart_ = 0;
    std::uint8_t bitMask_ = 0;          // BSET/BCLR/BRSET/BRCLR mask operand
    std::uint16_t bitBranchTarget_ = 0;  // BRSET/BRCLR destination
    bool stopped_ = false;
    bool waiting_ = false;
};

#pragma once
// The CPU's memory and stack accesses, inline because every instruction makes several of them.
// Plain pages the bus has handed out are reached directly; everything else goes through the bus
// with the cycle stamp described in Cpu.h.
#include "board/cpu/Cpu.h"

inline std::uint8_t Cpu::fetch8()
{
    const std::uint16_t address = regs_.pc++;
    if (const std::uint8_t *page = bus_.plainReadPage(static_cast<std::uint8_t>(address >> 8))) {
        ++fetchCycle_;
        return page[address & 0xFF];
    }
    return bus_.read(address, fetchCycle_++);
}

inline std::uint16_t Cpu::fetch16()
{
    const std::uint8_t high = fetch8();
    return static_cast<std::uint16_t>(high << 8 | fetch8());
}

inline std::uint8_t Cpu::readAt(std::uint16_t address, std::uint64_t cycle)
{
    if (const std::uint8_t *page = bus_.plainReadPage(static_cast<std::uint8_t>(address >> 8)))
        return page[address & 0xFF];
    return bus_.read(address, cycle);
}

inline void Cpu::writeAt(std::uint16_t address, std::uint8_t value, std::uint64_t cycle)
{
    if (std::uint8_t *page = bus_.plainWritePage(static_cast<std::uint8_t>(address >> 8)))
        page[address & 0xFF] = value;
    else
        bus_.write(address, value, cycle);
}

inline std::uint8_t Cpu::read8(std::uint16_t address)
{
    return readAt(address, dataCycle_);
}

// Read-modify-write instructions read two cycles before they write back in their last cycle.
inline std::uint8_t Cpu::readForModify(std::uint16_t address)
{
    return readAt(address, dataCycle_ - 2);
}

inline void Cpu::write8(std::uint16_t address, std::uint8_t value)
{
    writeAt(address, value, dataCycle_);
}

// A 16-bit operand takes the last two cycles, high byte first, at the lower address; the second
// byte wraps round from 0xFFFF to 0x0000.
inline std::uint16_t Cpu::read16(std::uint16_t address)
{
    const std::uint8_t high = readAt(address, dataCycle_ - 1);
    return static_cast<std::uint16_t>(high << 8 | readAt(static_cast<std::uint16_t>(address + 1), dataCycle_));
}

inline void Cpu::write16(std::uint16_t address, std::uint16_t value)
{
    writeAt(address, static_cast<std::uint8_t>(value >> 8), dataCycle_ - 1);
    writeAt(static_cast<std::uint16_t>(address + 1), static_cast<std::uint8_t>(value), dataCycle_);
}

// SP points at the next free byte: a push stores and then decrements.
inline void Cpu::push8(std::uint8_t value)
{
    write8(regs_.sp--, value);
}

// Low byte first, so the value sits high byte first in memory; like any 16-bit operand it takes
// the last two cycles (JSR, BSR, PSHX).
inline void Cpu::push16(std::uint16_t value)
{
    writeAt(regs_.sp--, static_cast<std::uint8_t>(value), dataCycle_ - 1);
    writeAt(regs_.sp--, static_cast<std::uint8_t>(value >> 8), dataCycle_);
}

inline std::uint8_t Cpu::pull8()
{
    return read8(++regs_.sp);
}

inline std::uint16_t Cpu::pull16()
{
    const std::uint8_t high = readAt(++regs_.sp, dataCycle_ - 1);
    return static_cast<std::uint16_t>(high << 8 | readAt(++regs_.sp, dataCycle_));
}

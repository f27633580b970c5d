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

inline std::uint8_t Cpu::read8(std::uint16_t address)
{
    if (const std::uint8_t *page = bus_.plainReadPage(static_cast<std::uint8_t>(address >> 8)))
        return page[address & 0xFF];
    return bus_.read(address, dataCycle_);
}

// High byte first, at the lower address; the second byte wraps round from 0xFFFF to 0x0000.
inline std::uint16_t Cpu::read16(std::uint16_t address)
{
    const std::uint8_t high = read8(address);
    return static_cast<std::uint16_t>(high << 8 | read8(static_cast<std::uint16_t>(address + 1)));
}

inline void Cpu::write8(std::uint16_t address, std::uint8_t value)
{
    if (std::uint8_t *page = bus_.plainWritePage(static_cast<std::uint8_t>(address >> 8)))
        page[address & 0xFF] = value;
    else
        bus_.write(address, value, dataCycle_);
}

inline void Cpu::write16(std::uint16_t address, std::uint16_t value)
{
    write8(address, static_cast<std::uint8_t>(value >> 8));
    write8(static_cast<std::uint16_t>(address + 1), static_cast<std::uint8_t>(value));
}

// SP points at the next free byte: a push stores and then decrements.
inline void Cpu::push8(std::uint8_t value)
{
    write8(regs_.sp--, value);
}

// Low byte first, so the value sits high byte first in memory.
inline void Cpu::push16(std::uint16_t value)
{
    push8(static_cast<std::uint8_t>(value));
    push8(static_cast<std::uint8_t>(value >> 8));
}

inline std::uint8_t Cpu::pull8()
{
    return read8(++regs_.sp);
}

inline std::uint16_t Cpu::pull16()
{
    const std::uint8_t high = pull8();
    return static_cast<std::uint16_t>(high << 8 | pull8());
}

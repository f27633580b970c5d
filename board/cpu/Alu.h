#pragma once
// The MC68HC11's arithmetic and its condition codes, written once for every register and every
// addressing mode that uses them. Each function returns the result and updates the flags of `ccr`
// exactly as the reference manual's Boolean formulas give them; flags an instruction leaves alone
// are not touched.
#include "board/cpu/Cpu.h"

#include <cstdint>

namespace Alu {

inline void setFlag(std::uint8_t &ccr, std::uint8_t flag, bool on)
{
    ccr = static_cast<std::uint8_t>(on ? ccr | flag : ccr & ~flag);
}

inline void setNZ8(std::uint8_t &ccr, std::uint8_t result)
{
    setFlag(ccr, Ccr::N, result & 0x80);
    setFlag(ccr, Ccr::Z, result == 0);
}

inline void setNZ16(std::uint8_t &ccr, std::uint16_t result)
{
    setFlag(ccr, Ccr::N, result & 0x8000);
    setFlag(ccr, Ccr::Z, result == 0);
}

// Loads, stores, transfers and the logic instructions: N and Z from the value, V cleared.
inline std::uint8_t move8(std::uint8_t &ccr, std::uint8_t value)
{
    setNZ8(ccr, value);
    setFlag(ccr, Ccr::V, false);
    return value;
}

inline std::uint16_t move16(std::uint8_t &ccr, std::uint16_t value)
{
    setNZ16(ccr, value);
    setFlag(ccr, Ccr::V, false);
    return value;
}

inline bool carry(std::uint8_t ccr) { return ccr & Ccr::C; }

// ABA, ADD and ADC: H is the carry out of bit 3, V a sign change that the operands cannot explain.
inline std::uint8_t add8(std::uint8_t &ccr, std::uint8_t a, std::uint8_t m, bool carryIn)
{
    const unsigned sum = a + m + carryIn;
    const auto r = static_cast<std::uint8_t>(sum);
    setFlag(ccr, Ccr::H, (a ^ m ^ r) & 0x10);
    setNZ8(ccr, r);
    setFlag(ccr, Ccr::V, (a ^ r) & (m ^ r) & 0x80);
    setFlag(ccr, Ccr::C, sum > 0xFF);
    return r;
}

// SUB, SBC, CMP, SBA, CBA: C is the borrow; H is not affected.
inline std::uint8_t sub8(std::uint8_t &ccr, std::uint8_t a, std::uint8_t m, bool borrowIn)
{
    const auto r = static_cast<std::uint8_t>(a - m - borrowIn);
    setNZ8(ccr, r);
    setFlag(ccr, Ccr::V, (a ^ m) & (a ^ r) & 0x80);
    setFlag(ccr, Ccr::C, static_cast<unsigned>(m) + borrowIn > a);
    return r;
}

inline std::uint16_t add16(std::uint8_t &ccr, std::uint16_t a, std::uint16_t m)
{
    const unsigned sum = a + m;
    const auto r = static_cast<std::uint16_t>(sum);
    setNZ16(ccr, r);
    setFlag(ccr, Ccr::V, (a ^ r) & (m ^ r) & 0x8000);
    setFlag(ccr, Ccr::C, sum > 0xFFFF);
    return r;
}

inline std::uint16_t sub16(std::uint8_t &ccr, std::uint16_t a, std::uint16_t m)
{
    const auto r = static_cast<std::uint16_t>(a - m);
    setNZ16(ccr, r);
    setFlag(ccr, Ccr::V, (a ^ m) & (a ^ r) & 0x8000);
    setFlag(ccr, Ccr::C, m > a);
    return r;
}

// The read-modify-write group (NEG, COM, INC, DEC, CLR, TST and the shifts) has one shape so the
// same code serves accumulators A and B and memory in every addressing mode.
using Modify8 = std::uint8_t (*)(std::uint8_t &ccr, std::uint8_t m);

inline std::uint8_t neg8(std::uint8_t &ccr, std::uint8_t m)
{
    const auto r = static_cast<std::uint8_t>(0 - m);
    setNZ8(ccr, r);
    setFlag(ccr, Ccr::V, r == 0x80);
    setFlag(ccr, Ccr::C, r != 0);
    return r;
}

inline std::uint8_t com8(std::uint8_t &ccr, std::uint8_t m)
{
    const auto r = move8(ccr, static_cast<std::uint8_t>(~m));
    setFlag(ccr, Ccr::C, true);
    return r;
}

// INC and DEC leave C alone so that they can count loops in multi-byte arithmetic.
inline std::uint8_t inc8(std::uint8_t &ccr, std::uint8_t m)
{
    const auto r = static_cast<std::uint8_t>(m + 1);
    setNZ8(ccr, r);
    setFlag(ccr, Ccr::V, r == 0x80);
    return r;
}

inline std::uint8_t dec8(std::uint8_t &ccr, std::uint8_t m)
{
    const auto r = static_cast<std::uint8_t>(m - 1);
    setNZ8(ccr, r);
    setFlag(ccr, Ccr::V, r == 0x7F);
    return r;
}

inline std::uint8_t tst8(std::uint8_t &ccr, std::uint8_t m)
{
    move8(ccr, m);
    setFlag(ccr, Ccr::C, false);
    return m;
}

inline std::uint8_t clr8(std::uint8_t &ccr, std::uint8_t)
{
    return tst8(ccr, 0);
}

// Shifts and rotates: C takes the bit shifted out, and V = N xor C (after the shift), which is how
// a signed doubling that overflowed shows itself.
inline void shiftFlags16(std::uint8_t &ccr, std::uint16_t result, bool carryOut)
{
    setNZ16(ccr, result);
    setFlag(ccr, Ccr::C, carryOut);
    setFlag(ccr, Ccr::V, bool(ccr & Ccr::N) != carryOut);
}

inline std::uint8_t shiftFlags8(std::uint8_t &ccr, std::uint8_t result, bool carryOut)
{
    setNZ8(ccr, result);
    setFlag(ccr, Ccr::C, carryOut);
    setFlag(ccr, Ccr::V, bool(ccr & Ccr::N) != carryOut);
    return result;
}

inline std::uint8_t asl8(std::uint8_t &ccr, std::uint8_t m)
{
    return shiftFlags8(ccr, static_cast<std::uint8_t>(m << 1), m & 0x80);
}

inline std::uint8_t rol8(std::uint8_t &ccr, std::uint8_t m)
{
    return shiftFlags8(ccr, static_cast<std::uint8_t>(m << 1 | carry(ccr)), m & 0x80);
}

inline std::uint8_t lsr8(std::uint8_t &ccr, std::uint8_t m)
{
    return shiftFlags8(ccr, static_cast<std::uint8_t>(m >> 1), m & 0x01);
}

inline std::uint8_t asr8(std::uint8_t &ccr, std::uint8_t m)
{
    return shiftFlags8(ccr, static_cast<std::uint8_t>(m >> 1 | (m & 0x80)), m & 0x01);
}

inline std::uint8_t ror8(std::uint8_t &ccr, std::uint8_t m)
{
    return shiftFlags8(ccr, static_cast<std::uint8_t>(m >> 1 | carry(ccr) << 7), m & 0x01);
}

}  // namespace Alu

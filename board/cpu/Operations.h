#pragma once
// What each instruction does once its operands are decoded. One function (or template) serves an
// instruction in all its addressing modes, and where the A and B (or X and Y) forms differ only in
// the register, the register is a template argument, so no behaviour is written twice.
#include "board/cpu/Alu.h"
#include "board/cpu/CpuMemory.h"

#include <cstdint>

namespace Condition {
// The branch tests, on the condition codes.
using Test = bool (*)(std::uint8_t ccr);
inline bool n(std::uint8_t ccr) { return ccr & Ccr::N; }
inline bool z(std::uint8_t ccr) { return ccr & Ccr::Z; }
inline bool v(std::uint8_t ccr) { return ccr & Ccr::V; }
inline bool c(std::uint8_t ccr) { return ccr & Ccr::C; }
inline bool always(std::uint8_t) { return true; }
inline bool never(std::uint8_t) { return false; }
inline bool higher(std::uint8_t ccr) { return !c(ccr) && !z(ccr); }
inline bool lowerOrSame(std::uint8_t ccr) { return c(ccr) || z(ccr); }
inline bool carryClear(std::uint8_t ccr) { return !c(ccr); }
inline bool carrySet(std::uint8_t ccr) { return c(ccr); }
inline bool notEqual(std::uint8_t ccr) { return !z(ccr); }
inline bool equal(std::uint8_t ccr) { return z(ccr); }
inline bool overflowClear(std::uint8_t ccr) { return !v(ccr); }
inline bool overflowSet(std::uint8_t ccr) { return v(ccr); }
inline bool plus(std::uint8_t ccr) { return !n(ccr); }
inline bool minus(std::uint8_t ccr) { return n(ccr); }
inline bool greaterOrEqual(std::uint8_t ccr) { return n(ccr) == v(ccr); }
inline bool less(std::uint8_t ccr) { return n(ccr) != v(ccr); }
inline bool greater(std::uint8_t ccr) { return !z(ccr) && n(ccr) == v(ccr); }
inline bool lessOrEqual(std::uint8_t ccr) { return z(ccr) || n(ccr) != v(ccr); }
}  // namespace Condition

struct Operations {
    using Reg8 = std::uint8_t Registers::*;
    using Reg16 = std::uint16_t Registers::*;

    // Accumulator A or B with an 8-bit operand from memory or the instruction.
    template <Reg8 R> static void add(Cpu &c, std::uint16_t at) { c.regs_.*R = Alu::add8(c.regs_.ccr, c.regs_.*R, c.read8(at), false); }
    template <Reg8 R> static void adc(Cpu &c, std::uint16_t at) { c.regs_.*R = Alu::add8(c.regs_.ccr, c.regs_.*R, c.read8(at), Alu::carry(c.regs_.ccr)); }
    template <Reg8 R> static void sub(Cpu &c, std::uint16_t at) { c.regs_.*R = Alu::sub8(c.regs_.ccr, c.regs_.*R, c.read8(at), false); }
    template <Reg8 R> static void sbc(Cpu &c, std::uint16_t at) { c.regs_.*R = Alu::sub8(c.regs_.ccr, c.regs_.*R, c.read8(at), Alu::carry(c.regs_.ccr)); }
    template <Reg8 R> static void cmp(Cpu &c, std::uint16_t at) { Alu::sub8(c.regs_.ccr, c.regs_.*R, c.read8(at), false); }
    template <Reg8 R> static void And(Cpu &c, std::uint16_t at) { c.regs_.*R = Alu::move8(c.regs_.ccr, c.regs_.*R & c.read8(at)); }
    template <Reg8 R> static void bit(Cpu &c, std::uint16_t at) { Alu::move8(c.regs_.ccr, c.regs_.*R & c.read8(at)); }
    template <Reg8 R> static void eor(Cpu &c, std::uint16_t at) { c.regs_.*R = Alu::move8(c.regs_.ccr, c.regs_.*R ^ c.read8(at)); }
    template <Reg8 R> static void ora(Cpu &c, std::uint16_t at) { c.regs_.*R = Alu::move8(c.regs_.ccr, c.regs_.*R | c.read8(at)); }
    template <Reg8 R> static void load8(Cpu &c, std::uint16_t at) { c.regs_.*R = Alu::move8(c.regs_.ccr, c.read8(at)); }
    template <Reg8 R> static void store8(Cpu &c, std::uint16_t at) { c.write8(at, Alu::move8(c.regs_.ccr, c.regs_.*R)); }

    // D, X, Y and SP with a 16-bit operand.
    static void addD(Cpu &c, std::uint16_t at) { c.regs_.setD(Alu::add16(c.regs_.ccr, c.regs_.d(), c.read16(at))); }
    static void subtractD(Cpu &c, std::uint16_t at) { c.regs_.setD(Alu::sub16(c.regs_.ccr, c.regs_.d(), c.read16(at))); }
    static void compareD(Cpu &c, std::uint16_t at) { Alu::sub16(c.regs_.ccr, c.regs_.d(), c.read16(at)); }
    static void loadD(Cpu &c, std::uint16_t at) { c.regs_.setD(Alu::move16(c.regs_.ccr, c.read16(at))); }
    static void storeD(Cpu &c, std::uint16_t at) { c.write16(at, Alu::move16(c.regs_.ccr, c.regs_.d())); }
    template <Reg16 R> static void compare16(Cpu &c, std::uint16_t at) { Alu::sub16(c.regs_.ccr, c.regs_.*R, c.read16(at)); }
    template <Reg16 R> static void load16(Cpu &c, std::uint16_t at) { c.regs_.*R = Alu::move16(c.regs_.ccr, c.read16(at)); }
    template <Reg16 R> static void store16(Cpu &c, std::uint16_t at) { c.write16(at, Alu::move16(c.regs_.ccr, c.regs_.*R)); }

    // The read-modify-write group, on memory or on an accumulator; TST runs the same sequence
    // without the write.
    template <Alu::Modify8 F> static void modifyMemory(Cpu &c, std::uint16_t at) { c.write8(at, F(c.regs_.ccr, c.readForModify(at))); }
    template <Reg8 R, Alu::Modify8 F> static void modifyAccumulator(Cpu &c, std::uint16_t) { c.regs_.*R = F(c.regs_.ccr, c.regs_.*R); }
    static void tstMemory(Cpu &c, std::uint16_t at) { Alu::tst8(c.regs_.ccr, c.readForModify(at)); }

    // Between the accumulators.
    static void aba(Cpu &c, std::uint16_t) { c.regs_.a = Alu::add8(c.regs_.ccr, c.regs_.a, c.regs_.b, false); }
    static void sba(Cpu &c, std::uint16_t) { c.regs_.a = Alu::sub8(c.regs_.ccr, c.regs_.a, c.regs_.b, false); }
    static void cba(Cpu &c, std::uint16_t) { Alu::sub8(c.regs_.ccr, c.regs_.a, c.regs_.b, false); }
    static void tab(Cpu &c, std::uint16_t) { c.regs_.b = Alu::move8(c.regs_.ccr, c.regs_.a); }
    static void tba(Cpu &c, std::uint16_t) { c.regs_.a = Alu::move8(c.regs_.ccr, c.regs_.b); }
    static void daa(Cpu &c, std::uint16_t);
    static void mul(Cpu &c, std::uint16_t);
    static void idiv(Cpu &c, std::uint16_t);
    static void fdiv(Cpu &c, std::uint16_t);
    static void lsrd(Cpu &c, std::uint16_t);
    static void asld(Cpu &c, std::uint16_t);

    // Condition codes.
    template <std::uint8_t Flag, bool On> static void setFlag(Cpu &c, std::uint16_t) { Alu::setFlag(c.regs_.ccr, Flag, On); }
    static void tap(Cpu &c, std::uint16_t) { c.setCcr(c.regs_.a); }
    static void tpa(Cpu &c, std::uint16_t) { c.regs_.a = c.regs_.ccr; }

    // Index registers and the stack pointer. INX/DEX/INY/DEY set Z (for loop counting); INS/DES nothing.
    template <Reg16 R> static void increment16(Cpu &c, std::uint16_t) { Alu::setFlag(c.regs_.ccr, Ccr::Z, ++(c.regs_.*R) == 0); }
    template <Reg16 R> static void decrement16(Cpu &c, std::uint16_t) { Alu::setFlag(c.regs_.ccr, Ccr::Z, --(c.regs_.*R) == 0); }
    static void ins(Cpu &c, std::uint16_t) { ++c.regs_.sp; }
    static void des(Cpu &c, std::uint16_t) { --c.regs_.sp; }
    template <Reg16 R> static void addB(Cpu &c, std::uint16_t) { c.regs_.*R = static_cast<std::uint16_t>(c.regs_.*R + c.regs_.b); }
    template <Reg16 R> static void exchangeD(Cpu &c, std::uint16_t)
    {
        const std::uint16_t d = c.regs_.d();
        c.regs_.setD(c.regs_.*R);
        c.regs_.*R = d;
    }
    // SP points below the last pushed byte; X and Y point at it, hence the one-byte shift.
    template <Reg16 R> static void fromStackPointer(Cpu &c, std::uint16_t) { c.regs_.*R = static_cast<std::uint16_t>(c.regs_.sp + 1); }
    template <Reg16 R> static void toStackPointer(Cpu &c, std::uint16_t) { c.regs_.sp = static_cast<std::uint16_t>(c.regs_.*R - 1); }
    template <Reg8 R> static void push8(Cpu &c, std::uint16_t) { c.push8(c.regs_.*R); }
    template <Reg8 R> static void pull8(Cpu &c, std::uint16_t) { c.regs_.*R = c.pull8(); }
    template <Reg16 R> static void push16(Cpu &c, std::uint16_t) { c.push16(c.regs_.*R); }
    template <Reg16 R> static void pull16(Cpu &c, std::uint16_t) { c.regs_.*R = c.pull16(); }

    // Flow of control. Every short branch costs the same whether taken or not.
    template <Condition::Test Taken> static void branch(Cpu &c, std::uint16_t to)
    {
        if (Taken(c.regs_.ccr))
            c.regs_.pc = to;
    }
    static void jmp(Cpu &c, std::uint16_t to) { c.regs_.pc = to; }
    static void call(Cpu &c, std::uint16_t to)  // JSR and BSR
    {
        c.push16(c.regs_.pc);
        c.regs_.pc = to;
    }
    static void rts(Cpu &c, std::uint16_t) { c.regs_.pc = c.pull16(); }
    static void rti(Cpu &c, std::uint16_t);
    static void swi(Cpu &c, std::uint16_t);
    static void wai(Cpu &c, std::uint16_t);
    static void stop(Cpu &c, std::uint16_t);
    static void illegal(Cpu &c, std::uint16_t) { c.trapIllegal(); }
    static void nop(Cpu &, std::uint16_t) {}

    // Bit manipulation; the mask (and the BRSET/BRCLR destination) come decoded with the operands.
    static void bset(Cpu &c, std::uint16_t at) { c.write8(at, Alu::move8(c.regs_.ccr, c.readForModify(at) | c.bitMask_)); }
    static void bclr(Cpu &c, std::uint16_t at) { c.write8(at, Alu::move8(c.regs_.ccr, c.readForModify(at) & ~c.bitMask_)); }
    static void brset(Cpu &c, std::uint16_t at)
    {
        if ((~c.read8(at) & c.bitMask_) == 0)
            c.regs_.pc = c.bitBranchTarget_;
    }
    static void brclr(Cpu &c, std::uint16_t at)
    {
        if ((c.read8(at) & c.bitMask_) == 0)
            c.regs_.pc = c.bitBranchTarget_;
    }
};

// The instructions whose behaviour takes more than a line: decimal adjust, multiply and divide,
// the 16-bit shifts, and the ones that stack the registers or stop the CPU.
#include "board/cpu/Operations.h"

// After a binary addition of two BCD bytes, add 0x06 to a low digit that overflowed (H set or
// above 9) and 0x60 to a high digit that did (C set or the byte above 0x99). The manual leaves
// V undefined; it is left as the addition set it.
void Operations::daa(Cpu &c, std::uint16_t)
{
    auto &r = c.regs_;
    unsigned correction = 0;
    bool carryOut = Alu::carry(r.ccr);
    if ((r.ccr & Ccr::H) || (r.a & 0x0F) > 9)
        correction |= 0x06;
    if (carryOut || r.a > 0x99) {
        correction |= 0x60;
        carryOut = true;
    }
    r.a = static_cast<std::uint8_t>(r.a + correction);
    Alu::setNZ8(r.ccr, r.a);
    Alu::setFlag(r.ccr, Ccr::C, carryOut);
}

// C takes bit 7 of the product, so that ADCA #0 after MUL rounds the high byte.
void Operations::mul(Cpu &c, std::uint16_t)
{
    auto &r = c.regs_;
    r.setD(static_cast<std::uint16_t>(r.a * r.b));
    Alu::setFlag(r.ccr, Ccr::C, r.b & 0x80);
}

namespace {

// Both divides leave the quotient in X and the remainder in D; a quotient that does not fit gives
// 0xFFFF, and the manual calls the remainder indeterminate then: D is left as it was.
void divide(Registers &r, std::uint32_t numerator, bool fits)
{
    if (fits) {
        r.setD(static_cast<std::uint16_t>(numerator % r.x));
        r.x = static_cast<std::uint16_t>(numerator / r.x);
    } else {
        r.x = 0xFFFF;
    }
    Alu::setFlag(r.ccr, Ccr::Z, r.x == 0);
}

}  // namespace

// D / X; division by zero sets C.
void Operations::idiv(Cpu &c, std::uint16_t)
{
    auto &r = c.regs_;
    const bool byZero = r.x == 0;
    divide(r, r.d(), !byZero);
    Alu::setFlag(r.ccr, Ccr::V, false);
    Alu::setFlag(r.ccr, Ccr::C, byZero);
}

// (D * 65536) / X, a binary fraction, for D < X. X <= D (which includes X = 0) sets V; X = 0
// also sets C.
void Operations::fdiv(Cpu &c, std::uint16_t)
{
    auto &r = c.regs_;
    const bool byZero = r.x == 0;
    const bool overflow = r.x <= r.d();
    divide(r, static_cast<std::uint32_t>(r.d()) << 16, !overflow);
    Alu::setFlag(r.ccr, Ccr::V, overflow);
    Alu::setFlag(r.ccr, Ccr::C, byZero);
}

void Operations::lsrd(Cpu &c, std::uint16_t)
{
    const std::uint16_t d = c.regs_.d();
    c.regs_.setD(static_cast<std::uint16_t>(d >> 1));
    Alu::shiftFlags16(c.regs_.ccr, c.regs_.d(), d & 0x0001);
}

void Operations::asld(Cpu &c, std::uint16_t)
{
    const std::uint16_t d = c.regs_.d();
    c.regs_.setD(static_cast<std::uint16_t>(d << 1));
    Alu::shiftFlags16(c.regs_.ccr, c.regs_.d(), d & 0x8000);
}

// Unstacks in the reverse order of Cpu::stackRegisters. The X bit keeps its rule: a stacked 1
// cannot set it again once software has cleared it.
void Operations::rti(Cpu &c, std::uint16_t)
{
    auto &r = c.regs_;
    c.setCcr(c.pull8());
    r.b = c.pull8();
    r.a = c.pull8();
    r.x = c.pull16();
    r.y = c.pull16();
    r.pc = c.pull16();
}

// Not masked by I; sets I so that no interrupt breaks into the handler.
void Operations::swi(Cpu &c, std::uint16_t)
{
    c.stackRegisters();
    c.enterVector(Vector::Swi);
}

// Stacks everything at once so that an interrupt, when one comes, starts its handler without delay.
void Operations::wai(Cpu &c, std::uint16_t)
{
    c.stackRegisters();
    c.waiting_ = true;
}

// With S set (the reset state) STOP is a NOP, which protects against a stray STOP opcode.
void Operations::stop(Cpu &c, std::uint16_t)
{
    if (!(c.regs_.ccr & Ccr::S))
        c.stopped_ = true;
}

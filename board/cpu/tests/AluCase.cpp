#include "AluCase.h"

#include "TestMachine.h"

#include <gtest/gtest.h>

namespace {
constexpr std::uint16_t kOperand = 0x80;
}

Registers regs(std::uint8_t a, std::uint8_t b, std::uint8_t flags, std::uint16_t x, std::uint16_t y)
{
    Registers r;
    r.a = a;
    r.b = b;
    r.x = x;
    r.y = y;
    r.ccr = flags;
    return r;
}

Registers regsD(std::uint16_t d, std::uint16_t x, std::uint8_t flags, std::uint16_t y)
{
    return regs(static_cast<std::uint8_t>(d >> 8), static_cast<std::uint8_t>(d), flags, x, y);
}

void runAluCases(const std::vector<AluCase> &cases, OperandSize size)
{
    for (const AluCase &c : cases) {
        SCOPED_TRACE(c.label);
        TestMachine m("alu");
        m.regs.a = c.in.a;
        m.regs.b = c.in.b;
        m.regs.x = c.in.x;
        m.regs.y = c.in.y;
        m.regs.ccr = static_cast<std::uint8_t>(Ccr::S | Ccr::I | c.in.ccr);
        if (size == OperandSize::Word) {
            m.bus.memory[kOperand] = static_cast<std::uint8_t>(c.operand >> 8);
            m.bus.memory[kOperand + 1] = static_cast<std::uint8_t>(c.operand);
        } else {
            m.bus.memory[kOperand] = static_cast<std::uint8_t>(c.operand);
        }
        m.run(c.label);
        EXPECT_EQ(m.regs.a, c.out.a);
        EXPECT_EQ(m.regs.b, c.out.b);
        EXPECT_EQ(m.regs.x, c.out.x);
        EXPECT_EQ(m.regs.y, c.out.y);
        EXPECT_EQ(m.regs.ccr & c.checked, c.out.ccr & c.checked) << std::hex << "ccr " << int(m.regs.ccr);
        EXPECT_EQ(m.regs.ccr & (Ccr::S | Ccr::X | Ccr::I), Ccr::S | Ccr::I) << "control bits untouched";
        if (c.operandOut) {
            EXPECT_EQ(m.bus.memory[kOperand], *c.operandOut);
        }
    }
}

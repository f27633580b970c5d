// Arithmetic results and condition codes, worked out from the reference manual's Boolean formulas
// for each instruction (H, N, Z, V, C), on assembled snippets.
#include "AluCase.h"
#include "TestMachine.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint8_t H = Ccr::H, N = Ccr::N, Z = Ccr::Z, V = Ccr::V, C = Ccr::C;

}  // namespace

TEST(Arithmetic, EightBitAddSubtractAndCompare)
{
    runAluCases({
        {"adda", regs(0x3A, 0), 0x48, regs(0x82, 0, H | N | V)},      // carry out of bit 3, sign overflow
        {"adda", regs(0xFF, 0), 0x01, regs(0x00, 0, H | Z | C)},
        {"adda", regs(0x80, 0), 0x80, regs(0x00, 0, Z | V | C)},
        {"adda", regs(0x12, 0, C), 0x34, regs(0x46, 0, 0)},           // ADD ignores the carry in
        {"adca", regs(0x0F, 0, C), 0x00, regs(0x10, 0, H)},
        {"adca", regs(0x7F, 0, C), 0x00, regs(0x80, 0, H | N | V)},
        {"adca", regs(0xFF, 0, C), 0xFF, regs(0xFF, 0, H | N | C)},
        {"addb_imm", regs(0, 0x01), 0, regs(0, 0x80, H | N | V)},
        {"aba", regs(0x0F, 0x01), 0, regs(0x10, 0x01, H)},
        {"suba", regs(0x50, 0), 0x30, regs(0x20, 0, 0)},
        {"suba", regs(0x30, 0), 0x50, regs(0xE0, 0, N | C)},          // borrow
        {"suba", regs(0x80, 0), 0x01, regs(0x7F, 0, V)},              // negative minus positive
        {"suba", regs(0x7F, 0), 0xFF, regs(0x80, 0, N | V | C)},
        {"suba", regs(0x42, 0, H), 0x42, regs(0x00, 0, H | Z)},       // H is not affected by SUB
        {"sbca", regs(0x00, 0, C), 0x00, regs(0xFF, 0, N | C)},
        {"sbca", regs(0x10, 0, C), 0x0F, regs(0x00, 0, Z)},
        {"sba", regs(0x00, 0x01), 0, regs(0xFF, 0x01, N | C)},
        {"cmpa", regs(0x10, 0), 0x20, regs(0x10, 0, N | C)},          // compare leaves A alone
        {"cba", regs(0x33, 0x33), 0, regs(0x33, 0x33, Z)},
        {"nega", regs(0x01, 0), 0, regs(0xFF, 0, N | C)},
        {"nega", regs(0x80, 0), 0, regs(0x80, 0, N | V | C)},
        {"nega", regs(0x00, 0), 0, regs(0x00, 0, Z)},
        {"neg_mem", regs(0, 0), 0x01, regs(0, 0, N | C), H | N | Z | V | C, 0xFF},
    });
}

TEST(Arithmetic, DecimalAdjustAfterBcdAddition)
{
    // The manual leaves V undefined after DAA, and H is whatever the addition left.
    constexpr std::uint8_t checked = N | Z | C;
    runAluCases({
        {"adda_daa", regs(0x35, 0), 0x47, regs(0x82, 0, N), checked},   // low digit past 9
        {"adda_daa", regs(0x19, 0), 0x28, regs(0x47, 0, 0), checked},   // half carry
        {"adda_daa", regs(0x99, 0), 0x01, regs(0x00, 0, Z | C), checked},
        {"adda_daa", regs(0x58, 0), 0x49, regs(0x07, 0, C), checked},   // both digits
        {"adda_daa", regs(0x90, 0), 0x90, regs(0x80, 0, N | C), checked},  // binary carry
    });
}

TEST(Arithmetic, MultiplyAndDivide)
{
    runAluCases({
        {"mul", regs(0x0C, 0x0A), 0, regsD(0x0078, 0, 0), C},
        {"mul", regs(0xFF, 0xFF), 0, regsD(0xFE01, 0, 0), C},
        {"mul", regs(0x10, 0x08), 0, regsD(0x0080, 0, C), C},          // C rounds: bit 7 of B
        {"idiv", regsD(100, 7), 0, regsD(2, 14, 0), Z | V | C},
        {"idiv", regsD(5, 10), 0, regsD(5, 0, Z), Z | V | C},
        {"fdiv", regsD(1, 2), 0, regsD(0, 0x8000, 0), Z | V | C},
        {"fdiv", regsD(1, 3), 0, regsD(1, 0x5555, 0), Z | V | C},
        {"fdiv", regsD(0, 5), 0, regsD(0, 0, Z), Z | V | C},
    });
}

// The remainder is indeterminate in these cases, so only the quotient and the flags are checked.
TEST(Arithmetic, DivisionByZeroAndFractionOverflowGiveAllOnes)
{
    const struct {
        const char *label;
        std::uint16_t d, x;
        std::uint8_t flags;
    } cases[] = {
        {"idiv", 0x1234, 0, C},
        {"fdiv", 2, 2, V},  // D >= X: the quotient is no fraction
        {"fdiv", 2, 0, V | C},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        TestMachine m("alu");
        m.regs.setD(c.d);
        m.regs.x = c.x;
        m.run(c.label);
        EXPECT_EQ(m.regs.x, 0xFFFF);
        EXPECT_EQ(m.regs.ccr & (Z | V | C), c.flags);
    }
}

TEST(Arithmetic, SixteenBitAddSubtractAndCompare)
{
    constexpr std::uint8_t checked = N | Z | V | C;
    runAluCases({
        {"addd", regsD(0x1234, 0), 0x4321, regsD(0x5555, 0, 0), checked},
        {"addd", regsD(0xFFFF, 0), 0x0001, regsD(0x0000, 0, Z | C), checked},
        {"addd", regsD(0x7FFF, 0), 0x0001, regsD(0x8000, 0, N | V), checked},
        {"addd", regsD(0x00FF, 0), 0x0001, regsD(0x0100, 0, 0), checked},  // carry between the bytes
        {"subd", regsD(0x1000, 0), 0x2000, regsD(0xF000, 0, N | C), checked},
        {"subd", regsD(0x8000, 0), 0x0001, regsD(0x7FFF, 0, V), checked},
        {"cpd", regsD(0x1234, 0), 0x1234, regsD(0x1234, 0, Z), checked},
        {"cpx", regsD(0, 0x0100), 0x0200, regsD(0, 0x0100, N | C), checked},
        {"cpy", regsD(0, 0, 0, 0x8000), 0x0001, regsD(0, 0, V, 0x8000), checked},
    }, OperandSize::Word);
}

TEST(Arithmetic, IndexArithmeticAndExchangesLeaveFlagsAlone)
{
    runAluCases({
        {"abx", regsD(0x00FF, 0x00FF, C | V), 0, regsD(0x00FF, 0x01FE, C | V)},   // B is unsigned
        {"xgdx", regsD(0x1234, 0xABCD, N), 0, regsD(0xABCD, 0x1234, N)},
        {"xgdy", regsD(0x1234, 0, Z, 0x5678), 0, regsD(0x5678, 0, Z, 0x1234)},
    });
}

TEST(Arithmetic, ThirtyTwoBitAdditionCarriesThroughAdc)
{
    TestMachine m("alu");
    const std::uint8_t first[] = {0x12, 0x34, 0xFF, 0xFF};
    const std::uint8_t second[] = {0x00, 0x00, 0x00, 0x01};
    std::copy(std::begin(first), std::end(first), &m.bus.memory[0x80]);
    std::copy(std::begin(second), std::end(second), &m.bus.memory[0x84]);
    m.run("add32");
    EXPECT_EQ(m.word(0x88), 0x1235);
    EXPECT_EQ(m.word(0x8A), 0x0000);
}

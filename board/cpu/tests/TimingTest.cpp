// E-cycle counts from Motorola's instruction tables, on assembled code.
#include "TestMachine.h"

#include <gtest/gtest.h>

namespace {

// Somewhere for calls, returns and pulls to land: SWI at 0x40, 0x0100 and 0x0101, where X and Y
// point; the stack above SP holds 0x01 bytes, so RTS, RTI and PULY all come back with 0x0101.
void prepareLandingPads(TestMachine &m)
{
    std::fill(&m.bus.memory[0x0100], &m.bus.memory[0x0200], 0x01);
    for (const std::uint16_t address : {0x0040, 0x0100, 0x0101})
        m.bus.memory[address] = TestMachine::kSwiOpcode;
    m.regs.x = 0x0100;
    m.regs.y = 0x0100;
    m.regs.sp = 0x01F0;
}

}  // namespace

TEST(Timing, MonitorLoopsTakeTwelveAndSevenCyclesAPass)
{
    TestMachine m("timing");
    EXPECT_EQ(m.run("clear_loop"), 3 + 256 * 12);
    EXPECT_EQ(m.bus.memory[0xFF80], 0x00);
    EXPECT_EQ(m.regs.x, 0x0000);
    EXPECT_EQ(m.run("delay_loop"), 4 + 3000 * 7);  // 21,004 cycles: 10.5 ms at E = 2 MHz
}

TEST(Timing, InstructionsWhoseCountsAreEasyToGetWrong)
{
    const struct {
        const char *label;
        unsigned cycles;
    } cases[] = {
        {"cpx_ext", 6}, {"cpx_ind_y", 7}, {"cpd_imm", 5}, {"cpy_imm", 5},
        {"jsr_ind_y", 7}, {"jsr_dir", 5}, {"bsr_call", 6}, {"rts_return", 5}, {"rti_frame", 12},
        {"brclr_dir", 6}, {"brclr_ind_x", 7}, {"brset_ind_y", 8}, {"bset_ind_y", 8},
        {"clr_ind_x", 6}, {"clr_ind_y", 7}, {"clr_ext", 6}, {"inc_ind_y", 7},
        {"ldaa_dir", 3}, {"ldaa_ext", 4}, {"ldy_ind_x", 6}, {"lds_imm", 3},
        {"pshy", 5}, {"puly", 6}, {"xgdy", 4}, {"mul", 10}, {"idiv", 41},
        {"bra_taken", 3}, {"beq_not_taken", 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        TestMachine m("timing");
        prepareLandingPads(m);
        EXPECT_EQ(m.run(c.label), c.cycles);
    }
}

// The interrupt system and the timers to the cycle, as the reference manual times them, on
// programs assembled from programs/interrupts.s and run on the board after a power-up. R is the
// cycle of the reset-vector fetch, in which TCNT reads 0; the programs' comments count from it.
#include "board/tests/ProgramBoard.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint8_t kResetCcr = Ccr::S | Ccr::X | Ccr::I;
constexpr std::uint64_t kVectorFetch = 2;
constexpr std::uint64_t kInterruptEntry = 14;
constexpr std::uint64_t kRti = 12;

TEST(TimerFlags, OutputCompareFlagReadsSetFromTheCycleTcntEqualsTocx)
{
    // TFLG1 is read in R + 15 and R + 19; TOC2 is written in R + 10 (high byte) and R + 11.
    const struct {
        std::uint16_t target;
        bool setAt15, setAt19;
        const char *why;
    } cases[] = {
        {11, false, false, "the write of the high byte inhibits the compare in the next cycle"},
        {12, true, true, "the first cycle that compares the new value"},
        {15, true, true, "matched in the very cycle of the read"},
        {16, false, true, "one cycle too late for the first read"},
        {19, false, true, ""},
        {20, false, false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "TOC2 = " << c.target << ": " << c.why);
        ProgramBoard m("interrupts");
        m.setWord("target", c.target);
        m.powerUpAt("flag_edge");
        m.runTo("flag_edge_done");
        EXPECT_EQ(m.byteAt("result") & hc11::OC2F, c.setAt15 ? hc11::OC2F : 0);
        EXPECT_EQ(m.byteAt(m.symbol("result") + 1) & hc11::OC2F, c.setAt19 ? hc11::OC2F : 0);
    }
}

TEST(Interrupts, OutputCompareIsTakenAfterTheInstructionItFlagsInAndStacksNineBytesIn14Cycles)
{
    // NOPs end on even cycles from R + 34; the entry starts at the first instruction boundary
    // after the cycle the flag rose in.
    const struct {
        std::uint16_t target;
        std::uint64_t boundary;
    } cases[] = {{99, 100}, {100, 102}, {101, 102}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "TOC2 = " << c.target);
        ProgramBoard m("interrupts");
        m.setWord("target", c.target);
        m.setVector(0xFFE6, "oc2_handler");
        const std::uint64_t reset = m.powerUpAt("oc_interrupt");
        EXPECT_EQ(m.runTo("oc2_handler") - reset, c.boundary + kInterruptEntry);

        const Registers &r = m.board.cpu()->registers();
        EXPECT_EQ(r.sp, 0x00FF - 9);
        EXPECT_EQ(r.ccr & Ccr::I, Ccr::I);
        const ProgramBoard::Frame f = m.frame();
        const std::uint16_t interrupted = static_cast<std::uint16_t>(m.symbol("oc_nops") + (c.boundary - 34) / 2);
        EXPECT_EQ(f.pc, interrupted) << "the NOP that had not started";
        EXPECT_EQ(f.y, 0x5566);
        EXPECT_EQ(f.x, 0x3344);
        EXPECT_EQ(f.a, 0x11);
        EXPECT_EQ(f.b, 0x22);
        EXPECT_EQ(f.ccr, kResetCcr & ~Ccr::I) << "stacked before I is set";
    }
}

TEST(Interrupts, RtiUnstacksInTwelveCyclesAndResumesTheInterruptedInstruction)
{
    ProgramBoard m("interrupts");
    m.setWord("target", 100);
    m.setVector(0xFFE6, "oc2_handler");
    const std::uint64_t reset = m.powerUpAt("oc_interrupt");
    const std::uint64_t handler = m.runTo("oc2_handler");
    const std::uint16_t resumeAt = static_cast<std::uint16_t>(m.symbol("oc_nops") + (102 - 34) / 2);
    const std::uint64_t end = handler + 2 + 4;  // LDAA #, STAA ext
    m.board.runUntil(end);
    ASSERT_EQ(m.board.cycles(), end);
    m.board.runUntil(end + 1);  // RTI
    EXPECT_EQ(m.board.cycles() - reset, 102 + kInterruptEntry + 2 + 4 + kRti);
    const Registers &r = m.board.cpu()->registers();
    EXPECT_EQ(r.pc, resumeAt);
    EXPECT_EQ(r.sp, 0x00FF);
    EXPECT_EQ(r.a, 0x11);
    EXPECT_EQ(r.b, 0x22);
    EXPECT_EQ(r.x, 0x3344);
    EXPECT_EQ(r.y, 0x5566);
    EXPECT_EQ(r.ccr, kResetCcr & ~Ccr::I);
}

TEST(Interrupts, WaiWakesTwoCyclesAfterTheRequestAndTakes14PlusNInAll)
{
    // WAI starts in R + 23 and has stacked by R + 35; CLI clears I in R + 23.
    const struct {
        std::uint16_t target;
        std::uint64_t handler;
        const char *stackedPc;
        const char *why;
    } cases[] = {
        {20, 23 + kInterruptEntry, "wai_here", "pending before WAI: taken ahead of it"},
        {30, 23 + 14, "wai_woken", "during WAI's stacking: 12 + 0 + 2"},
        {34, 23 + 14, "wai_woken", "in WAI's last cycle"},
        {35, 35 + 3, "wai_woken", "one cycle of waiting"},
        {1000, 1000 + 3, "wai_woken", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "TOC2 = " << c.target << ": " << c.why);
        ProgramBoard m("interrupts");
        m.setWord("target", c.target);
        m.setVector(0xFFE6, "oc2_handler");
        const std::uint64_t reset = m.powerUpAt("wai_wakeup");
        EXPECT_EQ(m.runTo("oc2_handler") - reset, c.handler);
        EXPECT_EQ(m.frame().pc, m.symbol(c.stackedPc));
    }
}

TEST(Interrupts, RealTimeInterruptComesOnePeriodAfterResetAndEveryPeriodAfter)
{
    for (std::uint8_t rate = 0; rate < 4; ++rate) {
        const std::uint64_t period = 8192u << rate;  // E / 2^13, 2^14, 2^15, 2^16
        SCOPED_TRACE(testing::Message() << "RTR = " << int(rate));
        ProgramBoard m("interrupts");
        m.setByte("rate", rate);
        m.setVector(0xFFF0, "rti_handler");
        const std::uint64_t reset = m.powerUpAt("rti_period");
        EXPECT_EQ(m.runTo("rti_handler") - reset, period + 3) << "WAI: two cycles of vector after the flag";
        EXPECT_EQ(m.runTo("rti_handler") - reset, 2 * period + 3);
    }
}

TEST(Interrupts, PrescalerDividesTheTimerClockBy1_4_8Or16AndOnlyEarly)
{
    const struct {
        const char *start;
        std::uint8_t rate;
        std::uint64_t divisor;
    } cases[] = {
        {"prescaler", 0, 1}, {"prescaler", 1, 4}, {"prescaler", 2, 8}, {"prescaler", 3, 16},
        {"prescaler_late", 3, 1},  // PR1:PR0 are time-protected in normal modes
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " PR = " << int(c.rate));
        ProgramBoard m("interrupts");
        m.setByte("rate", c.rate);
        m.setVector(0xFFE6, "oc2_step_handler");
        m.powerUpAt(c.start);
        const std::uint64_t first = m.runTo("oc2_step_handler");
        EXPECT_EQ(m.runTo("oc2_step_handler") - first, 100 * c.divisor);
        EXPECT_EQ(m.runTo("oc2_step_handler") - first, 200 * c.divisor);
    }
}

BoardOptions copEnabled()
{
    BoardOptions options;
    options.config = 0x08;  // NOSEC only: NOCOP clear, ROM and EEPROM out of the map
    return options;
}

TEST(Watchdog, CopResetsWhenNotServedAndFetchesItsOwnVector)
{
    // The first E/2^15 tick comes 2^15 cycles after reset; the time-out a whole scaled period
    // after it; the vector six cycles after the time-out.
    constexpr std::uint64_t kTick = 1u << 15;
    const std::uint64_t scale[] = {1, 4, 16, 64};
    for (std::uint8_t rate = 0; rate < 4; ++rate) {
        SCOPED_TRACE(testing::Message() << "CR = " << int(rate));
        ProgramBoard m("interrupts", copEnabled());
        m.setByte("rate", rate);
        m.setVector(Vector::CopFailure, "cop_handler");
        const std::uint64_t reset = m.powerUpAt("cop_timeout");
        const std::uint64_t timeout = kTick + scale[rate] * kTick;
        EXPECT_EQ(m.runTo("cop_handler", 100 * kTick) - reset, timeout + 6 + kVectorFetch);
        EXPECT_EQ(m.board.snapshot().mode, "expanded");
        EXPECT_EQ(m.board.cpu()->registers().ccr, kResetCcr);
    }
}

TEST(Watchdog, ServingTheCopPutsItsTimeOutAPeriodAfterTheNextTick)
{
    constexpr std::uint64_t kTick = 1u << 15;
    ProgramBoard m("interrupts", copEnabled());
    m.setWord("target", 7000);  // about 42,000 cycles: past the first tick
    m.setVector(Vector::CopFailure, "cop_handler");
    const std::uint64_t reset = m.powerUpAt("cop_cleared");
    const std::uint64_t cleared = m.runTo("cop_cleared_at") - 1 - reset;  // STAA writes in its last cycle
    ASSERT_GT(cleared, kTick);
    ASSERT_LT(cleared, 2 * kTick);
    EXPECT_EQ(m.runTo("cop_handler") - reset, 2 * kTick + kTick + 6 + kVectorFetch);
}

TEST(Watchdog, ServedCopNeverFiresAndNocopKeepsItOff)
{
    for (const std::uint8_t config : {std::uint8_t{0x08}, std::uint8_t{0x0C}}) {
        SCOPED_TRACE(int(config));
        BoardOptions options;
        options.config = config;
        ProgramBoard m("interrupts", options);
        m.setVector(Vector::CopFailure, "cop_handler");
        const char *start = config == 0x08 ? "cop_served" : "masked_loop";
        const std::uint64_t reset = m.powerUpAt(start);
        m.board.runUntil(reset + 20 * (1u << 15));
        EXPECT_NE(m.board.cpu()->registers().pc, m.symbol("cop_handler"));
    }
}

TEST(Interrupts, IrqAndXirqObeyTheIAndXMasks)
{
    enum Pins { Irq = 1, Xirq = 2 };
    const struct {
        const char *program;
        int pins;
        const char *handler;  // null: the program goes on undisturbed
    } cases[] = {
        {"masked_loop", Irq, nullptr},
        {"masked_loop", Xirq, nullptr},  // X is set out of reset
        {"x_cleared_loop", Irq, nullptr},
        {"x_cleared_loop", Xirq, "xirq_handler"},  // I does not mask XIRQ
        {"unmasked_loop", Irq, "irq_handler"},
        {"unmasked_loop", Irq | Xirq, "xirq_handler"},  // XIRQ first
        {"x_cleared_wai", Xirq, "xirq_handler"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.program << " pins " << c.pins);
        ProgramBoard m("interrupts");
        m.setVector(Vector::Irq, "irq_handler");
        m.setVector(Vector::Xirq, "xirq_handler");
        const std::uint64_t reset = m.powerUpAt(c.program);
        m.board.runUntil(reset + 100);
        const std::uint8_t ccrBefore = m.board.cpu()->registers().ccr;
        m.board.chip().driveIrq(c.pins & Irq);
        m.board.chip().driveXirq(c.pins & Xirq);
        m.board.runUntil(reset + 200);
        const std::uint16_t pc = m.board.cpu()->registers().pc;
        if (!c.handler) {
            EXPECT_NE(pc, m.symbol("irq_handler"));
            EXPECT_NE(pc, m.symbol("xirq_handler"));
            continue;
        }
        EXPECT_EQ(pc, m.symbol(c.handler));
        const std::uint8_t ccr = m.board.cpu()->registers().ccr;
        const bool xirq = std::string(c.handler) == "xirq_handler";
        EXPECT_EQ(ccr & (Ccr::X | Ccr::I), xirq ? Ccr::X | Ccr::I : Ccr::I);
        EXPECT_EQ(m.frame().ccr, ccrBefore) << "the mask bits as they were";
    }
}

TEST(Interrupts, PriorityIsSettledJustBeforeTheVectorFetchAndHprioCanRaiseOne)
{
    // NOPs run from R + 41 here, so OC2 rises in R + 100, the last cycle of one; the entry
    // stacks in R + 101 .. R + 112 and fetches the vector in R + 113.
    const struct {
        std::uint16_t oc2, oc1;
        std::uint8_t psel;
        const char *served;
    } cases[] = {
        {100, 112, 0x05, "oc1_handler"},        // OC1 outranks OC2 and rises in time
        {100, 113, 0x05, "oc2_step_handler"},   // too late: OC2 is served
        {100, 100, 0x0C, "oc2_step_handler"},   // PSEL = 1100 puts OC2 first
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "OC1 at " << c.oc1 << ", PSEL " << int(c.psel));
        ProgramBoard m("interrupts");
        m.setWord("target", c.oc2);
        m.setWord("target2", c.oc1);
        m.setByte("psel", c.psel);
        m.setVector(0xFFE6, "oc2_step_handler");
        m.setVector(0xFFE8, "oc1_handler");
        const std::uint64_t reset = m.powerUpAt("two_compares");
        m.board.runUntil(reset + 115);
        ASSERT_EQ(m.board.cycles(), reset + 115);
        EXPECT_EQ(m.board.cpu()->registers().pc, m.symbol(c.served));
    }
}

TEST(Interrupts, SciReceiveInterruptEndsAWaitWhenTheStopBitEnds)
{
    ProgramBoard m("interrupts");
    m.setVector(0xFFD6, "sci_handler");
    const std::uint64_t reset = m.powerUpAt("sci_receive");
    m.board.runUntil(reset + 1000);
    m.board.hostSendsByte('Q', LineSettings{9600});
    const std::uint64_t arrives = m.board.hostLineFreeAt();
    EXPECT_EQ(m.runTo("sci_handler"), arrives + 3);
    m.board.runUntil(m.board.cycles() + 100'000);
    EXPECT_TRUE(m.board.cpu()->waiting()) << "the handler cleared RDRF: no second interrupt";
    EXPECT_EQ(m.byteAt("result"), 'Q');
}

}  // namespace

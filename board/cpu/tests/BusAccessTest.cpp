// What the bus sees: every access with the cycle it happens at, so that peripheral registers can
// keep time; and plain-memory pages, which must behave exactly like memory behind read()/write().
#include "TestMachine.h"

#include <gtest/gtest.h>

using Access = RamBus::Access;

TEST(BusAccess, FetchesCountUpFromTheFirstCycleAndDataAccessesSitOnTheLast)
{
    TestMachine m("timing");
    m.bus.memory[0x0150] = 0x5A;
    const std::uint16_t at = m.symbol("load_store");
    m.run("load_store");
    const std::vector<Access> expected = {
        {at, 0xB6, 0, false},  // LDAA extended, 4 cycles
        {static_cast<std::uint16_t>(at + 1), 0x01, 1, false},
        {static_cast<std::uint16_t>(at + 2), 0x50, 2, false},
        {0x0150, 0x5A, 3, false},
        {static_cast<std::uint16_t>(at + 3), 0xB7, 4, false},  // STAA extended, 4 cycles
        {static_cast<std::uint16_t>(at + 4), 0x01, 5, false},
        {static_cast<std::uint16_t>(at + 5), 0x51, 6, false},
        {0x0151, 0x5A, 7, true},
    };
    EXPECT_EQ(m.bus.accesses, expected);
}

TEST(BusAccess, ResetReadsItsVectorThroughTheBus)
{
    TestMachine m("timing");
    m.setVector(Vector::Reset, "load_store");
    m.cpu.reset();
    EXPECT_EQ(m.regs.pc, m.symbol("load_store"));
    ASSERT_EQ(m.bus.accesses.size(), 2u);
    EXPECT_EQ(m.bus.accesses[0].address, Vector::Reset);
    EXPECT_EQ(m.bus.accesses[1].address, Vector::Reset + 1);
}

TEST(BusAccess, PlainPagesGiveTheSameRunWithoutBusCalls)
{
    TestMachine throughBus("timing");
    TestMachine plain("timing");
    plain.bus.mapAllPlain();
    const std::uint64_t cycles = throughBus.run("clear_loop");
    EXPECT_EQ(plain.run("clear_loop"), cycles);
    EXPECT_EQ(plain.regs.x, throughBus.regs.x);
    EXPECT_TRUE(plain.bus.memory == throughBus.bus.memory);
    EXPECT_TRUE(plain.bus.accesses.empty());
    EXPECT_FALSE(throughBus.bus.accesses.empty());
}

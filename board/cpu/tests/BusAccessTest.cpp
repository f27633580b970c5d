// What the bus sees: every access with the cycle it happens at, so that peripheral registers can
// keep time; and plain-memory pages, which must behave exactly like memory behind read()/write().
#include "TestMachine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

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

TEST(BusAccess, WordsTakeTheLastTwoCyclesAndModifyReadsTwoBeforeItWrites)
{
    TestMachine m("timing");
    m.run("word_and_modify");
    std::vector<Access> data;
    std::ranges::copy_if(m.bus.accesses, std::back_inserter(data), [](const Access &a) { return a.address >= 0x0150 && a.address < 0x0160; });
    const std::vector<Access> expected = {
        {0x0150, 0x00, 3, false}, {0x0151, 0x00, 4, false},  // LDD extended, 5 cycles from 0
        {0x0152, 0x00, 8, true}, {0x0153, 0x00, 9, true},    // STD extended, 5 cycles from 5
        {0x0154, 0x00, 13, false}, {0x0154, 0x01, 15, true},  // INC extended, 6 cycles from 10
    };
    EXPECT_EQ(data, expected);
}

TEST(BusAccess, ResetReadsItsVectorThroughTheBus)
{
    TestMachine m("timing");
    m.setVector(Vector::Reset, "load_store");
    m.cpu.reset();
    EXPECT_EQ(m.regs.pc, m.symbol("load_store"));
    const std::vector<Access> expected = {
        {Vector::Reset, 0x80, 0, false},
        {Vector::Reset + 1, static_cast<std::uint8_t>(m.symbol("load_store")), 1, false},
    };
    EXPECT_EQ(m.bus.accesses, expected);
    EXPECT_EQ(m.cpu.cycles(), 2u) << "the first instruction starts after the vector fetch";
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

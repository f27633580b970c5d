#include "image/AddressRuns.h"
#include "image/Mem64k.h"

#include <gtest/gtest.h>

#include <memory>

TEST(Mem64k, FreshImageIsEmptyAndZero)
{
    auto mem = std::make_unique<T64k>();
    EXPECT_EQ(mem->UsedCount(), 0);
    for (int a = 0; a < T64k::Size; ++a)
        ASSERT_EQ(mem->GetByte(static_cast<std::uint16_t>(a)), 0) << a;
}

TEST(Mem64k, ZeroAtAddressZeroCountsAsLoadedAndLaterValueWins)
{
    auto mem = std::make_unique<T64k>();
    mem->SetByte(0x0000, 0x00);
    mem->SetByte(0xFFFF, 0x12);
    mem->SetByte(0xFFFF, 0x34);
    EXPECT_EQ(mem->UsedCount(), 2);
    EXPECT_EQ(mem->GetByte(0xFFFF), 0x34);
    EXPECT_TRUE(mem->Used[0x0000]);
}

TEST(Mem64k, FullImageCountsAllAddressesAndClearEmptiesIt)
{
    auto mem = std::make_unique<T64k>();
    for (int a = 0; a < T64k::Size; ++a)
        mem->SetByte(static_cast<std::uint16_t>(a), 0xA5);
    EXPECT_EQ(mem->UsedCount(), 65536);
    mem->Clear();
    EXPECT_EQ(mem->UsedCount(), 0);
    EXPECT_EQ(mem->GetByte(0x8000), 0);
}

TEST(Mem64k, RunsAreTheStretchesOfLoadedAddressesFromZeroToTheTop)
{
    auto mem = std::make_unique<T64k>();
    EXPECT_TRUE(UsedRuns(*mem).empty());
    for (const int a : {0x0000, 0x0001, 0x1000, 0xFFFE, 0xFFFF})
        mem->SetByte(static_cast<std::uint16_t>(a), 0x00);
    const auto runs = UsedRuns(*mem);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].First, 0x0000);
    EXPECT_EQ(runs[0].Size(), 2);
    EXPECT_EQ(runs[1].First, 0x1000);
    EXPECT_EQ(runs[1].Last, 0x1000);
    EXPECT_EQ(runs[2].First, 0xFFFE);
    EXPECT_EQ(runs[2].Last, 0xFFFF);
}

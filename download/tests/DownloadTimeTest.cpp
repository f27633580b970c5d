// The time a download is said to take, against the line's own rates: 2.1 s for the bootstrap
// upload, 960 bytes a second into RAM, the monitor's programming pace for a burn, three
// characters for each byte read back.
#include "download/DownloadTime.h"
#include "download/tests/Conversations.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(DownloadTime, FollowsTheLinesRates)
{
    const auto ram = std::make_unique<T64k>();
    LoadPattern(*ram, 0x8000, 0x8000 + 16384 - 1);
    const TDownloadTime intoRam = EstimateDownloadTime(*ram, false, true);
    EXPECT_NEAR(intoRam.Bootstrap.count(), 2.14, 0.01);
    EXPECT_NEAR(intoRam.StartUp.count(), 0.205, 0.005);
    EXPECT_NEAR(intoRam.Blocks.count(), 16384 / 960.0, 0.01);
    EXPECT_NEAR(intoRam.Verification.count(), 3 * 16384 / 960.0, 0.01);

    const auto eeprom = std::make_unique<T64k>();
    LoadPattern(*eeprom, 0xB600, 0xB7FF);
    const TDownloadTime burned = EstimateDownloadTime(*eeprom, true, false);
    EXPECT_NEAR(burned.Blocks.count(), 512 * 0.0211, 0.02);
    EXPECT_EQ(burned.Verification.count(), 0);
    EXPECT_NEAR(burned.Total().count(), 2.14 + 0.205 + 512 * 0.0211 + 0.004, 0.03);
}

// By the fast lane: the blocks at 125000 baud, confirmed as they go so that no read-back follows,
// a burn onto erased cells one programming pulse of the helper a byte.
TEST(DownloadTime, ByTheFastLane)
{
    const auto ram = std::make_unique<T64k>();
    LoadPattern(*ram, 0x8000, 0x8000 + 16384 - 1);
    const TDownloadTime intoRam = EstimateDownloadTime(*ram, false, true, true);
    EXPECT_NEAR(intoRam.Blocks.count(), 16384 / 12500.0, 0.01);
    EXPECT_EQ(intoRam.Verification.count(), 0) << "--verify adds nothing to the fast lane";
    EXPECT_LT(intoRam.Total().count(), 4.0) << "a 16 KiB download by the fast lane";

    const auto eeprom = std::make_unique<T64k>();
    LoadPattern(*eeprom, 0xB600, 0xB7FF);
    const TDownloadTime burned = EstimateDownloadTime(*eeprom, true, false, true);
    EXPECT_NEAR(burned.Blocks.count(), 512 * 0.0105, 0.1) << "one pulse of 10.5 ms a byte";
}

// The byte at 0x0000 is never sent, so it costs nothing.
TEST(DownloadTime, AddressZeroCostsNothing)
{
    const auto mem = std::make_unique<T64k>();
    LoadPattern(*mem, 0x0000, 0x0000);
    EXPECT_EQ(EstimateDownloadTime(*mem, false, true).Blocks.count(), 0);
    EXPECT_EQ(EstimateDownloadTime(*mem, false, true).Verification.count(), 10.0 / 9600);
}

}  // namespace

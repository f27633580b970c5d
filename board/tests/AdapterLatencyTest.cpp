// The USB adapter's latency timer on made-up cycles: when the bytes the board sends reach
// the host.
#include "board/AdapterLatency.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint64_t kLatency = 32'000;  // 16 ms at E = 2 MHz

using Bytes = std::vector<std::uint8_t>;

TEST(AdapterLatency, WithoutLatencyEveryByteGoesOnAtOnce)
{
    AdapterLatency adapter;
    adapter.received(0x11, 1000);
    EXPECT_EQ(adapter.takeDelivered(1000), Bytes{0x11});
    EXPECT_EQ(adapter.nextPacketCycle(), std::nullopt);
}

TEST(AdapterLatency, BytesWaitForTheTimerAndGoTogether)
{
    AdapterLatency adapter(kLatency);
    adapter.received(0x11, 1000);
    adapter.received(0x22, 3000);
    EXPECT_EQ(adapter.nextPacketCycle(), kLatency);
    EXPECT_TRUE(adapter.takeDelivered(kLatency - 1).empty());
    EXPECT_EQ(adapter.takeDelivered(kLatency), (Bytes{0x11, 0x22}));
    EXPECT_EQ(adapter.nextPacketCycle(), std::nullopt);
}

TEST(AdapterLatency, TimerRunsOnWhileNothingWaits)
{
    AdapterLatency adapter(kLatency);
    // Long after the first expiries, a byte waits only for the next one, not a whole period.
    adapter.received(0x33, 5 * kLatency + 100);
    EXPECT_EQ(adapter.nextPacketCycle(), 6 * kLatency);
    // A byte that comes in while an earlier packet is due still catches that packet when the
    // adapter is looked at late.
    adapter.received(0x44, 6 * kLatency + 50);
    EXPECT_EQ(adapter.takeDelivered(6 * kLatency + 50), (Bytes{0x33}));
    EXPECT_EQ(adapter.nextPacketCycle(), 7 * kLatency);
}

TEST(AdapterLatency, FullPacketGoesAtOnceAndRestartsTheTimer)
{
    AdapterLatency adapter(kLatency);
    const std::uint64_t full = 1000 + AdapterLatency::kPacketBytes - 1;
    for (std::uint64_t cycle = 1000; cycle <= full; ++cycle)
        adapter.received(std::uint8_t(cycle), cycle);
    EXPECT_EQ(adapter.takeDelivered(full).size(), AdapterLatency::kPacketBytes);
    adapter.received(0x55, full + 10);
    EXPECT_EQ(adapter.nextPacketCycle(), full + kLatency);
}

TEST(AdapterLatency, ClearDropsWhatWaits)
{
    AdapterLatency adapter(kLatency);
    adapter.received(0x11, 1000);
    adapter.clear();
    EXPECT_TRUE(adapter.takeDelivered(kLatency).empty());
    EXPECT_EQ(adapter.nextPacketCycle(), std::nullopt);
}

}  // namespace

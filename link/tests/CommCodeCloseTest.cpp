// Closing the port: the last byte written leaves the line first, and the driver's settings go
// back as they were.
#include "link/CommCode.h"
#include "link/LowLatency.h"
#include "tests/support/PseudoTerminalPair.h"

#include <gtest/gtest.h>

namespace {

using SteadyClock = std::chrono::steady_clock;

// A pseudo-terminal takes every byte at once; the port must still not let go of the line
// before the bytes would have crossed it, or the next opening's speed would apply to them.
TEST(CommCodeCloseTest, WaitsUntilTheLastByteHasLeftTheLine)
{
    struct Case {
        std::uint16_t speed;
        int bytes;
    } const cases[] = {{1200, 1}, {1200, 12}, {9600, 25}};
    for (const Case &c : cases) {
        PseudoTerminalPair pty;
        TCommCode port;
        port.Open(pty.path(), c.speed, 8, 0, 0);
        const auto start = SteadyClock::now();
        for (int i = 0; i < c.bytes; ++i)
            port.WriteByte(0x55);
        port.Close();
        const auto lineTime = std::chrono::microseconds(std::int64_t{c.bytes} * 10 * 1'000'000 / c.speed);
        EXPECT_GE(SteadyClock::now() - start, lineTime) << c.bytes << " bytes at " << c.speed << " baud";
        EXPECT_EQ(pty.master().receive(c.bytes).size(), static_cast<std::size_t>(c.bytes));
    }
}

// A pseudo-terminal has no serial flags at all: the request for low latency is refused and the
// port opens, works and closes as ever.
TEST(CommCodeCloseTest, LowLatencyRefusedByAPseudoTerminalWithoutHarm)
{
    PseudoTerminalPair pty;
    EXPECT_FALSE(requestLowLatency(serialFlagsOf(pty.slaveFd())));

    TCommCode port;
    ASSERT_NO_THROW(port.Open(pty.path(), 9600, 8, 0, 0));
    port.WriteByte(0x5A);
    EXPECT_EQ(pty.master().receive(1), std::vector<std::uint8_t>{0x5A});
    pty.master().send({0xA5});
    EXPECT_EQ(port.ReadByte(), std::optional<std::uint8_t>(0xA5));
    port.Close();
    EXPECT_FALSE(port.IsOpen());
}

}  // namespace

// Closing the port: the last byte written leaves the line first.
#include "link/CommCode.h"
#include "link/tests/LineFarEnd.h"

#include <gtest/gtest.h>

namespace {

using SteadyClock = std::chrono::steady_clock;

// A pseudo-terminal, or Wine's serial port on one, takes every byte at once; the port must still
// not let go of the line before the bytes would have crossed it, or the next opening's speed
// would apply to them.
TEST(CommCodeCloseTest, WaitsUntilTheLastByteHasLeftTheLine)
{
    struct Case {
        std::uint16_t speed;
        int bytes;
    } const cases[] = {{1200, 1}, {1200, 12}, {9600, 25}};
    for (const Case &c : cases) {
        LineFarEnd line;
        TCommCode port;
        port.Open(line.device(), c.speed, 8, 0, 0);
        const auto start = SteadyClock::now();
        for (int i = 0; i < c.bytes; ++i)
            port.WriteByte(0x55);
        port.Close();
        const auto lineTime = std::chrono::microseconds(std::int64_t{c.bytes} * 10 * 1'000'000 / c.speed);
        EXPECT_GE(SteadyClock::now() - start, lineTime) << c.bytes << " bytes at " << c.speed << " baud";
        EXPECT_EQ(line.receive(c.bytes).size(), static_cast<std::size_t>(c.bytes));
    }
}

}  // namespace

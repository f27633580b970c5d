// The host's speed as the board takes it: the host's port set to any rate, 125000 as well as
// 9600, and moved while open, read by the board's pseudo-terminal; and what the board sends at
// its fastest rate, judged at the rate the host's port runs.
#include "board/PseudoTerminal.h"
#include "board/VirtualBoardRunner.h"
#include "board/tests/BoardTestSupport.h"
#include "link/CommCode.h"
#include "tests/support/Eventually.h"
#include "tests/support/LineEnd.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace std::chrono_literals;

constexpr auto kCrossingTimeout = 2s;

// A byte the host writes reaches the board's end of the line.
void expectByteCrosses(TCommCode &port, PseudoTerminal &pty, std::uint8_t value)
{
    port.WriteByte(value);
    std::uint8_t got = 0;
    EXPECT_TRUE(eventually([&] { return pty.readFromHost(&got, 1) == 1; }, kCrossingTimeout));
    EXPECT_EQ(got, value);
}

TEST(HostSpeed, BoardSeesEveryRateTheHostsPortIsOpenedAtOrMovedTo)
{
    PseudoTerminal pty;
    TCommCode port;
    port.Open(pty.devicePath(), 125000, 8, 0, 0);
    EXPECT_EQ(pty.hostLineSettings().baud, 125000u);
    expectByteCrosses(port, pty, 0x01);
    // The SCI's other fast rates, the monitor's, a USB adapter's nearest to 125000, the bootstrap's.
    for (const unsigned baud : {62500u, 31250u, 9600u, 128000u, 1200u, 125000u, 9600u}) {
        port.SetSpeed(baud);
        EXPECT_EQ(pty.hostLineSettings().baud, baud);
        expectByteCrosses(port, pty, static_cast<std::uint8_t>(baud));
    }
}

TEST(HostSpeed, RefusedRateLeavesTheLineAtTheRateItHad)
{
    PseudoTerminal pty;
    TCommCode port;
    port.Open(pty.devicePath(), 9600, 8, 0, 0);
    port.SetSpeed(125000);
    try {
        port.SetSpeed(0);  // no rate at all: it would hang the line up
        ADD_FAILURE() << "a speed of 0 was taken";
    } catch (const ECom &e) {
        EXPECT_STREQ(e.what(), "Com SetState Error");
    }
    EXPECT_EQ(pty.hostLineSettings().baud, 125000u);
    expectByteCrosses(port, pty, 0x42);

    port.Close();
    try {
        port.SetSpeed(9600);
        ADD_FAILURE() << "a closed port took a speed";
    } catch (const ECom &e) {
        EXPECT_STREQ(e.what(), "Com SetState Error");
    }
}

// beacon.s sends 0x5A about every millisecond at 125000 baud. What the host reads settles, once
// its port runs at a new rate, to 0x5A at the board's rate or within a receiver's tolerance of
// it, and to anything but 0x5A at a rate further off; bytes that came in before still wait.
TEST(HostSpeed, BoardAtItsFastestReachesOnlyAHostAtItsRate)
{
    VirtualBoardRunner runner;
    runner.start();
    {
        LineEnd loader = openHostPort(runner.devicePath(), B1200);
        loader.send(startAndTestProgram("beacon"));
        ASSERT_EQ(loader.receive(256, 5s).size(), 256u);
    }
    struct Case {
        std::uint32_t hostBaud;
        bool clean;
    } const cases[] = {
        {125000, true},
        {128000, true},   // a CP210x adapter's nearest rate: 2.4 % off
        {9600, false},
        {115200, false},  // 7.8 % off
        {62500, false},
        {125000, true},
    };
    constexpr int kSettledBytes = 8;
    constexpr int kMostBytesRead = 200;
    TCommCode port;
    port.Open(runner.devicePath(), cases[0].hostBaud, 8, 0, 0);
    for (const Case &c : cases) {
        port.SetSpeed(c.hostBaud);
        const auto asExpected = [&](std::optional<std::uint8_t> value) { return value && (*value == 0x5A) == c.clean; };
        int read = 0;
        while (read < kMostBytesRead && !asExpected(port.ReadByte()))
            ++read;
        int settled = 0;
        while (settled < kSettledBytes && asExpected(port.ReadByte()))
            ++settled;
        EXPECT_EQ(settled, kSettledBytes) << c.hostBaud << " baud, after " << read << " other bytes";
    }
}

}  // namespace

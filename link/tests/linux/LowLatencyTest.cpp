// Asking the driver for low latency and putting its setting back: on a stand-in driver, and on
// a pseudo-terminal, which has no such setting.
#include "link/CommCode.h"
#include "link/linux/LowLatency.h"
#include "tests/support/PseudoTerminalPair.h"

#include <gtest/gtest.h>

#include <linux/serial.h>

namespace {

// A driver's serial flags, with reads and writes it may refuse.
struct FakeDriver {
    int flags;
    bool readable = true;
    bool writable = true;
    int writes = 0;

    SerialFlagsAccess access()
    {
        return {[this]() -> std::optional<int> { return readable ? std::optional(flags) : std::nullopt; },
                [this](int value) {
                    if (!writable)
                        return false;
                    ++writes;
                    flags = value;
                    return true;
                }};
    }
};

constexpr int kOtherFlags = ASYNC_SKIP_TEST | ASYNC_SPD_HI;

struct Case {
    const char *name;
    FakeDriver driver;
    bool changed;      // what requestLowLatency says
    int flagsWhileOpen;
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

class LowLatencyCases : public testing::TestWithParam<Case> {};

TEST_P(LowLatencyCases, IsAskedForAndPutBackOnlyWhereThePortChangedIt)
{
    const Case &c = GetParam();
    FakeDriver driver = c.driver;
    const int before = driver.flags;
    EXPECT_EQ(requestLowLatency(driver.access()), c.changed);
    EXPECT_EQ(driver.flags, c.flagsWhileOpen);
    if (c.changed) {
        // Another program changed an unrelated flag meanwhile: that one stays.
        driver.flags |= ASYNC_HUP_NOTIFY;
        dropLowLatency(driver.access());
        EXPECT_EQ(driver.flags, before | ASYNC_HUP_NOTIFY);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, LowLatencyCases,
    testing::Values(Case{"TakesIt", {kOtherFlags}, true, kOtherFlags | ASYNC_LOW_LATENCY},
                    Case{"HadItAlready", {kOtherFlags | ASYNC_LOW_LATENCY}, false, kOtherFlags | ASYNC_LOW_LATENCY},
                    Case{"CannotBeRead", {kOtherFlags, false}, false, kOtherFlags},
                    Case{"RefusesTheChange", {kOtherFlags, true, false}, false, kOtherFlags}),
    [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

TEST(LowLatency, PortGoneBeforeCloseIsLeftAlone)
{
    FakeDriver driver{kOtherFlags};
    ASSERT_TRUE(requestLowLatency(driver.access()));
    driver.readable = false;
    const int writes = driver.writes;
    dropLowLatency(driver.access());
    EXPECT_EQ(driver.writes, writes);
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

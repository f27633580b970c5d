// The burn as the host runs it, with two data bytes in flight, proven on the chip model in E
// cycles: the host sends the next byte the moment the echo of the one two before reaches it,
// through a USB adapter that holds the board's bytes for its latency timer.
#include "board/AdapterLatency.h"
#include "link/monitor/MonitorCode.h"
#include "link/monitor/tests/MonitorSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

namespace {

constexpr LineSettings kMonitorLine{9600};
constexpr std::uint64_t kCyclesPerMs = kEClockHz / 1000;
// How often the host looks at its port: far below a character time.
constexpr std::uint64_t kHostPollCycles = 50;
// No burned byte takes this long to be echoed, however the host keeps up.
constexpr std::uint64_t kEchoLimitCycles = 200'000;
// The monitor's two programming delays per byte: 3000 passes of 7 E cycles each.
constexpr std::uint64_t kTwoDelays = 2 * 3000 * 7;
constexpr std::uint16_t kBurnAddress = 0xB600;
constexpr std::size_t kBurnBytes = 64;
constexpr std::size_t kBytesInFlight = 2;

struct BurnRun {
    std::vector<std::uint8_t> echoes;       // as the host received them
    std::vector<std::uint64_t> echoStarts;  // when each left the board
    std::uint64_t overruns = 0;             // characters the SCI lost meanwhile
};

// The host's side: the frame's header and the first two bytes at once, then one more byte for
// every echo that comes in, until all are sent; the adapter passes the echoes on in bursts.
BurnRun burnTwoInFlight(Board &board, const std::vector<std::uint8_t> &data, std::uint64_t latencyCycles)
{
    const std::uint64_t overrunsBefore = board.chip().sci().overruns();
    const std::vector<std::uint8_t> frameBytes = frame(CmdBurn, kBurnAddress, data);
    const std::size_t headerBytes = frameBytes.size() - data.size();
    std::size_t sent = 0;
    for (; sent < headerBytes + std::min(kBytesInFlight, data.size()); ++sent)
        board.hostSendsByte(frameBytes[sent], kMonitorLine);

    AdapterLatency adapter(latencyCycles);
    std::deque<SentChar> onTheLine;
    BurnRun run;
    const std::uint64_t limit = board.cycles() + data.size() * kEchoLimitCycles;
    while (run.echoes.size() < data.size() && board.cycles() < limit) {
        board.runUntil(board.cycles() + kHostPollCycles);
        for (const SentChar &character : board.takeSent()) {
            onTheLine.push_back(character);
            run.echoStarts.push_back(character.startCycle);
        }
        for (; !onTheLine.empty() && onTheLine.front().endCycle() <= board.cycles(); onTheLine.pop_front())
            adapter.received(onTheLine.front().value, onTheLine.front().endCycle());
        for (const std::uint8_t echo : adapter.takeDelivered(board.cycles())) {
            run.echoes.push_back(echo);
            if (sent < frameBytes.size())
                board.hostSendsByte(frameBytes[sent++], kMonitorLine);
        }
    }
    run.overruns = board.chip().sci().overruns() - overrunsBefore;
    return run;
}

std::vector<std::uint8_t> patternBytes(std::size_t count)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < count; ++i)
        bytes.push_back(std::uint8_t(i * 37 + 11));
    return bytes;
}

class BurnInFlight : public testing::TestWithParam<int> {};

// Safe at every latency: each byte reaches the monitor only once it has read the one before,
// so the receiver never overruns, every byte is programmed and echoed in order.
TEST_P(BurnInFlight, EveryByteProgrammedWithoutOverrun)
{
    MonitorSession session;
    session.start();
    const auto data = patternBytes(kBurnBytes);
    const BurnRun run = burnTwoInFlight(session.board(), data, GetParam() * kCyclesPerMs);
    EXPECT_EQ(run.echoes, data);
    EXPECT_EQ(run.overruns, 0u);
    const auto eeprom = session.board().snapshot().eeprom;
    EXPECT_TRUE(std::equal(data.begin(), data.end(), eeprom.begin()));
    EXPECT_EQ(eeprom[data.size()], 0xFF);
    EXPECT_EQ(session.read(0x103F), session.board().snapshot().config) << "the monitor is back at its command loop";
}

INSTANTIATE_TEST_SUITE_P(LatencyMs, BurnInFlight, testing::Range(0, 21));

// Up to the common adapter's 16 ms the next byte is always waiting when the monitor has sent
// an echo: it never waits for the host, so a byte costs the two programming delays and the
// monitor's own few instructions, less than one character time more, where one byte in flight
// adds two character times and the host's latency.
TEST(BurnInFlightTiming, MonitorNeverWaitsForTheHostUpToSixteenMilliseconds)
{
    const std::uint64_t characterCycles = kMonitorLine.frameCycles();
    for (const int latencyMs : {0, 1, 8, 16}) {
        MonitorSession session;
        session.start();
        const auto data = patternBytes(kBurnBytes);
        const BurnRun run = burnTwoInFlight(session.board(), data, latencyMs * kCyclesPerMs);
        ASSERT_EQ(run.echoes, data) << latencyMs << " ms";
        std::vector<std::uint64_t> perByte;
        for (std::size_t i = 1; i < run.echoStarts.size(); ++i)
            perByte.push_back(run.echoStarts[i] - run.echoStarts[i - 1]);
        const auto [fastest, slowest] = std::minmax_element(perByte.begin(), perByte.end());
        EXPECT_EQ(*fastest, *slowest) << latencyMs << " ms: the monitor waited for a byte";
        EXPECT_GE(*fastest, kTwoDelays);
        EXPECT_LT(*slowest, kTwoDelays + characterCycles) << latencyMs << " ms";
        if (latencyMs == 0)
            std::cout << "burned byte with two in flight: " << *fastest << " cycles ("
                      << double(*fastest) / kCyclesPerMs << " ms)\n";
    }
}

}  // namespace

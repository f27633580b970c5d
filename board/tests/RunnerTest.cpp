// The board in real time on a pseudo-terminal, driven by a host that opens the slave device
// like a COM port.
#include "board/VirtualBoardRunner.h"
#include "board/tests/BoardTestSupport.h"
#include "tests/support/Eventually.h"
#include "tests/support/FileContents.h"
#include "tests/support/LineEnd.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

// 257 characters at 1200 baud take 2.14 s on the line.
constexpr auto kUploadLineTime = 2100ms;
constexpr auto kUploadTimeout = 5s;
constexpr auto kReplyTimeout = 500ms;

std::vector<std::uint8_t> startAndProgram()
{
    auto bytes = fileBytes(PROBE_BIN);
    bytes.insert(bytes.begin(), 0xFF);
    return bytes;
}

// A download as the closing options see it: the upload, a close, then a session that talks to
// the loaded program once and closes. The close after the upload alone does not count, as the
// program has heard nothing yet: `acted` must not become true in between.
void uploadThenTalkOnce(VirtualBoardRunner &runner, const std::function<bool()> &acted)
{
    {
        LineEnd host = openHostPort(runner.devicePath(), B1200);
        host.send(startAndProgram());
        ASSERT_EQ(host.receive(258, kUploadTimeout).size(), 258u);
    }
    EXPECT_FALSE(eventually(acted, 100ms));
    {
        LineEnd host = openHostPort(runner.devicePath(), B1200);
        host.send({0x20});
        ASSERT_EQ(host.receive(1, kReplyTimeout).size(), 1u);
    }
}

TEST(Runner, UploadThroughThePtyIsEchoedAtLineSpeedAndTheProgramAnswers)
{
    VirtualBoardRunner runner;
    runner.start();
    LineEnd host = openHostPort(runner.devicePath(), B1200);
    const auto start = std::chrono::steady_clock::now();
    host.send(startAndProgram());
    const auto echo = host.receive(258, kUploadTimeout);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(echo.size(), 258u);
    EXPECT_TRUE(std::equal(echo.begin(), echo.begin() + 256, startAndProgram().begin() + 1));
    EXPECT_EQ(echo[257], 0x22);
    EXPECT_GE(elapsed, kUploadLineTime) << "the board answered faster than the line can carry";

    host.send({0x60});
    EXPECT_EQ(host.receive(1, kReplyTimeout), std::vector<std::uint8_t>{0x61});
    // Without --auto-reset, closing and reopening the port leaves the program running.
    host.close();
    LineEnd again = openHostPort(runner.devicePath(), B1200);
    again.send({0x10});
    EXPECT_EQ(again.receive(1, kReplyTimeout), std::vector<std::uint8_t>{0x11});
    EXPECT_EQ(runner.snapshot().mode, "expanded");
    EXPECT_TRUE(runner.withBoard([](Board &board) { return board.programRunning(); }));
}

TEST(Runner, StartByteAtTheWrongSpeedOrFrameGetsNoEcho)
{
    struct Case {
        speed_t speed;
        bool twoStopBits;
    };
    for (const Case c : {Case{B9600, false}, Case{B1200, true}}) {
        VirtualBoardRunner runner;
        runner.start();
        LineEnd host = openHostPort(runner.devicePath(), c.speed, c.twoStopBits);
        host.send({0xFF, 0x8E, 0x00, 0x12});
        EXPECT_TRUE(host.receive(1, kReplyTimeout).empty());
        EXPECT_EQ(runner.snapshot().mode, "bootstrap");
    }
}

TEST(Runner, AutoResetResetsWhenTheHostClosesAfterTalkingToTheProgram)
{
    RunnerOptions options;
    options.autoReset = true;
    VirtualBoardRunner runner({}, options);
    runner.start();
    ASSERT_NO_FATAL_FAILURE(uploadThenTalkOnce(runner, [&] { return runner.resets() > 0; }));
    EXPECT_TRUE(eventually([&] { return runner.resets() == 1; }, kReplyTimeout));
    EXPECT_EQ(runner.snapshot().mode, "bootstrap");

    // A close followed at once by the next download's open still counts.
    auto host = std::make_unique<LineEnd>(openHostPort(runner.devicePath(), B1200));
    host->send(startAndProgram());
    ASSERT_EQ(host->receive(258, kUploadTimeout).size(), 258u);
    host->send({0x20});
    ASSERT_EQ(host->receive(1, kReplyTimeout).size(), 1u);
    host.reset();
    LineEnd next = openHostPort(runner.devicePath(), B1200);
    EXPECT_TRUE(eventually([&] { return runner.resets() == 2; }, kReplyTimeout));
    next.send(startAndProgram());
    EXPECT_EQ(next.receive(258, kUploadTimeout).size(), 258u);

    // A board kept from running (held still here) finds the close only with the next
    // download's first bytes: it resets first, so they reach the bootstrap loader.
    next.send({0x20});
    ASSERT_EQ(next.receive(1, kReplyTimeout).size(), 1u);
    std::unique_ptr<LineEnd> late;
    const std::string device = runner.devicePath();
    runner.withBoard([&](Board &) {
        next.close();
        late = std::make_unique<LineEnd>(openHostPort(device, B1200));
        late->send(startAndProgram());
        return 0;
    });
    EXPECT_EQ(late->receive(258, kUploadTimeout).size(), 258u);
    EXPECT_EQ(runner.resets(), 3u);
}

TEST(Runner, AutoRunPowersUpWhenTheDownloadClosesAndResetsForTheNextStartByte)
{
    RunnerOptions options;
    options.autoRun = true;
    VirtualBoardRunner runner({}, options);
    runner.start();
    auto poweredUp = [&] { return runner.withBoard([](Board &board) { return board.poweredUp(); }); };
    ASSERT_NO_FATAL_FAILURE(uploadThenTalkOnce(runner, [&] { return runner.powerUps() > 0; }));
    EXPECT_TRUE(eventually([&] { return runner.powerUps() == 1; }, kReplyTimeout));
    EXPECT_TRUE(poweredUp());

    // A terminal comes and goes, even sends 0xFF at another speed: the program keeps running.
    {
        LineEnd terminal = openHostPort(runner.devicePath(), B9600);
        terminal.send({0xFF, 0x41});
    }
    EXPECT_FALSE(eventually([&] { return runner.resets() > 0 || runner.powerUps() > 1; }, 200ms));
    EXPECT_TRUE(poweredUp());

    // The next download's start byte puts the board back into bootstrap mode first.
    LineEnd next = openHostPort(runner.devicePath(), B1200);
    next.send(startAndProgram());
    EXPECT_EQ(next.receive(258, kUploadTimeout).size(), 258u);
    EXPECT_EQ(runner.resets(), 1u);
    EXPECT_FALSE(poweredUp());
}

// A board kept from running (held still here, as a busy machine's scheduler may keep it) hears
// a character that the host sent in time before its program's time-out runs out, and then
// catches up with the wall clock; its snapshot tells how late it was. deadline.s answers a
// character that follows its last answer within 200 ms, and one that does not with 0x00.
TEST(Runner, BoardKeptFromRunningHearsInTimeWhatTheHostSentInTime)
{
    constexpr auto kHeld = 600ms;
    VirtualBoardRunner runner;
    runner.start();
    LineEnd host = openHostPort(runner.devicePath(), B1200);
    host.send(startAndTestProgram("deadline"));
    ASSERT_EQ(host.receive(256, kUploadTimeout).size(), 256u);
    host.send({0x41});
    ASSERT_EQ(host.receive(1, kReplyTimeout), std::vector<std::uint8_t>{0x42});
    runner.withBoard([&](Board &) {
        host.send({0x50});
        std::this_thread::sleep_for(kHeld);
        return 0;
    });
    EXPECT_EQ(host.receive(1, kReplyTimeout), std::vector<std::uint8_t>{0x51}) << "00: the program timed out";
    EXPECT_GE(runner.snapshot().worstLagMicroseconds, 500'000u);
}

// Behind a USB adapter's latency timer the echoes, on the line within 35 ms of the start, wait
// for the timer's first expiry, 100 ms after the board started, and then come together.
TEST(Runner, LatencyHoldsTheBoardsBytesUntilTheAdaptersTimerRunsOut)
{
    constexpr auto kLatency = 100ms;
    RunnerOptions options;
    options.latency = kLatency;
    VirtualBoardRunner runner({}, options);
    const auto started = std::chrono::steady_clock::now();
    runner.start();
    LineEnd host = openHostPort(runner.devicePath(), B1200);
    host.send({0xFF, 0x8E, 0x01, 0x02});
    EXPECT_EQ(host.receive(3, kReplyTimeout), (std::vector<std::uint8_t>{0x8E, 0x01, 0x02}));
    EXPECT_GE(std::chrono::steady_clock::now() - started, kLatency);
}

TEST(Runner, UnplugFaultHangsUpTheHostsPort)
{
    BoardOptions board;
    board.faults.unplugAfterRx = 3;
    VirtualBoardRunner runner(board);
    runner.start();
    LineEnd host = openHostPort(runner.devicePath(), B1200);
    host.send({0xFF, 0x8E, 0x00});
    EXPECT_TRUE(host.receive(2, kUploadTimeout).empty());
    EXPECT_TRUE(host.failed());
    EXPECT_TRUE(runner.unplugged());
}

} // namespace

// The pins' Value Change Dump read by the real tools: sigrok decodes the serial lines into the
// bytes that crossed them at whatever rate the program set, GTKWave's converter carries every
// change over, and tick's PA6 keeps the real-time interrupt's period to the cycle.
#include "board/PinWaveform.h"
#include "board/ProgramLoad.h"
#include "board/UnpacedBoard.h"
#include "board/tests/VcdChanges.h"
#include "examples/ExamplePrograms.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FileContents.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

constexpr std::uint64_t kCyclesPerSecond = kEClockHz;
constexpr std::uint64_t kNsPerCycle = 1'000'000'000 / kEClockHz;

// Runs `image` powered up for `cycles` with its pins recorded at `vcdPath`, the host sending
// `typed` once the program has set its rate; what the program sent.
std::string runRecorded(const std::vector<const T64k *> &images, std::uint8_t config, const std::string &vcdPath,
                        std::uint64_t cycles, const std::string &typed = "")
{
    Board board;
    for (const T64k *image : images)
        loadProgram(board, *image, config);
    board.powerUp();
    PinWaveform waveform(vcdPath, board.chip().portA(), board.chip().portD());
    UnpacedBoard unpaced(board, &waveform);
    unpaced.runTo(kCyclesPerSecond / 1000);
    unpaced.send(typed);
    unpaced.runTo(cycles);
    return unpaced.received();
}

// What sigrok's UART decoder reads on `line` at `baud`, as bytes.
std::string sigrokDecodes(const std::string &vcdPath, const std::string &line, unsigned baud)
{
    const RunResult run = runToEnd({"/usr/bin/sigrok-cli", "-i", vcdPath, "-I", "vcd", "-P",
                                    "uart:rx=" + line + ":baudrate=" + std::to_string(baud), "-A", "uart=rx-data"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::istringstream lines(run.out);
    std::string decoded, label, hex;
    while (lines >> label >> hex)
        decoded += static_cast<char>(std::stoi(hex, nullptr, 16));
    return decoded;
}

TEST(PinWaveformTest, SigrokDecodesTxdIntoTheBytesSentAtTheRateTheProgramSet)
{
    const auto hello = readProgram(kHelloExample.s19);
    // hello sets its rate with LDAA #0x30 (9600 baud) at its fourth byte; other BAUD values
    // give the other rates.
    const std::uint16_t baudOperand = kHelloExample.base + 4;
    ASSERT_EQ(hello->Data[baudOperand - 1], 0x86);
    ASSERT_EQ(hello->Data[baudOperand], 0x30);
    struct Case {
        std::uint8_t baudRegister;
        unsigned baud;
    };
    for (const Case c : {Case{0x30, 9600}, Case{0x00, 125000}, Case{0x33, 1200}}) {
        ScratchFolder folder;
        hello->Data[baudOperand] = c.baudRegister;
        const std::string sent = runRecorded({hello.get()}, kDownloadConfig, folder.file("hello.vcd"), kCyclesPerSecond / 2);
        ASSERT_NE(sent.find("Hello"), std::string::npos) << c.baud;
        EXPECT_EQ(sigrokDecodes(folder.file("hello.vcd"), "TxD", c.baud), sent) << c.baud;
    }
}

TEST(PinWaveformTest, SigrokDecodesRxdIntoTheBytesTheHostSent)
{
    ScratchFolder folder;
    // Echo lives in the EEPROM, which only EEON maps after a power-up.
    const auto echo = readProgram(kEchoExample.s19);
    const auto vector = readProgram(kEchoResetVectorS19);
    const std::string sent =
        runRecorded({echo.get(), vector.get()}, 0x0D, folder.file("echo.vcd"), kCyclesPerSecond / 10, "quillon");
    EXPECT_EQ(sent, "QUILLON");
    EXPECT_EQ(sigrokDecodes(folder.file("echo.vcd"), "RxD", 9600), "quillon");
    EXPECT_EQ(sigrokDecodes(folder.file("echo.vcd"), "TxD", 9600), "QUILLON");
}

TEST(PinWaveformTest, GtkwavesConverterKeepsEveryChange)
{
    ScratchFolder folder;
    const auto tick = readProgram(kTickExample.s19);
    runRecorded({tick.get()}, kDownloadConfig, folder.file("tick.vcd"), 3 * kCyclesPerSecond);
    // vcd2fst exits 0 whatever it reads: the file it wrote, turned back, shows what it took.
    ASSERT_EQ(runToEnd({"/usr/bin/vcd2fst", folder.file("tick.vcd"), folder.file("tick.fst")}).exitCode, 0);
    const RunResult back = runToEnd({"/usr/bin/fst2vcd", folder.file("tick.fst")});
    ASSERT_EQ(back.exitCode, 0) << back.err;
    const VcdSignals original = readVcd(fileText(folder.file("tick.vcd")));
    EXPECT_EQ(original.size(), 18u);
    EXPECT_GT(original.at("TxD").size(), 100u);
    EXPECT_EQ(readVcd(back.out), original);
}

TEST(PinWaveformTest, TicksPa6PeriodIsTheRealTimeInterruptsToTheCycle)
{
    // tick.s toggles PA6 every kInterruptsPerTick real-time interrupts, each E / 2^13 apart.
    const std::string source = fileText(std::string(QUILLON_SOURCE_DIR) + "/examples/tick.s");
    std::smatch found;
    ASSERT_TRUE(std::regex_search(source, found, std::regex(R"(\.equ\s+kInterruptsPerTick,\s*(\d+))")));
    const std::uint64_t period = std::stoull(found[1]) * (1u << 13);

    ScratchFolder folder;
    const auto tick = readProgram(kTickExample.s19);
    runRecorded({tick.get()}, kDownloadConfig, folder.file("tick.vcd"), 4 * kCyclesPerSecond + 1000);
    const std::vector<VcdChange> pa6 = readVcd(fileText(folder.file("tick.vcd"))).at("PA6");
    ASSERT_EQ(pa6.size(), 5u) << "the level at the start and four toggles";
    for (std::size_t i = 2; i < pa6.size(); ++i) {
        EXPECT_EQ(pa6[i].level, 1 - pa6[i - 1].level);
        EXPECT_EQ((pa6[i].ns - pa6[i - 1].ns) / kNsPerCycle, period) << "toggle " << i;
    }
}

TEST(PinWaveformTest, StopAndResetShowTheResetIntoBootstrapAndThePowerUp)
{
    ScratchFolder folder;
    const auto hello = readProgram(kHelloExample.s19);
    Board board;
    loadProgram(board, *hello, kDownloadConfig);
    board.powerUp();
    {
        PinWaveform waveform(folder.file("reset.vcd"), 0, 0);
        UnpacedBoard unpaced(board, &waveform);
        unpaced.runTo(1000);
        unpaced.reset();
        unpaced.runTo(2000);
        unpaced.powerUp();
        unpaced.runTo(3000);
    }
    const VcdSignals signals = readVcd(fileText(folder.file("reset.vcd")));
    const auto &stop = signals.at("STOP");
    ASSERT_EQ(stop.size(), 3u);
    EXPECT_EQ(stop[1], (VcdChange{stop[1].ns, 1}));
    EXPECT_EQ(stop[2], (VcdChange{stop[2].ns, 0}));
    EXPECT_GE(stop[1].ns, 1000 * kNsPerCycle);
    EXPECT_GE(stop[2].ns, 2000 * kNsPerCycle);
    const auto &reset = signals.at("reset");
    ASSERT_EQ(reset.size(), 5u) << "low, then two pulses";
    EXPECT_EQ(reset[1].ns, stop[1].ns);
    EXPECT_EQ(reset[3].ns, stop[2].ns);
    EXPECT_EQ(reset[2].ns - reset[1].ns, Chip::kInternalResetCycles * kNsPerCycle);
}

TEST(PinWaveformTest, QuillonBoardWritesTheWaveformOfAScenario)
{
    ScratchFolder folder;
    const std::string scenario = folder.write(
        "hello.yaml", "name: hello\ntimeout: 1s\nsteps:\n  - wait-serial: \"board!\\r\\n\"\n  - delay: 2ms\n");
    const RunResult run = runToEnd({QUILLON_BOARD, "--program", kHelloExample.s19, "--scenario", scenario, "--vcd",
                                    folder.file("hello.vcd")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(sigrokDecodes(folder.file("hello.vcd"), "TxD", 9600), "Hello from the Quillon board!\r\n");
}

} // namespace

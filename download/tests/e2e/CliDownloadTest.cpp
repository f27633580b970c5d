// quillon-cli download and burn against the virtual board in real time, with the real monitor:
// afterwards the board's memory must hold the image, and CONFIG the wanted value.
#include "board/VirtualBoardRunner.h"
#include "download/tests/Conversations.h"
#include "download/tests/e2e/CliRun.h"
#include "examples/ExamplePrograms.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

const std::string kDownloaded = "File downloaded. Reset (Turn ON, then OFF) the Quillon.\n";
constexpr int kExternalBase = 0x8000;
constexpr int kEepromBase = 0xB600;
constexpr int kEepromLast = 0xB7FF;

std::vector<std::uint8_t> readBinary(const char *path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// What external RAM must hold after a RAM download: the loaded bytes, 0x00 everywhere else.
std::vector<std::uint8_t> externalRamHolding(int base, const std::vector<std::uint8_t> &bytes)
{
    std::vector<std::uint8_t> ram(0x8000, 0x00);
    std::copy(bytes.begin(), bytes.end(), ram.begin() + (base - kExternalBase));
    return ram;
}

BoardOptions boardWithConfig(std::uint8_t config)
{
    BoardOptions options;
    options.config = config;
    return options;
}

// Compares external RAM with what it must hold, naming the first address that differs. The
// EEPROM covers 0xB600-0xB7FF in the memory map, so the monitor's clear never reaches the RAM
// beneath it; what it holds there is left out.
testing::AssertionResult externalRamIs(const std::vector<std::uint8_t> &actual, const std::vector<std::uint8_t> &expected)
{
    if (actual.size() != expected.size())
        return testing::AssertionFailure() << "external RAM has " << actual.size() << " bytes";
    for (std::size_t i = 0; i < actual.size(); ++i) {
        const int address = int(i) + kExternalBase;
        if (address >= kEepromBase && address <= kEepromLast)
            continue;
        if (actual[i] != expected[i]) {
            char where[64];
            std::snprintf(where, sizeof where, "0x%04X holds 0x%02X, not 0x%02X", address, actual[i], expected[i]);
            return testing::AssertionFailure() << where;
        }
    }
    return testing::AssertionSuccess();
}

class CliOnVirtualBoard : public testing::Test {
protected:
    void startBoard(const BoardOptions &options)
    {
        board = std::make_unique<VirtualBoardRunner>(options);
        board->start();
    }
    RunResult download(const char *command, const std::string &config, const std::string &file)
    {
        return runCli({command, "--port", board->devicePath(), "--config", config, "--yes", file});
    }

    std::unique_ptr<VirtualBoardRunner> board;
};

// hello.s19 holds the program and its reset vector, which points at the program's start.
std::vector<std::uint8_t> externalRamHoldingHello()
{
    std::vector<std::uint8_t> ram = externalRamHolding(kHelloExample.base, readBinary(kHelloExample.bin));
    ram[0xFFFE - kExternalBase] = static_cast<std::uint8_t>(kHelloExample.base >> 8);
    ram[0xFFFF - kExternalBase] = static_cast<std::uint8_t>(kHelloExample.base);
    return ram;
}

TEST_F(CliOnVirtualBoard, ExampleProgramIntoRamWithConfigChanged)
{
    startBoard(boardWithConfig(0x0F));
    const RunResult run = download("download", "0C", kHelloExample.s19);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, kDownloaded);
    EXPECT_TRUE(externalRamIs(board->snapshot().extram, externalRamHoldingHello()));
    EXPECT_EQ(board->programmedConfig(), 0x0C);
}

TEST_F(CliOnVirtualBoard, SeveralBlocksIntoRam)
{
    startBoard(boardWithConfig(0x0C));
    const std::vector<std::pair<int, int>> blocks{{0x8000, 0x80FF}, {0x9000, 0x9002}, {0xC001, 0xC040}, {0xFFF0, 0xFFFF}};
    std::string records;
    std::vector<std::uint8_t> expected(0x8000, 0x00);
    for (const auto &[first, last] : blocks) {
        records += PatternS1Records(first, last);
        for (int a = first; a <= last; ++a)
            expected[a - kExternalBase] = PatternByte(a);
    }
    const std::string path = testing::TempDir() + std::to_string(getpid()) + "-blocks.S19";
    std::ofstream(path) << records;

    const RunResult run = download("download", "0C", path);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(externalRamIs(board->snapshot().extram, expected));
}

TEST_F(CliOnVirtualBoard, EchoProgramBurnedIntoEeprom)
{
    startBoard(boardWithConfig(0x0F));
    const RunResult run = download("burn", "0F", kEchoExample.s19);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, kDownloaded);
    const auto image = readBinary(kEchoExample.bin);
    const auto eeprom = board->snapshot().eeprom;
    ASSERT_FALSE(image.empty());
    EXPECT_TRUE(std::equal(image.begin(), image.end(), eeprom.begin() + (kEchoExample.base - kEepromBase)));
}

// On a terminal both phases draw a bar on stderr; on a file (every other test here) nothing
// but the messages goes there.
TEST_F(CliOnVirtualBoard, ProgressBarsOnATerminal)
{
    startBoard(boardWithConfig(0x0F));
    const RunResult run = runCli({"download", "--port", board->devicePath(), "--config", "0F", "--yes", kHelloExample.s19},
                               "", StderrKind::Terminal);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.err.find("Monitor  ["), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("] 255/255"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Program  ["), std::string::npos) << run.err;
    const std::string bytes = std::to_string(readBinary(kHelloExample.bin).size() + 2);  // and the reset vector
    EXPECT_NE(run.err.find("] " + bytes + "/" + bytes), std::string::npos) << run.err;
}

// A failure the user must act on: its message on stderr, line breaks for carriage returns, exit 1.
TEST_F(CliOnVirtualBoard, SilentBoardFailsWithTheMessageOnStderr)
{
    BoardOptions silent;
    silent.faults.silent = true;
    startBoard(silent);
    const RunResult run = download("download", "0C", kHelloExample.s19);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "No communication recieved from Quillon\nWrong port or board mode?\n");
}

struct ArgumentCase {
    const char *name;
    std::vector<std::string> args;
    std::string typed;
    int exitCode;
    std::string errEnd;  // how stderr must end
};

void PrintTo(const ArgumentCase &c, std::ostream *os) { *os << c.name; }

// Rows that get past the arguments name port and CONFIG, so no settings file beside the
// program is read.
class CliWithoutBoard : public testing::TestWithParam<ArgumentCase> {};

TEST_P(CliWithoutBoard, ExitsWithItsCodeAndSaysWhy)
{
    const ArgumentCase &c = GetParam();
    const RunResult run = runCli(c.args, c.typed);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_TRUE(run.err.ends_with(c.errEnd)) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CliWithoutBoard,
    testing::Values(
        ArgumentCase{"AnsweredNo", {"download", "--port", "/dev/null", "--config", "0C", kHelloExample.s19}, "n\n", 1,
                     "Prepare the Quillon and try again\n"},
        ArgumentCase{"NoAnswerAtAll", {"burn", "--port", "/dev/null", "--config", "0C", kHelloExample.s19}, "", 1,
                     "Prepare the Quillon and try again\n"},
        ArgumentCase{"MissingFile", {"download", "--port", "/dev/null", "--config", "0C", "--yes", "/no/such.S19"}, "", 1,
                     "Cannot Open File: /no/such.S19\n"},
        ArgumentCase{"NotASerialPort", {"download", "--port", "/dev/null", "--config", "0C", "--yes", kHelloExample.s19}, "", 1,
                     "Cannot Open Port\n"},
        ArgumentCase{"NoFile", {"download", "--yes"}, "", 2, "[--terminal] FILE\n"},
        ArgumentCase{"PortZero", {"download", "--port", "0", "f.S19"}, "", 2, "[--terminal] FILE\n"},
        ArgumentCase{"PortTen", {"download", "--port", "10", "f.S19"}, "", 2, "[--terminal] FILE\n"},
        ArgumentCase{"RelativeDevicePath", {"download", "--port", "no-such-tty", "--config", "0C", "--yes", kHelloExample.s19},
                     "", 1, "Cannot Open Port\n"},
        ArgumentCase{"ConfigTooWide", {"burn", "--config", "1FF", "f.S19"}, "", 2, "[--terminal] FILE\n"},
        ArgumentCase{"ConfigNotHex", {"burn", "--config", "G0", "f.S19"}, "", 2, "[--terminal] FILE\n"}),
    [](const testing::TestParamInfo<ArgumentCase> &info) { return std::string(info.param.name); });

}  // namespace

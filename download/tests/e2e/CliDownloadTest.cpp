// quillon-cli download and burn against the virtual board in real time, with the real monitor:
// afterwards the board's memory must hold the image, and CONFIG the wanted value. Also through
// the quillon-board program behind a USB adapter's latency timer, its memory read from its dump.
#include "board/HexText.h"
#include "board/VirtualBoardRunner.h"
#include "download/tests/Conversations.h"
#include "download/tests/e2e/CliRun.h"
#include "examples/ExamplePrograms.h"
#include "image/S19Reader.h"
#include "tests/support/BoardDump.h"
#include "tests/support/FileContents.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <map>
#include <regex>

namespace cli_download_test {

const std::string kDownloaded = "File downloaded. Reset (Turn ON, then OFF) the Quillon.\n";
constexpr int kExternalBase = 0x8000;
constexpr int kEepromBase = 0xB600;
constexpr int kEepromLast = 0xB7FF;

// Every address an S-record file loads, with its byte, as a download reads the file.
std::map<int, std::uint8_t> loadedBytes(const std::string &s19)
{
    auto mem = std::make_unique<T64k>();
    S19Load(*mem, s19);
    std::map<int, std::uint8_t> bytes;
    for (int address = 0; address < T64k::Size; ++address)
        if (mem->Used[address])
            bytes[address] = mem->GetByte(static_cast<std::uint16_t>(address));
    return bytes;
}

// What external RAM must hold after a RAM download: the loaded bytes, 0x00 everywhere else.
std::vector<std::uint8_t> externalRamHolding(const std::map<int, std::uint8_t> &bytes)
{
    std::vector<std::uint8_t> ram(0x8000, 0x00);
    for (const auto &[address, value] : bytes)
        ram[address - kExternalBase] = value;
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

TEST_F(CliOnVirtualBoard, ExampleProgramIntoRamWithConfigChanged)
{
    startBoard(boardWithConfig(0x0F));
    const RunResult run = download("download", "0C", kHelloExample.s19);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.out.ends_with(kDownloaded)) << run.out;
    // What the board had, and what it was given, in words.
    EXPECT_NE(run.out.find("\nCONFIG on the board: 0F (NOSEC=1 NOCOP=1 ROMON=1 EEON=1: security off, COP watchdog off, "
                           "internal ROM on, EEPROM on)\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\nProgramming CONFIG:  0C (NOSEC=1 NOCOP=1 ROMON=0 EEON=0: "), std::string::npos) << run.out;
    // EEON goes off where the board has it on: said as soon as CONFIG is read, before it is programmed.
    const auto warning = run.out.find("\nWarning: CONFIG 0C turns EEON off, which is on on the board: the program in "
                                      "the EEPROM leaves the map at the next reset.\n");
    EXPECT_NE(warning, std::string::npos) << run.out;
    EXPECT_GT(warning, run.out.find("\nCONFIG on the board: ")) << run.out;
    EXPECT_LT(warning, run.out.find("\nProgramming CONFIG:")) << run.out;
    EXPECT_TRUE(externalRamIs(board->snapshot().extram, externalRamHolding(loadedBytes(kHelloExample.s19))));
    EXPECT_EQ(board->programmedConfig(), 0x0C);
}

// --config keep programs nothing: the board's CONFIG stays, whatever the settings file wants, and
// the final check holds it against what was read.
TEST_F(CliOnVirtualBoard, ConfigKeptAsTheBoardHasIt)
{
    startBoard(boardWithConfig(0x0D));
    const RunResult run = download("download", "keep", kHelloExample.s19);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.out.ends_with(kDownloaded)) << run.out;
    EXPECT_NE(run.out.find("\nCONFIG on the board: 0D "), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Programming CONFIG"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Warning"), std::string::npos) << run.out;
    EXPECT_EQ(board->programmedConfig(), 0x0D);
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
    const ScratchFolder folder;
    const std::string path = folder.write("blocks.S19", records);

    const RunResult run = download("download", "0C", path);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(externalRamIs(board->snapshot().extram, expected));
}

TEST_F(CliOnVirtualBoard, EchoProgramBurnedIntoEeprom)
{
    startBoard(boardWithConfig(0x0F));
    const RunResult run = download("burn", "0F", kEchoExample.s19);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.out.ends_with(kDownloaded)) << run.out;
    EXPECT_EQ(run.out.find("Warning"), std::string::npos) << "CONFIG 0F leaves the EEPROM on";
    const auto image = fileBytes(kEchoExample.bin);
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
    const std::string bytes = std::to_string(loadedBytes(kHelloExample.s19).size());
    EXPECT_NE(run.err.find("] " + bytes + "/" + bytes), std::string::npos) << run.err;
    // The bootstrap's rate and the time it has left, once it has run long enough to tell.
    EXPECT_TRUE(std::regex_search(run.err, std::regex(R"(\] \d+/255  \d+ B/s  0:0\d left)"))) << run.err;
}

// A failure the user must act on: its message on stderr, line breaks for carriage returns, exit 1.
TEST_F(CliOnVirtualBoard, SilentBoardFailsWithTheMessageOnStderr)
{
    BoardOptions silent;
    silent.faults.silent = true;
    startBoard(silent);
    const RunResult run = download("download", "0C", kHelloExample.s19);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.starts_with("This takes about ")) << run.out;
    EXPECT_EQ(run.err, "No communication recieved from Quillon\nWrong port or board mode?\n"
                       "  bootstrap upload at monitor byte #0x0B, echo of #0x00 awaited: sent 8E, nothing within 200 ms\n");
}

// A USB serial adapter holds the board's bytes for up to its latency timer (16 ms on common
// FTDI chips, 1 ms with the driver's low-latency setting). The download must come through at
// every such latency, the burn with its echo at every byte included.
struct AdapterRow {
    const char *name;
    int latencyMs;
    bool burn;
    std::vector<std::pair<int, int>> blocks;  // pattern blocks; none: the example program for the command
};

void PrintTo(const AdapterRow &row, std::ostream *os) { *os << row.name; }

// Where the image puts which byte, and the file that holds it.
struct PlacedImage {
    std::string s19;
    std::map<int, std::uint8_t> bytes;
};

PlacedImage imageFor(const AdapterRow &row, const ScratchFolder &folder)
{
    PlacedImage image;
    if (row.blocks.empty()) {
        image.s19 = (row.burn ? kEchoExample : kHelloExample).s19;
        image.bytes = loadedBytes(image.s19);
        return image;
    }
    std::string records;
    for (const auto &[first, last] : row.blocks) {
        records += PatternS1Records(first, last);
        for (int a = first; a <= last; ++a)
            image.bytes[a] = PatternByte(a);
    }
    image.s19 = folder.write("blocks.S19", records);
    return image;
}

class CliBehindUsbAdapter : public testing::TestWithParam<AdapterRow> {
protected:
    // Runs the command against a quillon-board with the row's latency and gives its dump.
    std::string downloadAndDump(const std::string &s19)
    {
        using namespace std::chrono_literals;
        const AdapterRow &row = GetParam();
        const std::string dumpPath = folder.file("dump.json");
        ChildProcess board({QUILLON_BOARD, "--latency", std::to_string(row.latencyMs), "--config", "0F", "--dump", dumpPath});
        const std::string device = board.firstLine(5s);
        const RunResult run = runCli({row.burn ? "burn" : "download", "--port", device, "--config", "0F", "--yes", s19});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(run.out.ends_with(kDownloaded)) << run.out;
        board.signal(SIGTERM);
        EXPECT_EQ(board.exitCode(5s), 0);
        return folder.read("dump.json");
    }

    ScratchFolder folder;
};

TEST_P(CliBehindUsbAdapter, ImageArrivesWhole)
{
    const AdapterRow &row = GetParam();
    const PlacedImage image = imageFor(row, folder);
    const std::string dump = downloadAndDump(image.s19);
    if (row.burn) {
        std::array<std::uint8_t, kEepromLast - kEepromBase + 1> eeprom{}, expected{};
        ASSERT_TRUE(parseHexText(dumpField(dump, "eeprom"), eeprom.data(), eeprom.size())) << dump;
        expected.fill(0xFF);
        for (const auto &[address, value] : image.bytes)
            expected[address - kEepromBase] = value;
        EXPECT_EQ(eeprom, expected);
    } else {
        std::vector<std::uint8_t> extram(0x8000);
        ASSERT_TRUE(parseHexText(dumpField(dump, "extram"), extram.data(), extram.size())) << dump;
        EXPECT_TRUE(externalRamIs(extram, externalRamHolding(image.bytes)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Latencies, CliBehindUsbAdapter,
    testing::Values(AdapterRow{"BurnAt0ms", 0, true, {}}, AdapterRow{"DownloadAt1ms", 1, false, {}},
                    AdapterRow{"BurnAt1ms", 1, true, {}}, AdapterRow{"DownloadAt4ms", 4, false, {}},
                    AdapterRow{"BurnAt4ms", 4, true, {}}, AdapterRow{"DownloadAt16ms", 16, false, {}},
                    AdapterRow{"BurnAt16ms", 16, true, {}},
                    // Each block's frame goes out only once the echoes of the block before are in.
                    AdapterRow{"BurnOfThreeBlocksAt16ms", 16, true, {{0xB600, 0xB67F}, {0xB700, 0xB701}, {0xB7FF, 0xB7FF}}}),
    [](const testing::TestParamInfo<AdapterRow> &info) { return std::string(info.param.name); });

struct ArgumentCase {
    const char *name;
    std::vector<std::string> args;
    std::string typed;
    int exitCode;
    std::string errEnd;  // a regular expression for how stderr must end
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
    EXPECT_TRUE(std::regex_search(run.err, std::regex(c.errEnd + "$"))) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CliWithoutBoard,
    testing::Values(
        ArgumentCase{"AnsweredNo", {"download", "--port", "/dev/null", "--config", "0C", kHelloExample.s19}, "n\n", 1,
                     "Prepare the Quillon and try again\n"},
        // A file for the EEPROM: the file is checked before the question, and a RAM program burned is refused.
        ArgumentCase{"NoAnswerAtAll", {"burn", "--port", "/dev/null", "--config", "0C", kEchoExample.s19}, "", 1,
                     "Prepare the Quillon and try again\n"},
        ArgumentCase{"MissingFile", {"download", "--port", "/dev/null", "--config", "0C", "--yes", "/no/such.S19"}, "", 1,
                     "Cannot Open File: /no/such\\.S19\n  No such file or directory\n"},
        ArgumentCase{"NotASerialPort", {"download", "--port", "/dev/null", "--config", "0C", "--yes", kHelloExample.s19}, "", 1,
                     "Cannot Open Port\n  opening /dev/null at 1200 baud: Com GetState Error.*\n/dev/null  \\(given\\)\n      not a serial port\n"},
        ArgumentCase{"NoFile", {"download", "--yes"}, "", 2, "\\[--terminal\\] FILE\n"},
        ArgumentCase{"PortZero", {"download", "--port", "0", "f.S19"}, "", 2, "\\[--terminal\\] FILE\n"},
        ArgumentCase{"PortTen", {"download", "--port", "10", "f.S19"}, "", 2, "\\[--terminal\\] FILE\n"},
        ArgumentCase{"RelativeDevicePath", {"download", "--port", "no-such-tty", "--config", "0C", "--yes", kHelloExample.s19},
                     "", 1, "Cannot Open Port\n  opening no-such-tty at 1200 baud: Com Open Error.*\nno-such-tty  \\(given\\)\n      missing: no such device\n"},
        ArgumentCase{"ConfigTooWide", {"burn", "--config", "1FF", "f.S19"}, "", 2, "\\[--terminal\\] FILE\n"},
        ArgumentCase{"ConfigNotHex", {"burn", "--config", "G0", "f.S19"}, "", 2, "\\[--terminal\\] FILE\n"},
        ArgumentCase{"WaitOfNoTime", {"download", "--wait", "0", "f.S19"}, "", 2, "\\[--terminal\\] FILE\n"},
        // The terminal's output would follow the JSON object on stdout.
        ArgumentCase{"JsonAndTerminal", {"download", "--json", "--terminal", "f.S19"}, "", 2, "\\[--terminal\\] FILE\n"},
        ArgumentCase{"ReadWithoutItsFile", {"read", "--yes"}, "", 2, "-o FILE\n"}),
    [](const testing::TestParamInfo<ArgumentCase> &info) { return std::string(info.param.name); });

}  // namespace cli_download_test

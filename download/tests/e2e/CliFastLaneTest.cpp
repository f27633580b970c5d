// The fast lane end to end: quillon-cli against quillon-board in real time, the helper on the
// real chip model. The line moves to 125000 baud, or to 62500 where the board's drivers garble
// the faster one; it falls back to 9600 where they garble both or the port refuses them; a burn
// leaves alone what the EEPROM holds, counted in the board's programming pulses; and whatever
// the rate, the board ends as the plain transfer leaves it: the image in place, the helper's
// bytes zero, the line at 9600 baud (the final CONFIG read is made there).
#include "board/HexText.h"
#include "download/tests/Conversations.h"
#include "download/tests/e2e/CliRun.h"
#include "link/monitor/MonitorCode.h"
#include "tests/support/BoardDump.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <random>
#include <regex>
#include <sstream>

namespace cli_fast_lane_test {

using namespace std::chrono_literals;

const std::string kDownloaded = "File downloaded. Reset (Turn ON, then OFF) the Quillon.\n";
constexpr int kEepromBase = 0xB600;
constexpr int kEepromSize = 0x200;

// A quillon-board for one download, its memory dumped when it ends.
class QuillonBoard {
public:
    QuillonBoard(const ScratchFolder &folder, const std::vector<std::string> &options)
        : dumpPath_(folder.file("dump.json")), process_(arguments(options, dumpPath_))
    {
        device_ = process_.firstLine(5s);
    }
    const std::string &device() const { return device_; }
    // Ends the board and gives its dump.
    std::string dump(const ScratchFolder &folder)
    {
        process_.signal(SIGTERM);
        EXPECT_EQ(process_.exitCode(5s), 0);
        return folder.read("dump.json");
    }

private:
    static std::vector<std::string> arguments(std::vector<std::string> options, const std::string &dumpPath)
    {
        options.insert(options.begin(), QUILLON_BOARD);
        options.insert(options.end(), {"--config", "0F", "--dump", dumpPath});
        return options;
    }

    std::string dumpPath_;
    ChildProcess process_;
    std::string device_;
};

// The port refusing every rate above `baud`, for as long as the object lives.
class PortRefusingAbove {
public:
    explicit PortRefusingAbove(const char *baud)
    {
        if (baud)
            setenv("QUILLON_PORT_REFUSES_ABOVE", baud, 1);
    }
    ~PortRefusingAbove() { unsetenv("QUILLON_PORT_REFUSES_ABOVE"); }
};

RunResult transfer(const std::string &command, const std::string &device, std::vector<std::string> options,
                   const std::string &file)
{
    std::vector<std::string> args = {command, "--port", device, "--config", "0F", "--yes"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(file);
    return runCli(args);
}

template <std::size_t N>
std::array<std::uint8_t, N> dumpBytes(const std::string &dump, const char *field)
{
    std::array<std::uint8_t, N> bytes{};
    EXPECT_TRUE(parseHexText(dumpField(dump, field), bytes.data(), bytes.size())) << field;
    return bytes;
}

// The monitor's free area as the bootstrap left it: zero, the helper's stub and variables gone.
void expectFreeAreaZero(const std::string &dump)
{
    const auto ram = dumpBytes<256>(dump, "ram");
    for (int a = MonitorFreeFirst; a <= MonitorFreeLast; ++a)
        ASSERT_EQ(ram[a], 0) << "internal RAM at " << a;
}

struct RateRow {
    const char *name;
    std::vector<std::string> boardOptions;
    const char *portRefusesAbove;  // nullptr: the port takes every rate
    const char *line;              // a regular expression for the line the command says
};

void PrintTo(const RateRow &row, std::ostream *os) { *os << row.name; }

class FastLaneRates : public testing::TestWithParam<RateRow> {
protected:
    ScratchFolder folder;
};

// A RAM download read back, at the rate the line and the port allow: the image whole, external
// RAM zero wherever the image is not (the helper's part included), the free area zero.
TEST_P(FastLaneRates, RamDownloadVerifiedAtTheRateTheLineTakes)
{
    const RateRow &row = GetParam();
    const PortRefusingAbove refusing(row.portRefusesAbove);
    QuillonBoard board(folder, row.boardOptions);
    const std::string s19 = folder.write("ram.S19", PatternS1Records(0x9000, 0x93FF) + PatternS1Records(0xFFFE, 0xFFFF));
    const RunResult run = transfer("download", board.device(), {"--verify"}, s19);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(std::regex_search(run.out, std::regex(std::string("\nLine: ") + row.line + "\n"))) << run.out;
    EXPECT_TRUE(run.out.ends_with(kDownloaded)) << run.out;
    const std::string dump = board.dump(folder);
    const auto extram = dumpBytes<0x8000>(dump, "extram");
    for (int a = 0x8000; a <= 0xFFFF; ++a) {
        if (a >= kEepromBase && a < kEepromBase + kEepromSize)
            continue;  // the RAM the EEPROM hides
        const bool loaded = (a >= 0x9000 && a <= 0x93FF) || a >= 0xFFFE;
        ASSERT_EQ(extram[a - 0x8000], loaded ? PatternByte(a) : 0) << "at " << a;
    }
    expectFreeAreaZero(dump);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, FastLaneRates,
    testing::Values(RateRow{"At125000", {}, nullptr, "125000 baud"},
                    RateRow{"At62500", {"--max-baud", "62500"}, nullptr, R"(62500 baud \(fell back: 125000 baud: no echo\))"},
                    RateRow{"DriversGarbleBoth", {"--max-baud", "9600"}, nullptr,
                            R"(9600 baud \(fell back: 125000 baud: no echo; 62500 baud: no echo\))"},
                    RateRow{"PortRefusesBoth", {}, "9600",
                            R"(9600 baud \(fell back: 125000 baud: the port refused it; 62500 baud: the port refused it\))"},
                    RateRow{"At125000Behind16msLatency", {"--latency", "16"}, nullptr, "125000 baud"}),
    [](const testing::TestParamInfo<RateRow> &info) { return std::string(info.param.name); });

std::vector<std::uint8_t> randomEeprom(unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(kEepromSize);
    for (auto &b : bytes)
        b = static_cast<std::uint8_t>(random());
    return bytes;
}

std::string s19Of(const std::vector<std::uint8_t> &bytes, int base)
{
    std::string records;
    for (std::size_t at = 0; at < bytes.size(); at += 16) {
        char line[64];
        const int address = base + static_cast<int>(at);
        int sum = 0x13 + (address >> 8) + (address & 0xFF);
        int n = std::snprintf(line, sizeof line, "S113%04X", address);
        for (std::size_t i = at; i < at + 16; ++i) {
            n += std::snprintf(line + n, sizeof line - n, "%02X", bytes[i]);
            sum += bytes[i];
        }
        std::snprintf(line + n, sizeof line - n, "%02X\n", ~sum & 0xFF);
        records += line;
    }
    return records;
}

// The whole EEPROM burned three times over, the board's cells kept between its runs: onto
// erased cells one programming pulse for each byte that is not 0xFF; over other contents, the
// rows covered, at most a row erase and sixteen programmings a row (the plain burn takes two
// pulses a byte); the same file again, none at all.
TEST(FastLaneBurn, PulsesOnlyWhereTheCellsDiffer)
{
    ScratchFolder folder;
    const std::string state = folder.file("board.state");
    const auto first = randomEeprom(1), second = randomEeprom(2);
    const std::string firstFile = folder.write("first.S19", s19Of(first, kEepromBase));
    const std::string secondFile = folder.write("second.S19", s19Of(second, kEepromBase));
    const int notErased = static_cast<int>(std::count_if(first.begin(), first.end(), [](auto b) { return b != 0xFF; }));
    const struct {
        const std::string &file;
        const std::vector<std::uint8_t> &holds;
        int leastPulses, mostPulses;
    } burns[] = {{firstFile, first, notErased, notErased},
                 {secondFile, second, kEepromSize / 16, kEepromSize / 16 * 17},
                 {secondFile, second, 0, 0}};
    for (const auto &burn : burns) {
        QuillonBoard board(folder, {"--state", state});
        const RunResult run = transfer("burn", board.device(), {}, burn.file);
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_NE(run.out.find("\nLine: 125000 baud\n"), std::string::npos) << run.out;
        const std::string dump = board.dump(folder);
        const auto eeprom = dumpBytes<kEepromSize>(dump, "eeprom");
        EXPECT_TRUE(std::equal(eeprom.begin(), eeprom.end(), burn.holds.begin()));
        const int pulses = std::stoi(dumpField(dump, "pulses"));
        EXPECT_GE(pulses, burn.leastPulses);
        EXPECT_LE(pulses, burn.mostPulses);
        EXPECT_EQ(dumpField(dump, "pprogbreaks"), "0");
        expectFreeAreaZero(dump);
    }
}

// Cells that take nothing: the chip reads each burned byte back, so the first one names itself.
// Into RAM, bytes that land under the EEPROM's window never arrive: the chip's sums of what the
// memory holds come back the same wrong way twice, which names the page at once.
TEST(FastLaneFailures, NamedAtTheirFirstAddress)
{
    const struct {
        const char *command;
        std::vector<std::string> options;
        const char *message;
        const char *cause;
    } cases[] = {
        {"burn", {"--verify"}, "Error at Address 0xB600", "burn at 0xB600 in block 1: sent [0-9A-F]{2}, the board answered FF"},
        {"download", {"--force"}, "Error at Address 0xB600",
         "block 1 at 0xB600: the chip's sums [0-9A-F]{4}/[0-9A-F]{4}, ours [0-9A-F]{4}/[0-9A-F]{4}"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        ScratchFolder folder;
        QuillonBoard board(folder, {"--fault", "eeprom-dead"});
        const std::string s19 = folder.write("eeprom.S19", PatternS1Records(0xB600, 0xB63F));
        const RunResult run = transfer(c.command, board.device(), c.options, s19);
        EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
        EXPECT_TRUE(std::regex_search(run.err, std::regex(c.message))) << run.err;
        EXPECT_TRUE(std::regex_search(run.err, std::regex(std::string("\n  ") + c.cause + "\n"))) << run.err;
        board.dump(folder);
    }
}

// The 1-based number, among all the bytes the host sends, of the first one of `step` in a
// transcript.
int firstHostByteOf(const std::string &transcript, const std::string &step)
{
    std::istringstream lines(transcript);
    int hostBytes = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find(" host>board ") == std::string::npos)
            continue;
        ++hostBytes;
        if (line.ends_with(" " + step))
            return hostBytes;
    }
    ADD_FAILURE() << "no host byte of " << step;
    return 0;
}

// A byte the line loses or garbles on its way to the board, wherever it falls in the fast lane's
// work, is never passed over: the chip's sums show the page, which goes once more, and the board
// ends with every byte of the image in place; the helper's own upload is proved the same way.
TEST(FastLaneLosses, EveryByteLostOrGarbledIsFoundAndSentAgain)
{
    const struct {
        const char *name;
        const char *fault;  // drop-rx or garble-rx
        const char *command;
        const char *step;  // the transcript's step the byte belongs to
        int offset;        // the byte's place in it, from its first host byte
        bool sentAgain;    // a block is sent once more, and says so
    } cases[] = {
        {"helper upload lost", "drop-rx", "download", "helper", 100, false},
        {"helper upload garbled", "garble-rx", "download", "helper", 100, false},
        {"a block's frame lost", "drop-rx", "download", "block-1", 2, true},
        {"a block's frame garbled", "garble-rx", "download", "block-1", 0, true},
        {"a block's first byte lost", "drop-rx", "download", "block-1", 6, true},
        {"a middle byte lost", "drop-rx", "download", "block-1", 6 + 0x180, true},
        {"a middle byte garbled", "garble-rx", "download", "block-1", 6 + 0x180, true},
        {"a block's last byte lost", "drop-rx", "download", "block-1", 6 + 0x3FF, true},
        {"a block's last byte garbled", "garble-rx", "download", "block-1", 6 + 0x3FF, true},
        {"a burn's staging lost", "drop-rx", "burn", "block-1", 6 + 0x10, true},
        {"a burn's staging garbled", "garble-rx", "burn", "block-1", 6 + 0x10, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        const bool burn = std::string(c.command) == "burn";
        const std::string s19 =
            folder.write("image.S19", burn ? PatternS1Records(0xB600, 0xB63F)
                                           : PatternS1Records(0x9000, 0x93FF) + PatternS1Records(0xFFFE, 0xFFFF));
        int hit = 0;
        {
            QuillonBoard clean(folder, {});
            const std::string log = folder.file("clean.log");
            const RunResult run = transfer(c.command, clean.device(), {"--log", log}, s19);
            ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
            hit = firstHostByteOf(folder.read("clean.log"), c.step) + c.offset;
            clean.dump(folder);
        }
        QuillonBoard board(folder, {"--fault", std::string(c.fault) + "=" + std::to_string(hit)});
        const RunResult run = transfer(c.command, board.device(), {}, s19);
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_EQ(run.out.find("Sent again: block 1 at 0x") != std::string::npos, c.sentAgain) << run.out;
        EXPECT_TRUE(std::regex_search(run.out, std::regex("\nVerified [0-9]+ bytes: checksums computed on the chip\n")))
            << run.out;
        const std::string dump = board.dump(folder);
        if (burn) {
            const auto eeprom = dumpBytes<kEepromSize>(dump, "eeprom");
            for (int a = 0xB600; a <= 0xB63F; ++a)
                ASSERT_EQ(eeprom[a - kEepromBase], PatternByte(a)) << "at " << a;
        } else {
            const auto extram = dumpBytes<0x8000>(dump, "extram");
            for (int a = 0x9000; a <= 0x93FF; ++a)
                ASSERT_EQ(extram[a - 0x8000], PatternByte(a)) << "at " << a;
        }
        expectFreeAreaZero(dump);
    }
}

// A read at the fast rate whose frame for one address arrives garbled reads another byte: the
// chip's sums of the memory show the page, which is read once more, and the file holds the
// board's bytes.
TEST(FastLaneLosses, AReadFindsAGarbledFrameAndReadsThePageAgain)
{
    ScratchFolder folder;
    // The monitor's own bytes: the read of 0x0040 becomes one of 0x0040 with a bit turned over.
    constexpr int kAddress = 0x40;
    const auto readWith = [&](const std::vector<std::string> &boardOptions, const std::string &name) {
        QuillonBoard board(folder, boardOptions);
        const RunResult run = runCli({"read", "--port", board.device(), "--yes", "--range", "0x0000-0x009F", "--log",
                                      folder.file(name + ".log"), "-o", folder.file(name + ".s19")});
        board.dump(folder);
        return run;
    };
    const RunResult clean = readWith({}, "clean");
    ASSERT_EQ(clean.exitCode, 0) << clean.out << clean.err;
    // The frame's address, low byte: the third byte of the frame for kAddress.
    const int hit = firstHostByteOf(folder.read("clean.log"), "read") + 3 * kAddress + 2;
    const RunResult garbled = readWith({"--fault", "garble-rx=" + std::to_string(hit)}, "garbled");
    EXPECT_EQ(garbled.exitCode, 0) << garbled.out << garbled.err;
    EXPECT_EQ(folder.read("garbled.s19"), folder.read("clean.s19"));
    // The page read once more: more read frames than addresses.
    const std::string transcript = folder.read("garbled.log");
    int reads = 0;
    for (std::size_t at = 0; (at = transcript.find(" host>board 3C read", at)) != std::string::npos; ++at)
        ++reads;
    EXPECT_GT(reads, 0xA0);
}

// --plain sends the plain protocol's bytes and nothing else: no line moved, no helper.
TEST(FastLanePlain, KeepsToThePlainProtocol)
{
    ScratchFolder folder;
    QuillonBoard board(folder, {});
    const std::string s19 = folder.write("ram.S19", PatternS1Records(0x9000, 0x90FF));
    const std::string log = folder.file("line.log");
    const RunResult run = transfer("download", board.device(), {"--plain", "--log", log}, s19);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.find("Line:"), std::string::npos) << run.out;
    const std::string transcript = folder.read("line.log");
    EXPECT_EQ(transcript.find("line-speed"), std::string::npos);
    EXPECT_EQ(transcript.find("helper"), std::string::npos);
    // The bootstrap's 257, the CONFIG read's 3, the block's 5 + 256, the final read's 3.
    std::size_t hostBytes = 0;
    for (std::size_t at = 0; (at = transcript.find("host>board", at)) != std::string::npos; ++at)
        ++hostBytes;
    EXPECT_EQ(hostBytes, 257u + 3 + 5 + 256 + 3);
    board.dump(folder);
}

}  // namespace cli_fast_lane_test

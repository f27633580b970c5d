// quillon-cli read and erase, and --wait, against the virtual board in real time with the real
// monitor: a backup read from one board (at the fast lane's rate) and burned onto another reads
// back the same, byte for byte, CONFIG included; an erase leaves every cell FF and CONFIG as it
// was, by the plain protocol with its progress as plain lines when stderr is no terminal, by the
// fast lane without a pulse for a cell that is FF already; faulty boards give their messages and
// exit codes; a board switched into bootstrap mode during --wait gets its download.
#include "board/VirtualBoardRunner.h"
#include "download/tests/Conversations.h"
#include "download/tests/e2e/CliRun.h"
#include "examples/ExamplePrograms.h"
#include "image/S19Reader.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FileContents.h"
#include "tests/support/JsonSchemaCheck.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <regex>

namespace cli_read_erase_test {

using namespace std::chrono_literals;

constexpr int kEepromBase = 0xB600, kEepromSize = 512;
constexpr int kConfigAddress = 0x103F;

// A board whose EEPROM holds the pattern, or is erased, and whose CONFIG holds `config`.
std::unique_ptr<VirtualBoardRunner> startBoard(std::uint8_t config, bool pattern, const BoardFaults &faults = {})
{
    BoardOptions options;
    options.config = config;
    options.faults = faults;
    auto board = std::make_unique<VirtualBoardRunner>(options);
    std::array<std::uint8_t, kEepromSize> eeprom;
    for (int i = 0; i < kEepromSize; ++i)
        eeprom[i] = pattern ? PatternByte(kEepromBase + i) : 0xFF;
    board->restoreNonVolatile(eeprom, config);
    board->start();
    return board;
}

RunResult onBoard(VirtualBoardRunner &board, std::vector<std::string> args)
{
    args.insert(args.begin() + 1, {"--port", board.devicePath(), "--yes"});
    return runCli(args);
}

std::unique_ptr<T64k> loaded(const std::string &s19)
{
    auto mem = std::make_unique<T64k>();
    S19Load(*mem, s19);
    return mem;
}

// The image holds the board's EEPROM and CONFIG and nothing else.
testing::AssertionResult holdsEepromAndConfig(const T64k &mem, const BoardSnapshot &board, std::uint8_t config)
{
    if (mem.UsedCount() != kEepromSize + 1)
        return testing::AssertionFailure() << mem.UsedCount() << " bytes loaded";
    if (!mem.Used[kConfigAddress] || mem.GetByte(kConfigAddress) != config)
        return testing::AssertionFailure() << "no CONFIG " << int(config) << " at 0x103F";
    for (int i = 0; i < kEepromSize; ++i)
        if (!mem.Used[kEepromBase + i] || mem.GetByte(std::uint16_t(kEepromBase + i)) != board.eeprom[i])
            return testing::AssertionFailure() << "EEPROM byte " << i << " differs";
    return testing::AssertionSuccess();
}

// Read from one board at the fast lane's rate, burned onto another: reading that one by the plain
// protocol gives the same file, and --json says so to a script.
TEST(CliReadErase, BackupBurnedOntoAnotherBoardReadsBackTheSame)
{
    const ScratchFolder folder;
    const auto original = startBoard(0x0D, true);
    const RunResult backup = onBoard(*original, {"read", "-o", folder.file("a.s19")});
    ASSERT_EQ(backup.exitCode, 0) << backup.err;
    EXPECT_TRUE(backup.out.starts_with("Line: 125000 baud\nRead 513 bytes (0x103F, 0xB600-0xB7FF) into ")) << backup.out;
    EXPECT_TRUE(holdsEepromAndConfig(*loaded(folder.file("a.s19")), original->snapshot(), 0x0D));

    const auto other = startBoard(0x0F, false);
    const RunResult restore = onBoard(*other, {"burn", folder.file("a.s19")});
    ASSERT_EQ(restore.exitCode, 0) << restore.err;
    EXPECT_EQ(other->programmedConfig(), 0x0D);
    other->reset();
    const RunResult again = onBoard(*other, {"read", "--plain", "--json", "-o", folder.file("b.s19")});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(folder.read("b.s19"), folder.read("a.s19"));

    EXPECT_TRUE(matchesCliJsonSchema(again.out));
    const auto json = nlohmann::json::parse(again.out);
    EXPECT_EQ(json["command"], "read");
    EXPECT_EQ(json["outcome"], "done");
    EXPECT_EQ(json["message"], "Memory read. Reset (Turn ON, then OFF) the Quillon.");
    EXPECT_EQ(json["file"], folder.file("b.s19"));
    EXPECT_EQ(json["ranges"], "0x103F, 0xB600-0xB7FF");
    EXPECT_EQ(json["bytes"], 513);
    EXPECT_EQ(json["config"]["read"], 0x0D);
    EXPECT_EQ(json["config"]["written"], nullptr);
    EXPECT_TRUE(json["cause"].is_null());
    EXPECT_GT(json["seconds"].get<double>(), 2.5) << "the bootstrap alone takes 2.1 s, the read at 9600 baud 0.5 s";
    EXPECT_EQ(json["line"], nlohmann::json::parse(R"({"baud": 9600, "fastLane": false, "fallBacks": []})"));
}

// Every cell FF, CONFIG as it was; on a pipe the progress of the plain protocol's 11 s burn comes
// as plain lines, at most one a tenth of the way and one every five seconds.
TEST(CliReadErase, EraseLeavesEveryCellFFAndConfigAsItWas)
{
    const ScratchFolder folder;
    const auto board = startBoard(0x0D, true);
    const RunResult erase = onBoard(*board, {"erase", "--plain"});
    ASSERT_EQ(erase.exitCode, 0) << erase.err;
    EXPECT_EQ(erase.out, "Erased 512 bytes (0xB600-0xB7FF): each reads back FF.\n"
                         "EEPROM erased. Reset (Turn ON, then OFF) the Quillon.\n");
    EXPECT_EQ(erase.err.find('\r'), std::string::npos) << "no bar redrawn";
    const std::regex line(R"(erase: (\d+)% \((\d+) of 512 bytes\), \d+ s left)");
    int lines = 0, lastPercent = 0;
    for (auto match = std::sregex_iterator(erase.err.begin(), erase.err.end(), line); match != std::sregex_iterator();
         ++match, ++lines) {
        const int percent = std::stoi((*match)[1]);
        EXPECT_GE(percent / 10, lastPercent / 10 + 1) << erase.err;
        lastPercent = percent;
    }
    EXPECT_GE(lines, 1) << "the burn takes 11 s: " << erase.err;
    EXPECT_LE(lines, static_cast<int>(erase.took / 5s)) << erase.err;

    board->reset();
    const RunResult read = onBoard(*board, {"read", "-o", folder.file("erased.s19")});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    const auto mem = loaded(folder.file("erased.s19"));
    for (int a = kEepromBase; a < kEepromBase + kEepromSize; ++a)
        ASSERT_EQ(mem->GetByte(std::uint16_t(a)), 0xFF) << a;
    EXPECT_EQ(mem->GetByte(kConfigAddress), 0x0D);
    EXPECT_EQ(board->programmedConfig(), 0x0D);
}

// By the fast lane the helper burns only the cells that are not FF yet: an EEPROM erased once costs
// no pulse to erase again, and --json names the rate.
TEST(CliReadErase, FastEraseLeavesAloneWhatIsFFAlready)
{
    const auto board = startBoard(0x0D, true);
    const RunResult first = onBoard(*board, {"erase", "--json"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const BoardSnapshot erased = board->snapshot();
    EXPECT_TRUE(std::ranges::all_of(erased.eeprom, [](std::uint8_t cell) { return cell == 0xFF; }));
    EXPECT_EQ(board->programmedConfig(), 0x0D);
    EXPECT_TRUE(matchesCliJsonSchema(first.out));
    const auto json = nlohmann::json::parse(first.out);
    EXPECT_EQ(json["line"], nlohmann::json::parse(R"({"baud": 125000, "fastLane": true, "fallBacks": []})"));
    EXPECT_EQ(json["verified"], true);

    board->reset();
    const RunResult again = onBoard(*board, {"erase"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(board->snapshot().eepromPulses, erased.eepromPulses);
}

struct FaultyBoardCase {
    const char *name;
    BoardFaults faults;
    std::vector<std::string> args;  // after the command's name, the port and --yes
    int exitCode;
    const char *err;  // a regular expression stderr must match whole
};

void PrintTo(const FaultyBoardCase &c, std::ostream *os) { *os << c.name; }

class CliOnFaultyBoard : public testing::TestWithParam<FaultyBoardCase> {};

TEST_P(CliOnFaultyBoard, SaysWhatWentWrong)
{
    const FaultyBoardCase &c = GetParam();
    const ScratchFolder folder;
    const auto board = startBoard(0x0D, true, c.faults);
    std::vector<std::string> args = c.args;
    for (std::string &arg : args)
        if (arg == "$OUT")
            arg = folder.file("out.s19");
    const RunResult run = onBoard(*board, args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_TRUE(std::regex_match(run.err, std::regex(c.err))) << run.err;
    if (c.exitCode == 0)
        EXPECT_TRUE(holdsEepromAndConfig(*loaded(folder.file("out.s19")), board->snapshot(), 0x0D));
    else
        EXPECT_FALSE(std::filesystem::exists(folder.file("out.s19"))) << "no file from a failed read";
}

BoardFaults silent()
{
    BoardFaults faults;
    faults.silent = true;
    return faults;
}

BoardFaults deadEeprom()
{
    BoardFaults faults;
    faults.eepromDead = true;
    return faults;
}

INSTANTIATE_TEST_SUITE_P(
    Boards, CliOnFaultyBoard,
    testing::Values(
        FaultyBoardCase{"ReadOfASilentBoard", silent(), {"read", "-o", "$OUT"}, 1,
                        "No communication recieved from Quillon\nWrong port or board mode\\?\n"
                        "  bootstrap upload at monitor byte #0x0B, echo of #0x00 awaited: sent 8E, nothing within 200 ms\n"},
        // A dead EEPROM only keeps what it holds: a read finds it as it is.
        FaultyBoardCase{"ReadOfADeadEeprom", deadEeprom(), {"read", "-o", "$OUT"}, 0, ""},
        // The monitor's burn echoes every byte it was sent: only the read-back finds the cells.
        FaultyBoardCase{"PlainEraseOfADeadEeprom", deadEeprom(), {"erase", "--plain", "--range", "0xB600-0xB60F"}, 1,
                        "Verify failed at 0xB600: sent FF, read B7\n15 other bytes differ\\.\n"
                        "  read-back at 0xB600: sent FF, the board answered B7\n"},
        // The helper reports the first cell that did not take, and the host reads what it holds.
        FaultyBoardCase{"FastEraseOfADeadEeprom", deadEeprom(), {"erase", "--range", "0xB600-0xB60F"}, 1,
                        "Error at Address 0xB600\n  burn at 0xB600 in block 1: sent FF, the board answered B7\n"},
        FaultyBoardCase{"WaitForASilentBoard", silent(), {"erase", "--wait", "2"}, 1,
                        "(Waiting for the Quillon in bootstrap mode .*: \\d s left\n)+"
                        "No communication recieved from Quillon\nWrong port or board mode\\?\n"
                        "  bootstrap upload at monitor byte #0x00, echo of #0x00 awaited for 2 s: sent 8E, nothing "
                        "within 200 ms\n"}),
    [](const testing::TestParamInfo<FaultyBoardCase> &info) { return std::string(info.param.name); });

// The board runs a program when the download starts; the user puts it into bootstrap mode while
// the command waits (as quillon-board's 'reset' line does), and the download goes through.
TEST(CliWait, BoardSwitchedIntoBootstrapModeDuringTheWaitGetsItsDownload)
{
    const auto board = startBoard(0x0C, false);
    board->powerUp();
    ChildProcess cli({QUILLON_CLI, "download", "--port", board->devicePath(), "--config", "0C", "--wait", "30",
                      kHelloExample.s19});
    std::string said;
    for (std::string line; said.find("Waiting for the Quillon") == std::string::npos; said += line + "\n") {
        line = cli.firstLine(10s);
        ASSERT_FALSE(line.empty()) << said;
    }
    board->reset();
    for (std::string line = cli.firstLine(30s); !line.empty(); line = cli.firstLine(30s))
        said += line + "\n";
    EXPECT_EQ(cli.exitCode(5s), 0) << said;
    EXPECT_NE(said.find("File downloaded. Reset (Turn ON, then OFF) the Quillon."), std::string::npos) << said;
    EXPECT_EQ(board->snapshot().extram[kHelloExample.base - 0x8000], loaded(kHelloExample.s19)->GetByte(kHelloExample.base));
}

}  // namespace cli_read_erase_test

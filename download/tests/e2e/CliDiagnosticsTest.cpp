// What quillon-cli tells around a download, against the virtual board in real time: where an
// image lands, and the refusal of one that cannot land as meant with not a byte on the line;
// the read-back, catching an EEPROM that keeps nothing; and the transcript of the line, which
// must hold what the board's own trace holds.
#include "board/VirtualBoardRunner.h"
#include "download/tests/Conversations.h"
#include "download/tests/e2e/CliRun.h"
#include "examples/ExamplePrograms.h"
#include "tests/support/FileContents.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <regex>
#include <sstream>

namespace {

const std::string kDownloaded = "File downloaded. Reset (Turn ON, then OFF) the Quillon.\n";

std::string hexByte(std::uint8_t value)
{
    char text[4];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

class CliDiagnostics : public testing::Test {
protected:
    void startBoard(BoardFaults faults = {})
    {
        BoardOptions options;
        options.config = 0x0F;
        options.faults = faults;
        RunnerOptions runner;
        runner.tracePath = folder.file("trace");
        board = std::make_unique<VirtualBoardRunner>(options, runner);
        board->start();
    }
    RunResult run(const char *command, std::vector<std::string> extra, const std::string &file)
    {
        std::vector<std::string> args{command, "--port", board->devicePath(), "--config", "0F", "--yes"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(file);
        return runCli(args);
    }
    // The board's trace once it has stopped: every byte that crossed the line.
    std::string boardTrace()
    {
        board->stop();
        return folder.read("trace");
    }

    ScratchFolder folder;
    std::unique_ptr<VirtualBoardRunner> board;
};

struct LandingRow {
    const char *name;
    int first;
    int last;
    bool burn;
    const char *problem;  // how the problem's line begins
};

void PrintTo(const LandingRow &row, std::ostream *os) { *os << row.name; }

class CliLanding : public CliDiagnostics, public testing::WithParamInterface<LandingRow> {};

// check names the problem; download or burn refuses the file with the same words, before the
// port is opened: the board sees nothing.
TEST_P(CliLanding, CheckNamesTheProblemAndTheDownloadRefusesWithNothingOnTheLine)
{
    const LandingRow &row = GetParam();
    const std::string file = folder.write("image.S19", PatternS1Records(row.first, row.last));
    std::vector<std::string> checkArgs{"check"};
    if (row.burn)
        checkArgs.push_back("--burn");
    checkArgs.push_back(file);
    const RunResult check = runCli(checkArgs);
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_NE(check.out.find(std::string("\n  ") + row.problem), std::string::npos) << check.out;

    startBoard();
    const RunResult refused = run(row.burn ? "burn" : "download", {}, file);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.starts_with("Not sent: the file has problems:\n")) << refused.err;
    EXPECT_NE(refused.err.find(std::string("\n  ") + row.problem), std::string::npos) << refused.err;
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(boardTrace(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Map, CliLanding,
    testing::Values(LandingRow{"MonitorArea", 0x0010, 0x001F, false, "0x0010-0x001F (16 bytes): overwrite the running monitor"},
                    LandingRow{"Stack", 0x00F9, 0x00FF, false, "0x00F9-0x00FF (7 bytes): overwrite the monitor's stack"},
                    // Not 0x103F: a file's byte there is the CONFIG value it asks for.
                    LandingRow{"Registers", 0x1000, 0x103E, false, "0x1000-0x103E (63 bytes): land in the register block"},
                    LandingRow{"EepromLowerEdge", 0xB5FF, 0xB600, false, "0xB600 (1 byte): in the EEPROM"},
                    LandingRow{"EepromUpperEdge", 0xB7FF, 0xB800, true, "0xB800 (1 byte): outside the EEPROM"},
                    LandingRow{"BurnOutsideEeprom", 0x8000, 0x8003, true, "0x8000-0x8003 (4 bytes): outside the EEPROM"},
                    LandingRow{"EmptyGap", 0x2000, 0x2003, false, "0x2000-0x2003 (4 bytes): no memory answers there"}),
    [](const testing::TestParamInfo<LandingRow> &info) { return std::string(info.param.name); });

// An EEPROM that echoes every burned byte but keeps none of them passes the plain burn, and only
// the read-back finds it, at the image's first address; the message says where the transcript
// is. (The fast lane's burn reads each byte back on the chip: CliFastLaneTest.cpp.)
TEST_F(CliDiagnostics, ReadBackCatchesADeadEepromAtItsFirstAddress)
{
    BoardFaults dead;
    dead.eepromDead = true;
    startBoard(dead);
    const auto image = fileBytes(kEchoExample.bin);
    ASSERT_NE(image.at(0), 0xFF) << "an erased cell would pass for the first byte";
    const std::string log = folder.file("line.log");
    const RunResult burn = run("burn", {"--verify", "--plain", "--log", log}, kEchoExample.s19);
    EXPECT_EQ(burn.exitCode, 1);
    char first[16];
    std::snprintf(first, sizeof first, "0x%04X", kEchoExample.base);
    const std::string sent = hexByte(image[0]);
    EXPECT_TRUE(burn.err.starts_with(std::string("Verify failed at ") + first + ": sent " + sent + ", read FF\n"))
        << burn.err;
    EXPECT_TRUE(std::regex_search(burn.err, std::regex(R"(\n\d+ other bytes differ\.\n)"))) << burn.err;
    EXPECT_NE(burn.err.find(std::string("\n  read-back at ") + first + ": sent " + sent + ", the board answered FF\n"),
              std::string::npos)
        << burn.err;
    EXPECT_TRUE(burn.err.ends_with("\n  the bytes on the line are in " + log + "\n")) << burn.err;
}

// On a sound board the read-back passes, into RAM and into the EEPROM; a burn that leaves the
// EEPROM switched off in CONFIG says so before it starts.
TEST_F(CliDiagnostics, ReadBackPassesOnASoundBoard)
{
    startBoard();
    const RunResult intoRam = run("download", {"--verify"}, kHelloExample.s19);
    EXPECT_EQ(intoRam.exitCode, 0) << intoRam.err;
    EXPECT_TRUE(intoRam.out.ends_with(kDownloaded)) << intoRam.out;
    EXPECT_NE(intoRam.out.find("\nVerified 119 bytes: checksums computed on the chip\n"), std::string::npos) << intoRam.out;

    // The plain path reads every byte back and says how many it proved.
    board->reset();
    const RunResult plain = run("download", {"--verify", "--plain"}, kHelloExample.s19);
    EXPECT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_TRUE(plain.out.ends_with("\nVerified 119 bytes: read back from the board\n" + kDownloaded)) << plain.out;

    board->reset();
    const RunResult burn = runCli({"burn", "--port", board->devicePath(), "--config", "0C", "--yes", "--verify",
                                   kEchoExample.s19});
    EXPECT_EQ(burn.exitCode, 0) << burn.err;
    EXPECT_TRUE(burn.out.ends_with(kDownloaded)) << burn.out;
    EXPECT_NE(burn.out.find("\nWarning: this burn leaves CONFIG at 0C ("), std::string::npos) << burn.out;
    const auto image = fileBytes(kEchoExample.bin);
    const auto eeprom = board->snapshot().eeprom;
    EXPECT_TRUE(std::equal(image.begin(), image.end(), eeprom.begin() + (kEchoExample.base - 0xB600)));
}

// The bytes of each direction in order, from a transcript or a trace (whose lines for the
// board's output pins are left out).
std::map<std::string, std::string> bytesByDirection(const std::string &text, bool withStep)
{
    const std::regex line(withStep ? R"((\d+) (host>board|board>host) ([0-9A-F]{2}) \S+)"
                                   : R"((\d+) (host>board|board>host) ([0-9A-F]{2}))");
    const std::regex pins(R"(\d+ port[ad] [0-9A-F]{2})");
    std::map<std::string, std::string> bytes;
    std::istringstream lines(text);
    for (std::string entry; std::getline(lines, entry);) {
        std::smatch field;
        if (!withStep && std::regex_match(entry, pins))
            continue;
        if (!std::regex_match(entry, field, line)) {
            ADD_FAILURE() << "not a transcript line: " << entry;
            continue;
        }
        bytes[field[2]] += field[3].str() + " ";
    }
    return bytes;
}

// --force sends an image with problems all the same, saying so; its transcript holds every byte
// the board's trace holds, each way in the same order.
TEST_F(CliDiagnostics, ForcedBurnAndItsTranscriptOfTheLine)
{
    startBoard();
    const std::string log = folder.file("line.log");
    const RunResult burn = run("burn", {"--force", "--log", log}, kHelloExample.s19);
    EXPECT_EQ(burn.exitCode, 0) << burn.err;
    EXPECT_TRUE(burn.err.starts_with("Sending despite (--force):\n  0x8000-")) << burn.err;
    const auto transcript = bytesByDirection(folder.read("line.log"), true);
    const auto trace = bytesByDirection(boardTrace(), false);
    EXPECT_EQ(transcript, trace);
    // The bootstrap upload, the CONFIG read, the program and its reset vector each in a block
    // with its header, the final CONFIG read: three characters for each byte.
    const std::size_t program = fileBytes(kHelloExample.bin).size();
    EXPECT_EQ(transcript.at("host>board").size(), 3u * (257 + 3 + (5 + program) + (5 + 2) + 3));
}

}  // namespace

// Every way a download can fail, end to end: the virtual board with an injected fault, the
// command-line front end against it. Each row checks the message the user gets, that it comes
// in bounded time, and that the host let go of the port: after a board reset (or, where the
// link itself went away, a board plugged in again) the next download on the same port works.
#include "base/FileDescriptor.h"
#include "board/BoardFaultKinds.h"
#include "download/FastLane.h"
#include "examples/ExamplePrograms.h"
#include "link/monitor/HelperFacts.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Eventually.h"
#include "tests/support/FileContents.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <regex>
#include <sys/file.h>
#include <thread>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr auto kCliDeadline = 60s;
// No failure may take longer than this to reach the user; the slowest rows (a silent board,
// a burn) need a few seconds.
constexpr auto kMessageBound = 15s;
// The board's CONFIG and the value the host wants, unless a row says otherwise.
const std::string kConfig = "0F";

// Host bytes, counted from the start byte: 257 in the bootstrap upload, then the CONFIG read
// (3), a block header (5) and the block's data from byte 266 on. Board bytes: 256 echoes,
// the CONFIG reply, then one echo per burned byte from byte 258 on. echo.s19 is one block of
// 45 bytes at 0xB600; hello.s19 two, the program at 0x8000 and its reset vector at 0xFFFE.
// A byte lost in a block is noticed only when the frame after it is the final CONFIG read,
// so the rows that lose one download echo.s19 into RAM: a single block, sent with --force, as
// its bytes lie where the EEPROM hides the RAM.
constexpr const char *kHello = kHelloExample.s19;
constexpr const char *kEcho = kEchoExample.s19;
struct FaultRow {
    const char *name;
    std::vector<std::string> faults;
    const char *command;  // "download" or "burn"
    const char *file;
    std::string wantedConfig;
    int exitCode;
    const char *message;  // a regular expression the output must contain
    const char *cause;    // one the line under a failure's message must match; nullptr: none
    bool boardComesBack;  // false: the fault stays, so the check after it uses a new board
    // An option of the command's beyond the usual ones: --force sends a file past its landing
    // problems, --verify reads it back.
    const char *option = nullptr;
    // The default path, fast lane and all, instead of --plain; its byte counts are its own.
    bool fastLane = false;
};

// By the fast lane, the host byte (counted from 1) of a RAM download's first block's first data
// byte: after the bootstrap (257), the CONFIG read (3), moving the line (the stub's write frame
// and bytes, the helper's checksum routine's, the stub's call, the BAUD value and the proof), the
// rest of the helper's part for a download into RAM written and proved (its write frame, bytes
// and zeros, the checksum's call and arguments), the stream's call and the block's frame.
constexpr int kChecksumBytes = HelperChecksumEnd - HelperOrigin;
constexpr int kFastLaneBlockData =
    257 + 3 + (5 + (HelperStubEnd - HelperStubFirst) + 5 + kChecksumBytes + 3 + 1 + 4) +
    (5 + (HelperBurnEntry - HelperOrigin - kChecksumBytes) + kCodePadding + 3 + 4) + 3 + HelperStreamFrameBytes + 1;

const FaultRow kRows[] = {
    {"silent", {"silent"}, "download", kHello, kConfig, 1,
     "No communication recieved from Quillon\nWrong port or board mode\\?",
     "bootstrap upload at monitor byte #0x0B, echo of #0x00 awaited: sent 8E, nothing within 200 ms", false},
    {"noise0", {"noise=0"}, "download", kHello, kConfig, 0, "File downloaded", nullptr, true},
    {"noise1", {"noise=1"}, "download", kHello, kConfig, 0, "File downloaded", nullptr, true},
    {"noise2", {"noise=2"}, "download", kHello, kConfig, 0, "File downloaded", nullptr, true},
    {"noise3", {"noise=3"}, "download", kHello, kConfig, 0, "File downloaded", nullptr, true},
    {"noise4", {"noise=4"}, "download", kHello, kConfig, 0, "File downloaded", nullptr, true},
    {"noise5", {"noise=5"}, "download", kHello, kConfig, 0, "File downloaded", nullptr, true},
    {"noise6", {"noise=6"}, "download", kHello, kConfig, 0, "File downloaded", nullptr, true},
    // The seventh read takes the last byte of noise.
    {"noise7", {"noise=7"}, "download", kHello, kConfig, 1, "No communication recieved from Quillon",
     "bootstrap upload at monitor byte #0x0B, echo of #0x00 awaited: sent 8E, the board answered [0-9A-F]{2}", true},
    {"echoFirstCorrupted", {"corrupt-tx=1"}, "download", kHello, kConfig, 1,
     "No communication recieved from Quillon",
     "bootstrap upload at monitor byte #0x0B, echo of #0x00 awaited: sent 8E, the board answered [0-9A-F]{2}", true},
    // corrupt-tx flips every bit of the byte: the echo of monitor byte 1 (00) comes back FF.
    {"echoEarlyCorrupted", {"corrupt-tx=2"}, "download", kHello, kConfig, 1, "Error loading byte #0x06",
     "bootstrap upload at monitor byte #0x06, echo of #0x01 awaited: sent 00, the board answered FF", true},
    {"echoCorruptedAt40", {"corrupt-tx=36"}, "download", kHello, kConfig, 1, "Error loading byte #0x28",
     "bootstrap upload at monitor byte #0x28, echo of #0x23 awaited: sent ([0-9A-F]{2}), the board answered [0-9A-F]{2}",
     true},
    {"echoCorruptedLastReported", {"corrupt-tx=250"}, "download", kHello, kConfig, 1,
     "Error loading byte #0xFE", "bootstrap upload at monitor byte #0xFE, echo of #0xF9 awaited: sent 00, the board answered FF",
     true},
    {"echoCorruptedLateIgnored", {"corrupt-tx=251"}, "download", kHello, kConfig, 0, "File downloaded", nullptr, true},
    {"byteLostInRamBlock", {"drop-rx=275"}, "download", kEcho, kConfig, 1, "Error at Address 0xB62D",
     "final CONFIG check after 45 bytes: wanted 0F, nothing within 200 ms", true, "--force"},
    {"burnAnswerCorrupted", {"corrupt-tx=262"}, "burn", kEcho, kConfig, 1, "Error at Address 0xB604",
     "burn at 0xB604 in block 1: sent ([0-9A-F]{2}), the board answered [0-9A-F]{2}", true},
    // Host byte 270 is the fifth of the block's data: burned with a bit turned over, and echoed
    // as received.
    {"byteGarbledInBurn", {"garble-rx=270"}, "burn", kEcho, kConfig, 1, "Error at Address 0xB604",
     "burn at 0xB604 in block 1: sent ([0-9A-F]{2}), the board answered [0-9A-F]{2}", true},
    // In RAM nothing answers a byte: only the read-back finds one that arrived garbled.
    {"byteGarbledInRamBlock", {"garble-rx=270"}, "download", kHello, kConfig, 1,
     "Verify failed at 0x8004: sent [0-9A-F]{2}, read [0-9A-F]{2}",
     "read-back at 0x8004: sent [0-9A-F]{2}, the board answered [0-9A-F]{2}", true, "--verify"},
    // By the fast lane the chip confirms each page of a block by its sums: a byte garbled on
    // its way there is found, and the page goes once more.
    {"byteGarbledInFastLaneBlock", {"garble-rx=" + std::to_string(kFastLaneBlockData + 5)}, "download", kHello,
     kConfig, 0, "\nSent again: block 1 at 0x8000: the chip's sums [0-9A-F]{4}/[0-9A-F]{4}, ours [0-9A-F]{4}/[0-9A-F]{4}\n",
     nullptr, true, nullptr, true},
    // A line that proves itself at 125000 baud and then garbles now and then: pages fail twice
    // there, and the line moves down to 62500 baud, which the board carries cleanly.
    {"marginalLineInFastLane", {"garble-above=62500:0.02"}, "download", kHello, kConfig, 0,
     "\nLine: 62500 baud \\(fell back during the transfer: [0-9]+ blocks? failed at 125000\\)\n", nullptr, true,
     nullptr, true},
    // The monitor echoes the CONFIG value as received, not as the cell took it: a CONFIG that
    // cannot be programmed shows only in the final check, one past the last address sent.
    {"configStuck", {"config-stuck=0F"}, "download", kEcho, "0D", 1, "Error at Address 0xB62D",
     "final CONFIG check after 45 bytes: wanted 0D, the board answered 0F", false, "--force"},
    // Host byte 266 is the value of the CONFIG programming frame (after the read's 3 bytes
    // and the frame's 5): lost, so the monitor never echoes it.
    {"configProgrammingUnanswered", {"drop-rx=266"}, "download", kHello, "0D", 1,
     "Invalid CONFIG reg \\(no reply\\) Try again\\.",
     "CONFIG programming at 0x103F: sent 0D, nothing within 200 ms", true},
    // Board byte 258 is the echo of that value: altered, and the five reads after it get
    // nothing, so the last read is a time-out.
    {"configEchoCorrupted", {"corrupt-tx=258"}, "download", kHello, "0D", 1,
     "Invalid CONFIG reg \\(no reply\\) Try again\\.",
     "CONFIG programming at 0x103F: sent 0D, nothing within 200 ms", true},
    {"unplugInBootstrap", {"unplug=100"}, "download", kHello, kConfig, 1, "Error loading byte #0x[0-9A-F]{2}",
     "bootstrap upload at monitor byte #0x[0-9A-F]{2}, echo of #0x[0-9A-F]{2} awaited: Com (Read|Write) Error \\(.+\\): "
     "the device went away", false},
    {"unplugInRamBlock", {"unplug=300"}, "download", kHello, kConfig, 1, "Error at Address 0x80[0-4][0-9A-F]",
     "write at 0x80[0-4][0-9A-F] in block 1: Com (Read|Write) Error \\(.+\\): the device went away", false},
    {"unplugInBurn", {"unplug=275"}, "burn", kEcho, kConfig, 1, "Error at Address 0xB60[0-9A-F]",
     "burn at 0xB60[0-9A-F] in block 1: Com (Read|Write) Error \\(.+\\): the device went away", false},
    // The monitor echoes every burned byte, so only the read-back finds that none was kept.
    {"eepromDead", {"eeprom-dead"}, "burn", kEcho, kConfig, 1, "Verify failed at 0xB600: sent [0-9A-F]{2}, read FF",
     "read-back at 0xB600: sent [0-9A-F]{2}, the board answered FF", false, "--verify"},
};

void PrintTo(const FaultRow &row, std::ostream *out)
{
    *out << row.name;
}

class VirtualBoard {
public:
    VirtualBoard(const fs::path &link, const std::vector<std::string> &faults)
        : process_(arguments(link, faults))
    {
        // The board prints its device only once the link points at it; a link left by an
        // earlier board may still stand until then.
        if (process_.firstLine(5s).empty())
            throw std::runtime_error("the virtual board did not come up");
    }
    // What the user does with the STOP button; the board is back in bootstrap mode at once.
    void reset()
    {
        process_.signal(SIGHUP);
        std::this_thread::sleep_for(200ms);
    }

private:
    static std::vector<std::string> arguments(const fs::path &link, const std::vector<std::string> &faults)
    {
        std::vector<std::string> argv = {QUILLON_BOARD, "--link", link.string(), "--config", kConfig};
        for (const std::string &fault : faults) {
            argv.push_back("--fault");
            argv.push_back(fault);
        }
        return argv;
    }

    ChildProcess process_;
};

// quillon-cli against a board behind a link of the test's own.
class CliOnLink : public testing::Test {
protected:

    RunResult cli(const std::string &command, const std::string &port, const std::string &file,
                  const std::string &config, const char *option = nullptr, bool json = false, bool fastLane = false)
    {
        // The faults count the bytes of the plain protocol, so the matrix keeps to it but in the
        // rows that are about the fast lane.
        std::vector<std::string> argv = {QUILLON_CLI, command, "--port", port, "--config", config, "--yes", file};
        if (!fastLane)
            argv.insert(argv.end() - 1, "--plain");
        if (option)
            argv.insert(argv.end() - 1, option);
        if (json)
            argv.insert(argv.end() - 1, "--json");
        return runToEnd(argv, "", StderrKind::Pipe, kCliDeadline);
    }
    RunResult cleanDownload() { return cli("download", link_.string(), kHello, kConfig); }

    ScratchFolder folder_;
    fs::path link_ = folder_.path() / "board.tty";
};

class FaultMatrix : public CliOnLink, public testing::WithParamInterface<FaultRow> {};

void report(const char *row, const RunResult &result, bool released)
{
    std::string message = result.exitCode == 0 ? result.out : result.err;
    while (!message.empty() && message.back() == '\n')
        message.pop_back();
    for (char &c : message)
        if (c == '\n')
            c = '|';
    std::printf("| %s | %s | %.2f s | %s |\n", row, message.c_str(), result.took.count(), released ? "yes" : "no");
}

TEST_P(FaultMatrix, MessageInBoundedTimeAndPortReleased)
{
    const FaultRow &row = GetParam();
    std::optional<VirtualBoard> board(std::in_place, link_, row.faults);
    const RunResult result = cli(row.command, link_.string(), row.file, row.wantedConfig, row.option, false, row.fastLane);
    EXPECT_EQ(result.exitCode, row.exitCode) << result.out << result.err;
    EXPECT_TRUE(std::regex_search(result.exitCode == 0 ? result.out : result.err, std::regex(row.message)))
        << "stdout: " << result.out << "\nstderr: " << result.err;
    EXPECT_LT(result.took, kMessageBound);
    if (row.cause)
        EXPECT_TRUE(std::regex_search(result.err, std::regex(std::string("\n  ") + row.cause + "\n")))
            << "stderr: " << result.err;
    else
        EXPECT_EQ(result.err.find("\n  "), std::string::npos) << "a cause where nothing failed: " << result.err;

    if (row.boardComesBack) {
        board->reset();
    } else {
        board.reset();
        board.emplace(link_, std::vector<std::string>{});
    }
    const RunResult next = cleanDownload();
    EXPECT_EQ(next.exitCode, 0) << next.err;
    report(row.name, result, next.exitCode == 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, FaultMatrix, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<FaultRow> &info) { return std::string(info.param.name); });

// Each fault quillon-board offers is injected, through its command line, in a row above.
TEST(FaultMatrixRows, InjectEveryFaultOfTheBoard)
{
    for (const BoardFaultKind &kind : boardFaultKinds()) {
        const bool injected = std::ranges::any_of(kRows, [&](const FaultRow &row) {
            return std::ranges::any_of(row.faults, [&](const std::string &fault) { return boardFaultName(fault) == kind.name; });
        });
        EXPECT_TRUE(injected) << "no row injects --fault " << kind.spelling();
    }
}

// What --json tells a script of each kind of failure (and of a success): the outcome, the
// message, and the cause with its step, address and the answer looked for and got, or the
// port's words.
struct JsonRow {
    const char *row;   // a row of kRows, run again with --json
    const char *step;  // the cause's step; nullptr: no cause
};

const JsonRow kJsonRows[] = {
    {"noise0", nullptr},
    {"silent", "bootstrap"},
    {"echoEarlyCorrupted", "bootstrap"},
    {"configProgrammingUnanswered", "config-program"},
    {"burnAnswerCorrupted", "block-1"},
    {"configStuck", "final-config"},
    {"unplugInRamBlock", "block-1"},
    {"eepromDead", "verify"},
};

void PrintTo(const JsonRow &row, std::ostream *out)
{
    *out << row.row;
}

class FaultMatrixJson : public CliOnLink, public testing::WithParamInterface<JsonRow> {};

TEST_P(FaultMatrixJson, OneObjectWithTheOutcomeAndItsCause)
{
    const JsonRow &jsonRow = GetParam();
    const FaultRow &row = *std::ranges::find_if(kRows, [&](const FaultRow &r) { return r.name == std::string(jsonRow.row); });
    VirtualBoard board(link_, row.faults);
    const RunResult result = cli(row.command, link_.string(), row.file, row.wantedConfig, row.option, true, row.fastLane);
    EXPECT_EQ(result.exitCode, row.exitCode) << result.err;
    const auto json = nlohmann::json::parse(result.out);  // the object alone on stdout
    EXPECT_EQ(json["command"], row.command);
    EXPECT_EQ(json["outcome"], row.exitCode == 0 ? "done" : "failed");
    EXPECT_TRUE(std::regex_search(json["message"].get<std::string>(), std::regex(row.message))) << json["message"];
    EXPECT_EQ(json["config"]["wanted"], std::stoi(row.wantedConfig, nullptr, 16));
    EXPECT_EQ(json["verified"], row.exitCode == 0 && row.option && std::string(row.option) == "--verify");
    if (!jsonRow.step) {
        EXPECT_TRUE(json["cause"].is_null()) << json;
        EXPECT_GT(json["bytes"].get<int>(), 0);
        EXPECT_GT(json["rate"].get<double>(), 0);
        EXPECT_EQ(json["line"], nlohmann::json::parse(R"({"baud": 9600, "fastLane": false, "fallBacks": []})"));
        return;
    }
    const auto &cause = json["cause"];
    EXPECT_EQ(cause["step"], jsonRow.step);
    EXPECT_TRUE(std::regex_match(cause["text"].get<std::string>(), std::regex(row.cause))) << cause;
    EXPECT_TRUE(cause["address"].is_number()) << cause;
    if (cause.contains("portError")) {
        EXPECT_NE(cause["text"].get<std::string>().find(cause["portError"].get<std::string>()), std::string::npos);
    } else {
        EXPECT_TRUE(cause["expected"].is_number()) << cause;
        // An answer that did not come has none, and its time-out instead.
        EXPECT_EQ(cause["received"].is_null(), cause.contains("timeoutMs")) << cause;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, FaultMatrixJson, testing::ValuesIn(kJsonRows),
                         [](const testing::TestParamInfo<JsonRow> &info) { return std::string(info.param.row); });

// The host side of the port: another program holding it, or no such device.
class PortFaults : public CliOnLink {};

TEST_F(PortFaults, BusyPortIsRefusedAndFreeAgainAfterwards)
{
    VirtualBoard board(link_, {});
    {
        FileDescriptor holder(open(link_.c_str(), O_RDWR | O_NOCTTY));
        ASSERT_TRUE(holder.valid());
        ASSERT_EQ(flock(holder.get(), LOCK_EX | LOCK_NB), 0);
        const RunResult result = cleanDownload();
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find("Cannot Open Port"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("\n  opening " + link_.string() + " at 1200 baud: Com Open Error"), std::string::npos)
            << result.err;
        EXPECT_LT(result.took, kMessageBound);
        holder.reset();
        board.reset();
        const RunResult next = cleanDownload();
        EXPECT_EQ(next.exitCode, 0) << next.err;
        report("busyPort", result, next.exitCode == 0);
    }
}

// A process that has the port open without reading it leaves the download alone, but it could
// read the board's answers away: the success says so. The virtual board, which holds both ends
// of its own terminal, is the line and goes unnamed.
TEST_F(PortFaults, AnotherProcessOnThePortIsWarnedOfAfterASuccess)
{
    VirtualBoard board(link_, {});
    ChildProcess other({"/bin/sh", "-c", "exec sleep 30 <>" + link_.string()});
    const std::string warning = "Warning: " + link_.string() + " is also open in " + std::to_string(other.pid()) +
                                " (sleep), which may take the board's answers.\n";
    // The shell becomes sleep once it has opened the port.
    ASSERT_TRUE(eventually([&] { return fileText("/proc/" + std::to_string(other.pid()) + "/comm") == "sleep\n"; },
                           5s));
    const RunResult result = cleanDownload();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find(warning), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("quillon-board"), std::string::npos) << result.out;
}

TEST_F(PortFaults, MissingDeviceIsRefusedAlsoInJson)
{
    VirtualBoard board(link_, {});
    const RunResult result = runToEnd({QUILLON_CLI, "read", "--port", folder_.file("no-such-tty"), "--yes", "--json", "-o",
                                       folder_.file("out.s19")},
                                      "", StderrKind::Pipe, kCliDeadline);
    EXPECT_EQ(result.exitCode, 1);
    const auto json = nlohmann::json::parse(result.out);
    EXPECT_EQ(json["outcome"], "failed");
    EXPECT_EQ(json["message"], "Cannot Open Port");
    EXPECT_EQ(json["cause"]["step"], "open");
    EXPECT_TRUE(json["cause"]["address"].is_null());
    EXPECT_TRUE(json["cause"]["portError"].get<std::string>().starts_with("Com Open Error")) << json;
}

TEST_F(PortFaults, MissingDeviceIsRefused)
{
    VirtualBoard board(link_, {});
    const RunResult result = cli("download", folder_.file("no-such-tty"), kHello, kConfig);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("Cannot Open Port"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("\n  opening " + folder_.file("no-such-tty") + " at 1200 baud: Com Open Error"),
              std::string::npos)
        << result.err;
    const RunResult next = cleanDownload();
    EXPECT_EQ(next.exitCode, 0) << next.err;
    report("missingDevice", result, next.exitCode == 0);
}

}  // namespace

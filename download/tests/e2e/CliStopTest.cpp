// quillon-cli stopped by a signal against the virtual board in real time: at each step of a
// download, the plain way and in the fast lane, in a read and an erase, and in the terminal. It must end with
// "Interrupted" and the cause line under it, exit 130, leave the port's line settings as it
// found them, and the board must hold what the cause says went out.
#include "board/BoardSnapshot.h"
#include "board/VirtualBoardRunner.h"
#include "download/FastLane.h"
#include "download/tests/Conversations.h"
#include "download/tests/e2e/CliRun.h"
#include "link/CommCode.h"
#include "link/monitor/HelperCode.h"
#include "link/monitor/MonitorCode.h"
#include "tests/support/Eventually.h"
#include "tests/support/FoundLineSettings.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <regex>

namespace cli_stop_test {

using namespace std::chrono_literals;

constexpr int kExitInterrupted = 130;
constexpr std::uint8_t kErasedEeprom = 0xFF;
constexpr int kExternalBase = 0x8000, kEepromBase = 0xB600;
// Host bytes before a block's data, counted from 1: the start byte and the monitor (257), the
// CONFIG read (3) and the block's frame (5).
constexpr unsigned kBeforeData = 257 + 3 + 5;
// The fast lane's bytes from the host. Before the first byte of the proof at 125000 baud: the
// start byte, the monitor and the CONFIG read, the stub's write frame and bytes, the call of the
// stub and the BAUD value.
constexpr unsigned kProof = 4, kCall = 3, kWriteFrame = 5, kChecksumArguments = 4;
// A download or burn writes the helper's checksum routine at 9600 baud too, after the stub.
constexpr unsigned kChecksumBytes = HelperChecksumEnd - HelperOrigin;
constexpr unsigned kBeforeProof =
    257 + 3 + kWriteFrame + (HelperStubEnd - HelperStubFirst) + kWriteFrame + kChecksumBytes + kCall + 1;
// The rest of the helper's main part written at the fast rate and proved: its bytes and the
// zeros after them, and the checksum routine's call. A download into RAM leaves out the burn,
// which comes last.
constexpr unsigned kMainForRam = HelperBurnEntry - HelperOrigin;
constexpr unsigned kMainProved = kWriteFrame + (kMainForRam - kChecksumBytes) + kCodePadding + kCall + kChecksumArguments;
// Before the first data byte of the stream: the stream's call and the first block's frame.
constexpr unsigned kBeforeStreamData = kBeforeProof + kProof + kMainProved + kCall + HelperStreamFrameBytes;
// On the way back, the writes that zero the stub's variables and the stub before its slow part.
constexpr unsigned kZeroingBeforeSlow = kWriteFrame + (MonitorFreeLast + 1 - HelperStubEnd) + kWriteFrame +
                                        (HelperSlowEntry - HelperStubFirst);

// The last position a progress bar on the terminal showed, or -1.
int gaugeAt(const std::string &err, const std::string &label)
{
    const std::regex bar(label + R"( +\[[#.]+\] (\d+)/\d+)");
    int at = -1;
    for (auto match = std::sregex_iterator(err.begin(), err.end(), bar); match != std::sregex_iterator(); ++match)
        at = std::stoi((*match)[1]);
    return at;
}

// The board's bytes in [from, to) equal `expected` there, or a message naming the first that does not.
testing::AssertionResult holds(const std::vector<std::uint8_t> &memory, int base, int from, int to,
                               const std::function<std::uint8_t(int)> &expected)
{
    for (int address = from; address < to; ++address) {
        const std::uint8_t value = memory[static_cast<std::size_t>(address - base)];
        if (value != expected(address))
            return testing::AssertionFailure() << "0x" << std::hex << address << " holds 0x" << int(value)
                                               << ", not 0x" << int(expected(address));
    }
    return testing::AssertionSuccess();
}

int number(const std::ssub_match &text, int base = 10)
{
    return std::stoi(text.str(), nullptr, base);
}

// What the board must hold once the cause's parts (the regular expression's groups) are known;
// bytes still on their way may take a moment to land, so it is asked again until it holds.
using MemoryCheck = std::function<testing::AssertionResult(const std::smatch &, const BoardSnapshot &)>;

// When the signal goes, from what the program has shown and what the board holds.
using Trigger = std::function<bool(const std::string &err, VirtualBoardRunner &board)>;

// Once this progress bar shows at least `at`.
Trigger gauge(const char *label, int at)
{
    return [label, at](const std::string &err, VirtualBoardRunner &) { return gaugeAt(err, label) >= at; };
}

// Once the fast lane's stub is in the chip's RAM: the host is about to move the line.
bool stubInPlace(const std::string &, VirtualBoardRunner &board)
{
    const BoardSnapshot chip = board.snapshot();
    return std::equal(HelperStubCode.begin(), HelperStubCode.end(), chip.ram.begin() + HelperStubFirst);
}

// Once the blocks have begun and the stub is zeroed again up to its slow part, which brings the
// line back to 9600 baud.
bool zeroedBeforeSlow(const std::string &err, VirtualBoardRunner &board)
{
    const BoardSnapshot chip = board.snapshot();
    return gaugeAt(err, "Program") > 0 && std::all_of(chip.ram.begin() + HelperStubFirst,
                                                        chip.ram.begin() + HelperSlowEntry,
                                                        [](std::uint8_t byte) { return byte == 0; });
}

struct Range {
    int first, last;
};

struct StopRow {
    const char *name;
    const char *command;                // download or burn
    std::vector<const char *> options;  // --plain keeps to 9600 baud; the fast lane otherwise
    std::vector<Range> image;           // PatternByte over each
    unsigned dropRx;                    // a host byte the board loses (counted from 1), 0 for none
    int signal;
    Trigger when;
    const char *cause;  // the cause line, a regular expression
    MemoryCheck memory;
    int times = 1;  // signals sent back to back: a second one must not cut the putting back short
};

void PrintTo(const StopRow &row, std::ostream *os) { *os << row.name; }

// Bootstrap: the monitor bytes sent are in the chip's RAM.
testing::AssertionResult monitorBytesSent(const std::smatch &cause, const BoardSnapshot &board)
{
    const std::vector<std::uint8_t> ram(board.ram.begin(), board.ram.end());
    return holds(ram, 0, 0, number(cause[1]), [](int a) { return MonitorCode[static_cast<std::size_t>(a)]; });
}

// A RAM block: the bytes written are there, and nothing past what the port may still have had
// queued when it stopped (a pseudo-terminal throws nothing away).
MemoryCheck ramWritten(int last)
{
    return [last](const std::smatch &cause, const BoardSnapshot &board) {
        const int at = number(cause[1], 16);
        if (auto written = holds(board.extram, kExternalBase, kExternalBase, at, PatternByte); !written)
            return written;
        const int untouched = std::min(at + TCommCode::OutputQueueBytes, last + 1);
        return holds(board.extram, kExternalBase, untouched, last + 1, [](int) { return std::uint8_t{0}; });
    };
}

// A burn: the bytes whose echoes came back right are burned, and none past the two in flight.
testing::AssertionResult burned(const std::smatch &cause, const BoardSnapshot &board)
{
    const std::vector<std::uint8_t> eeprom(board.eeprom.begin(), board.eeprom.end());
    const int at = number(cause[1], 16);
    if (auto done = holds(eeprom, kEepromBase, kEepromBase, at, PatternByte); !done)
        return done;
    return holds(eeprom, kEepromBase, at + 2, kEepromBase + 512, [](int) { return kErasedEeprom; });
}

// A burn by the helper: the cells the helper reported are burned, and it goes on by itself
// through the block from its copy, so the cells past them are burned up to some point and
// erased from there.
testing::AssertionResult burnedOnwards(const std::smatch &cause, const BoardSnapshot &board)
{
    const std::vector<std::uint8_t> eeprom(board.eeprom.begin(), board.eeprom.end());
    int at = number(cause[1], 16);
    if (auto done = holds(eeprom, kEepromBase, kEepromBase, at, PatternByte); !done)
        return done;
    while (at < kEepromBase + 512 && eeprom[static_cast<std::size_t>(at - kEepromBase)] == PatternByte(at))
        ++at;
    return holds(eeprom, kEepromBase, at, kEepromBase + 512, [](int) { return kErasedEeprom; });
}

MemoryCheck allWritten(int first, int last)
{
    return [first, last](const std::smatch &, const BoardSnapshot &board) {
        return holds(board.extram, kExternalBase, first, last + 1, PatternByte);
    };
}

MemoryCheck noneWritten(int first, int last)
{
    return [first, last](const std::smatch &, const BoardSnapshot &board) {
        return holds(board.extram, kExternalBase, first, last + 1, [](int) { return std::uint8_t{0}; });
    };
}

class CliStopped : public testing::TestWithParam<StopRow> {};

TEST_P(CliStopped, SaysWhereItStoppedAndPutsThePortBack)
{
    const StopRow &row = GetParam();
    BoardOptions options;
    options.faults.dropRx = row.dropRx;
    VirtualBoardRunner board(options);
    board.start();
    const termios found = setDistinctiveLineSettings(board.devicePath());
    const ScratchFolder folder;
    std::string records;
    for (const Range &range : row.image)
        records += PatternS1Records(range.first, range.last);
    const std::string image = folder.write("image.S19", records);
    std::vector<std::string> args{row.command, "--port", board.devicePath(), "--config", "0F", "--yes"};
    args.insert(args.end(), row.options.begin(), row.options.end());
    args.push_back(image);

    const RunResult run =
        runCli(args, "", StderrKind::Terminal,
               {row.signal, [&](const std::string &err) { return row.when(err, board); }, 5ms, row.times});
    std::string err = run.err;
    std::erase(err, '\r');
    EXPECT_EQ(run.exitCode, kExitInterrupted) << run.out << err;
    std::smatch cause;
    ASSERT_TRUE(std::regex_search(err, cause, std::regex(std::string("\nInterrupted\n  ") + row.cause + "\n$"))) << err;
    EXPECT_EQ(lineSettingsDifference(found, lineSettingsOf(board.devicePath())), "");
    EXPECT_TRUE(eventually([&] { return bool(row.memory(cause, board.snapshot())); }, 5s))
        << row.memory(cause, board.snapshot()).message();
}

constexpr int kRamLast = 0x8FFF;
constexpr int kEepromLast = 0xB7FF;
const std::vector<const char *> kPlain{"--plain"};
const char *const kBlockWritten = R"(block 1 at 0x([0-9A-F]{4}): \d+ of 4096 bytes written)";

INSTANTIATE_TEST_SUITE_P(
    Steps, CliStopped,
    testing::Values(
        StopRow{"SigintInTheBootstrap", "download", kPlain, {{0x8000, kRamLast}}, 0, SIGINT, gauge("Monitor", 40),
                R"(bootstrap upload: (\d+) of 256 monitor bytes sent, \d+ echoed)", monitorBytesSent},
        StopRow{"SigintInABlock", "download", kPlain, {{0x8000, kRamLast}}, 0, SIGINT, gauge("Program", 1024),
                kBlockWritten, ramWritten(kRamLast)},
        StopRow{"SigtermInABlock", "download", kPlain, {{0x8000, kRamLast}}, 0, SIGTERM, gauge("Program", 64),
                kBlockWritten, ramWritten(kRamLast)},
        StopRow{"SigintTwiceInABlock", "download", kPlain, {{0x8000, kRamLast}}, 0, SIGINT, gauge("Program", 64),
                kBlockWritten, ramWritten(kRamLast), 2},
        StopRow{"SigintInABurn", "burn", kPlain, {{0xB600, kEepromLast}}, 0, SIGINT, gauge("Program", 64),
                R"(block 1 at 0x([0-9A-F]{4}): \d+ of 512 bytes burned, the last echoed right at 0x[0-9A-F]{4})",
                burned},
        // The board loses the final CONFIG read's first byte, so the host waits out its read
        // time-out for the answer: the signal comes meanwhile.
        StopRow{"SigintAtTheFinalConfigRead", "download", kPlain, {{0x8000, 0x802C}}, kBeforeData + 45 + 1, SIGINT,
                gauge("Program", 45), "final CONFIG check after 45 bytes: stopped before the board's answer",
                allWritten(0x8000, 0x802C)},
        // The fast lane. The board loses the proof's first byte: the host waits for its echo,
        // then for the stub to give up, and the signal comes meanwhile.
        StopRow{"SigintMovingTheLine", "download", {}, {{0x8000, kRamLast}}, kBeforeProof + 1, SIGINT, stubInPlace,
                "moving the line to (125000|62500) baud: stopped, no byte of the image sent",
                noneWritten(0x8000, kRamLast)},
        StopRow{"SigintInAFastBlock", "download", {}, {{0x8000, 0x9FFF}}, 0, SIGINT, gauge("Program", 1024),
                R"(block 1 at 0x([0-9A-F]{4}): \d+ of 8192 bytes written)", ramWritten(0x9FFF)},
        StopRow{"SigintInAHelperBurn", "burn", {}, {{0xB600, kEepromLast}}, 0, SIGINT, gauge("Program", 64),
                R"(block 1 at 0x([0-9A-F]{4}): \d+ of 512 bytes burned, the last echoed right at 0x[0-9A-F]{4}; )"
                "the chip burns the rest of the block by itself",
                burnedOnwards},
        // The board loses the last byte of the second block: the host waits for the sums of its
        // page, which do not come.
        StopRow{"SigintAwaitingAPagesSums", "download", {}, {{0x8000, 0x80FF}, {0x8200, 0x82FF}},
                kBeforeStreamData + 256 + HelperStreamFrameBytes + 256, SIGINT, gauge("Program", 512),
                // A loaded machine may still hold the last bytes in the port when the signal comes.
                R"(block 2 at 0x([0-9A-F]{4}): \d+ of 256 bytes written)",
                [](const std::smatch &cause, const BoardSnapshot &board) {
                    if (auto first = allWritten(0x8000, 0x80FF)(cause, board); !first)
                        return first;
                    return allWritten(0x8200, std::min(number(cause[1], 16), 0x82FF) - 1)(cause, board);
                }},
        // The board loses the last byte of the call that brings the line back to 9600 baud: the
        // host waits for its answer.
        StopRow{"SigintMovingBack", "download", {}, {{0x8000, 0x802C}},
                kBeforeStreamData + 45 + HelperStreamFrameBytes + kWriteFrame + kMainForRam + kZeroingBeforeSlow +
                    kCall,
                SIGINT, zeroedBeforeSlow,
                "moving the line to 9600 baud: stopped, every block sent", allWritten(0x8000, 0x802C)}),
    [](const testing::TestParamInfo<StopRow> &info) { return std::string(info.param.name); });

// A read and an erase hold the port as a download does; a read stopped writes no file.
struct HoldingRow {
    const char *name;
    std::vector<std::string> args;  // after the command's port and --yes
    const char *cause;
};

void PrintTo(const HoldingRow &row, std::ostream *os) { *os << row.name; }

class CliStoppedHolding : public testing::TestWithParam<HoldingRow> {};

TEST_P(CliStoppedHolding, SaysWhereItStoppedAndPutsThePortBack)
{
    const HoldingRow &row = GetParam();
    VirtualBoardRunner board;
    board.start();
    const termios found = setDistinctiveLineSettings(board.devicePath());
    const ScratchFolder folder;
    const std::string output = (folder.path() / "read.s19").string();
    std::vector<std::string> args{row.args.front(), "--port", board.devicePath(), "--yes", "--plain"};
    for (std::string arg : std::vector<std::string>(row.args.begin() + 1, row.args.end()))
        args.push_back(arg == "OUTPUT" ? output : arg);

    const RunResult run = runCli(args, "", StderrKind::Terminal,
                                 {SIGINT, [](const std::string &err) { return gaugeAt(err, "Program") >= 16; }, 5ms});
    std::string err = run.err;
    std::erase(err, '\r');
    EXPECT_EQ(run.exitCode, kExitInterrupted) << run.out << err;
    EXPECT_TRUE(std::regex_search(err, std::regex(std::string("\nInterrupted\n  ") + row.cause + "\n$"))) << err;
    EXPECT_EQ(lineSettingsDifference(found, lineSettingsOf(board.devicePath())), "");
    EXPECT_FALSE(std::filesystem::exists(output));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CliStoppedHolding,
    testing::Values(HoldingRow{"Read", {"read", "-o", "OUTPUT"}, R"(read: \d+ of 513 bytes read)"},
                    HoldingRow{"Erase", {"erase"},
                               R"(block 1 at 0x[0-9A-F]{4}: \d+ of 512 bytes burned, the last echoed right at 0x[0-9A-F]{4})"}),
    [](const testing::TestParamInfo<HoldingRow> &info) { return std::string(info.param.name); });

// The terminal holds its port as long as it runs: a hang-up (its terminal closed) stops it too.
TEST(CliStoppedTerminal, HangUpEndsItWithTheCauseLine)
{
    VirtualBoardRunner board;
    board.start();
    const termios found = setDistinctiveLineSettings(board.devicePath());
    const RunResult run = runCli({"terminal", "--port", board.devicePath()}, "", StderrKind::Pipe,
                                 {SIGHUP, [](const std::string &err) { return err.find("Ctrl-] quits.\n") != std::string::npos; }});
    EXPECT_EQ(run.exitCode, kExitInterrupted) << run.err;
    EXPECT_TRUE(run.err.ends_with("\nInterrupted\n  terminal on " + board.devicePath() +
                                  " at 9600 baud: 0 bytes received, 0 sent\n"))
        << run.err;
    EXPECT_EQ(lineSettingsDifference(found, lineSettingsOf(board.devicePath())), "");
}

}  // namespace cli_stop_test

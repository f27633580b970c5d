// The quillon-board program as a user or a script runs it: options, signals, standard input
// and the files it writes.
#include "board/tests/BoardProcess.h"
#include "tests/support/BoardDump.h"
#include "tests/support/Eventually.h"
#include "tests/support/FileContents.h"
#include "tests/support/LineEnd.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>

namespace quillon_board_test {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr auto kStartTimeout = 2s;
constexpr auto kUploadTimeout = 5s;
constexpr auto kReplyTimeout = 500ms;

class QuillonBoardTest : public ::testing::Test {
protected:
    std::string path(const char *name) const { return folder.file(name); }

    // The dump file's text once a fresh one has been written after SIGUSR1.
    std::string dumpNow(BoardProcess &board)
    {
        fs::remove(path("dump.json"));
        board.signal(SIGUSR1);
        if (!eventually([&] { return fs::exists(path("dump.json")); }, kReplyTimeout))
            return {};
        return folder.read("dump.json");
    }

    ScratchFolder folder;
};

std::string hexAt(const std::string &digits, std::size_t index)
{
    return digits.substr(2 * index, 2);
}

TEST_F(QuillonBoardTest, DumpLinkStateAndResetWorkTogether)
{
    folder.write("state", "config 0D\neeprom " + std::string(1024, 'F') + "\n");
    BoardProcess board({"--link", path("com1"), "--dump", path("dump.json"), "--state", path("state"), "--trace",
                        path("trace")});
    const std::string device = board.firstLine(kStartTimeout);
    ASSERT_EQ(fs::read_symlink(path("com1")).string(), device);

    {
        LineEnd host = openHostPort(path("com1"), B1200);
        auto bytes = fileBytes(PROBE_BIN);
        bytes.insert(bytes.begin(), 0xFF);
        host.send(bytes);
        ASSERT_EQ(host.receive(258, kUploadTimeout).size(), 258u);
    }
    const std::string dump = dumpNow(board);
    EXPECT_EQ(dumpField(dump, "config"), "0D");
    EXPECT_EQ(dumpField(dump, "mode"), "expanded");
    EXPECT_EQ(hexAt(dumpField(dump, "ram"), 0x80), "77");
    EXPECT_EQ(dumpField(dump, "eeprom"), std::string(1024, 'F'));
    const std::string extram = dumpField(dump, "extram");
    ASSERT_EQ(extram.size(), 2 * 32768u);
    EXPECT_EQ(hexAt(extram, 0), "22");
    EXPECT_EQ(hexAt(extram, 0x7FFF), "99");

    // The reset the user makes with STOP held keeps the board powered: RAM keeps the download.
    board.input("reset\n");
    EXPECT_TRUE(eventually([&] { return dumpField(dumpNow(board), "mode") == "bootstrap"; }, kUploadTimeout));
    EXPECT_EQ(dumpField(dumpNow(board), "extram"), extram);

    board.signal(SIGTERM);
    EXPECT_EQ(board.exitCode(kStartTimeout), 0);
    EXPECT_FALSE(fs::is_symlink(path("com1")));
    std::ifstream state(path("state"));
    std::string key, config;
    state >> key >> config;
    EXPECT_EQ(config, "0D");

    // The trace has every byte both ways, in time order.
    std::ifstream trace(path("trace"));
    std::map<std::string, int> count;
    double seconds = 0, previous = 0;
    std::string direction, value;
    while (trace >> seconds >> direction >> value) {
        ++count[direction];
        EXPECT_GE(seconds, previous) << direction << " " << value;
        previous = seconds;
    }
    EXPECT_EQ(count["host>board"], 257);
    EXPECT_EQ(count["board>host"], 258);
}

TEST_F(QuillonBoardTest, ConfigComesFromTheOptionTheStateFileOrTheStuckFault)
{
    folder.write("state", "config 05\neeprom " + std::string(1024, 'F') + "\n");
    struct Case {
        std::vector<std::string> arguments;
        const char *config;
    };
    const Case cases[] = {
        {{}, "0F"},
        {{"--config", "0d"}, "0D"},
        {{"--config", "0D", "--state", path("state")}, "05"},
        {{"--config", "0D", "--fault", "config-stuck=42"}, "42"},
    };
    for (const Case &c : cases) {
        auto arguments = c.arguments;
        arguments.insert(arguments.end(), {"--dump", path("dump.json")});
        BoardProcess board(arguments);
        board.firstLine(kStartTimeout);
        EXPECT_EQ(dumpField(dumpNow(board), "config"), c.config);
    }
}

TEST_F(QuillonBoardTest, SighupResetsTheBootstrapLoader)
{
    BoardProcess board({});
    LineEnd host = openHostPort(board.firstLine(kStartTimeout), B1200);
    host.send({0xFF, 0x8E});
    EXPECT_EQ(host.receive(1, kReplyTimeout), std::vector<std::uint8_t>{0x8E});
    board.signal(SIGHUP);
    // Give the signal time to land: a byte sent meanwhile must get no echo either way.
    EXPECT_TRUE(host.receive(1, kReplyTimeout / 5).empty());
    host.send({0x00});
    EXPECT_TRUE(host.receive(1, kReplyTimeout).empty()) << "the loader waits for a start byte again";
    host.send({0xFF, 0x8E});
    EXPECT_EQ(host.receive(1, kReplyTimeout), std::vector<std::uint8_t>{0x8E});
}

TEST_F(QuillonBoardTest, FaultAndLineOptionsReachTheLine)
{
    struct Case {
        std::vector<std::string> options;
        std::vector<std::uint8_t> firstReplies;
    };
    const Case cases[] = {
        {{"--fault", "silent"}, {}},
        {{"--fault", "corrupt-tx=2"}, {0x8E, 0xFF, 0xFF}},  // the echo of 0x00 with every bit flipped
        {{"--fault", "noise=2"}, {0x00, 0xF0, 0x8E, 0x00, 0xFF}},
        {{"--fault", "drop-rx=2"}, {0x00, 0xFF}},           // the 0x8E is lost on its way in
        {{"--fault", "garble-rx=3"}, {0x8E, 0x01, 0xFF}},   // 0x00 arrives as 0x01, well framed
        {{"--fault", "eeprom-dead"}, {0x8E, 0x00, 0xFF}},   // only the EEPROM's cells know of it
        {{"--max-baud", "1200"}, {0x8E, 0x00, 0xFF}},       // the bootstrap's rate is carried
        {{"--max-baud", "600"}, {}},                        // the start byte arrives garbled
    };
    for (const Case &c : cases) {
        const std::string name = c.options[0] + " " + c.options[1];
        BoardProcess board(c.options);
        LineEnd host = openHostPort(board.firstLine(kStartTimeout), B1200);
        host.send({0xFF, 0x8E, 0x00, 0xFF});
        EXPECT_EQ(host.receive(c.firstReplies.size() + 1, kReplyTimeout), c.firstReplies) << name;
        board.signal(SIGINT);
        EXPECT_EQ(board.exitCode(kStartTimeout), 0) << name;
    }
}

TEST_F(QuillonBoardTest, LinkNeverReplacesAFileThatIsNotALink)
{
    folder.write("precious", "keep me");
    BoardProcess board({"--link", path("precious")});
    EXPECT_NE(board.firstLine(kStartTimeout).find("not a symbolic link"), std::string::npos);
    EXPECT_EQ(board.exitCode(kStartTimeout), 1);
    EXPECT_EQ(folder.read("precious"), "keep me");
}

TEST_F(QuillonBoardTest, PowerAndAdcLinesAreObeyedAndOthersReported)
{
    BoardProcess board({"--dump", path("dump.json"), "--config", "0C", "--adc", "2=0x80"});
    board.firstLine(kStartTimeout);
    EXPECT_EQ(dumpField(dumpNow(board), "mode"), "bootstrap");
    board.input("power\n");
    EXPECT_TRUE(eventually([&] { return dumpField(dumpNow(board), "mode") == "expanded"; }, kReplyTimeout));
    EXPECT_EQ(dumpField(dumpNow(board), "porta").size(), 2u);
    board.input("adc 3 200\nadc 8 1\nfrobnicate\n");
    EXPECT_NE(board.firstLine(kReplyTimeout).find("bad A/D channel: '8'"), std::string::npos);
    EXPECT_NE(board.firstLine(kReplyTimeout).find("unknown command 'frobnicate'"), std::string::npos);
    board.input("reset\n");
    EXPECT_TRUE(eventually([&] { return dumpField(dumpNow(board), "mode") == "bootstrap"; }, kReplyTimeout));
}

TEST_F(QuillonBoardTest, BadArgumentsAreRefusedWithAReason)
{
    for (const std::vector<std::string> &arguments :
         {std::vector<std::string>{"--fault", "melt"}, {"--fault", "eeprom-dead=1"}, {"--fault", "garble-above=62500"},
          {"--fault", "garble-above=62500:2"}, {"--fault", "garble-above=fast:0.1"}, {"--config", "1FF"}, {"--dump"},
          {"--frobnicate"}, {"--adc", "3"}, {"--adc", "1=256"}, {"--auto-reset", "--auto-run"},
          {"--max-baud", "fast"}, {"--scenario", "s.yaml"}, {"--junit", "j.xml"}, {"--vcd", "v.vcd"},
          {"--program", "p.s19", "--scenario", "s.yaml", "--link", "l"}, {"--program", "p.s19", "--vcd", "v", "--link", "l"},
          {"--program", "p.s19", "--junit", "j.xml"}}) {
        BoardProcess board(arguments);
        EXPECT_NE(board.firstLine(kStartTimeout).find("quillon-board: "), std::string::npos) << arguments[0];
        EXPECT_EQ(board.exitCode(kStartTimeout), 2) << arguments[0];
    }
}

TEST_F(QuillonBoardTest, HelpShowsTheUsageAndEndsWell)
{
    for (const char *spelling : {"--help", "-h"}) {
        BoardProcess board({"--link", path("unused"), spelling});
        EXPECT_EQ(board.firstLine(kStartTimeout).rfind("usage: quillon-board ", 0), 0u) << spelling;
        EXPECT_EQ(board.exitCode(kStartTimeout), 0) << spelling;
        EXPECT_FALSE(std::filesystem::exists(path("unused"))) << "no board was started";
    }
}

}  // namespace quillon_board_test

// The quillon-board program as a user or a script runs it: options, signals, standard input
// and the files it writes.
#include "board/tests/BoardProcess.h"
#include "board/tests/BoardTestSupport.h"
#include "board/tests/HostPort.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr auto kStartTimeout = 2s;
constexpr auto kUploadTimeout = 5s;
constexpr auto kReplyTimeout = 500ms;

class QuillonBoardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        directory = fs::temp_directory_path() /
                    ("quillon-board-" + std::to_string(getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(directory);
    }
    void TearDown() override { fs::remove_all(directory); }

    std::string path(const char *name) const { return (directory / name).string(); }

    // The dump file's text once a fresh one has been written after SIGUSR1.
    std::string dumpNow(BoardProcess &board)
    {
        fs::remove(path("dump.json"));
        board.signal(SIGUSR1);
        eventually([&] { return fs::exists(path("dump.json")); }, kReplyTimeout);
        std::ifstream file(path("dump.json"));
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    fs::path directory;
};

// The value of `key` in the dump: "mode" gives the mode, "ram" the hex digits of all RAM.
std::string field(const std::string &json, const std::string &key)
{
    const std::string opening = "\"" + key + "\":\"";
    const auto start = json.find(opening);
    if (start == std::string::npos)
        return {};
    const auto from = start + opening.size();
    return json.substr(from, json.find('"', from) - from);
}

std::string hexAt(const std::string &digits, std::size_t index)
{
    return digits.substr(2 * index, 2);
}

TEST_F(QuillonBoardTest, DumpLinkStateAndResetWorkTogether)
{
    {
        std::ofstream state(path("state"));
        state << "config 0D\neeprom " << std::string(1024, 'F') << "\n";
    }
    BoardProcess board({"--link", path("com1"), "--dump", path("dump.json"), "--state", path("state"), "--trace",
                        path("trace")});
    const std::string device = board.firstLine(kStartTimeout);
    ASSERT_EQ(fs::read_symlink(path("com1")).string(), device);

    {
        HostPort host(path("com1"), B1200);
        auto bytes = readProgram(PROBE_BIN);
        bytes.insert(bytes.begin(), 0xFF);
        host.send(bytes);
        ASSERT_EQ(host.receive(258, kUploadTimeout).size(), 258u);
    }
    const std::string dump = dumpNow(board);
    EXPECT_EQ(field(dump, "config"), "0D");
    EXPECT_EQ(field(dump, "mode"), "expanded");
    EXPECT_EQ(hexAt(field(dump, "ram"), 0x80), "77");
    EXPECT_EQ(field(dump, "eeprom"), std::string(1024, 'F'));
    const std::string extram = field(dump, "extram");
    ASSERT_EQ(extram.size(), 2 * 32768u);
    EXPECT_EQ(hexAt(extram, 0), "22");
    EXPECT_EQ(hexAt(extram, 0x7FFF), "99");

    // The reset the user makes with STOP held keeps the board powered: RAM keeps the download.
    board.input("reset\n");
    EXPECT_TRUE(eventually([&] { return field(dumpNow(board), "mode") == "bootstrap"; }, kUploadTimeout));
    EXPECT_EQ(field(dumpNow(board), "extram"), extram);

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
    {
        std::ofstream state(path("state"));
        state << "config 05\neeprom " << std::string(1024, 'F') << "\n";
    }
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
        EXPECT_EQ(field(dumpNow(board), "config"), c.config);
    }
}

TEST_F(QuillonBoardTest, SighupResetsTheBootstrapLoader)
{
    BoardProcess board({});
    HostPort host(board.firstLine(kStartTimeout), B1200);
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

TEST_F(QuillonBoardTest, FaultOptionsReachTheLine)
{
    struct Case {
        const char *fault;
        std::vector<std::uint8_t> firstReplies;
    };
    const Case cases[] = {
        {"silent", {}},
        {"corrupt-tx=2", {0x8E, 0xFF, 0xFF}},  // the echo of 0x00 with every bit flipped
        {"noise=2", {0x00, 0xF0, 0x8E, 0x00, 0xFF}},
        {"drop-rx=2", {0x00, 0xFF}},     // the 0x8E is lost on its way in
    };
    for (const Case &c : cases) {
        BoardProcess board({"--fault", c.fault});
        HostPort host(board.firstLine(kStartTimeout), B1200);
        host.send({0xFF, 0x8E, 0x00, 0xFF});
        EXPECT_EQ(host.receive(c.firstReplies.size() + 1, kReplyTimeout), c.firstReplies) << c.fault;
        board.signal(SIGINT);
        EXPECT_EQ(board.exitCode(kStartTimeout), 0) << c.fault;
    }
}

TEST_F(QuillonBoardTest, LinkNeverReplacesAFileThatIsNotALink)
{
    std::ofstream(path("precious")) << "keep me";
    BoardProcess board({"--link", path("precious")});
    EXPECT_NE(board.firstLine(kStartTimeout).find("not a symbolic link"), std::string::npos);
    EXPECT_EQ(board.exitCode(kStartTimeout), 1);
    std::ifstream file(path("precious"));
    std::string text;
    std::getline(file, text);
    EXPECT_EQ(text, "keep me");
}

TEST_F(QuillonBoardTest, PowerAndAdcLinesAreObeyedAndOthersReported)
{
    BoardProcess board({"--dump", path("dump.json"), "--config", "0C", "--adc", "2=0x80"});
    board.firstLine(kStartTimeout);
    EXPECT_EQ(field(dumpNow(board), "mode"), "bootstrap");
    board.input("power\n");
    EXPECT_TRUE(eventually([&] { return field(dumpNow(board), "mode") == "expanded"; }, kReplyTimeout));
    EXPECT_EQ(field(dumpNow(board), "porta").size(), 2u);
    board.input("adc 3 200\nadc 8 1\nfrobnicate\n");
    EXPECT_NE(board.firstLine(kReplyTimeout).find("bad A/D channel: '8'"), std::string::npos);
    EXPECT_NE(board.firstLine(kReplyTimeout).find("unknown command 'frobnicate'"), std::string::npos);
    board.input("reset\n");
    EXPECT_TRUE(eventually([&] { return field(dumpNow(board), "mode") == "bootstrap"; }, kReplyTimeout));
}

TEST_F(QuillonBoardTest, BadArgumentsAreRefusedWithAReason)
{
    for (const std::vector<std::string> &arguments :
         {std::vector<std::string>{"--fault", "melt"}, {"--config", "1FF"}, {"--dump"}, {"--frobnicate"},
          {"--adc", "3"}, {"--adc", "1=256"}, {"--auto-reset", "--auto-run"}}) {
        BoardProcess board(arguments);
        EXPECT_NE(board.firstLine(kStartTimeout).find("quillon-board: "), std::string::npos) << arguments[0];
        EXPECT_EQ(board.exitCode(kStartTimeout), 2) << arguments[0];
    }
}

} // namespace

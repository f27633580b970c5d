// The byte transcript of a transfer: every byte each way, in order, with the time since the
// transcript began and the step it belongs to, in the one format quillon-board's trace uses.
#include "download/DownloadProgram.h"
#include "download/tests/Conversations.h"
#include "download/tests/PhaseFixture.h"
#include "link/ByteTranscript.h"
#include "tests/support/ScratchFolder.h"

#include <fstream>
#include <memory>
#include <regex>

namespace {

TEST_F(PhaseTest, TranscriptHasEveryByteWithItsStep)
{
    const auto mem = std::make_unique<T64k>();
    LoadPattern(*mem, 0x8000, 0x8001);
    TConversation talk;
    ConfigRead(talk, 0x0C);
    WriteBlock(talk, 0x8000, 0x8001);
    ReadBackBlock(talk, 0x8000, 0x8001);
    ConfigRead(talk, 0x0C);
    peer.Play(talk);

    const ScratchFolder folder;
    {
        ByteTranscript transcript(folder.file("log"));
        DownloadProgram(view, *mem, TDownloadOptions{false, true, &transcript});
    }
    peer.Finish();

    const std::regex line(R"((\d+) (host>board|board>host) ([0-9A-F]{2}) (\S+))");
    std::ifstream log(folder.file("log"));
    std::vector<std::string> seen;
    long long previous = -1;
    for (std::string text; std::getline(log, text);) {
        std::smatch field;
        ASSERT_TRUE(std::regex_match(text, field, line)) << text;
        EXPECT_GE(std::stoll(field[1]), previous);
        previous = std::stoll(field[1]);
        seen.push_back(field[2].str().substr(0, 4) + " " + field[3].str() + " " + field[4].str());
    }
    const std::vector<std::string> expected{
        "host 3C config-read", "host 10 config-read", "host 3F config-read", "boar 0C config-read",
        "host 3E block-1",     "host 80 block-1",     "host 00 block-1",     "host 00 block-1",
        "host 02 block-1",     "host 81 block-1",     "host 88 block-1",     "host 3C verify",
        "host 80 verify",      "host 00 verify",      "host 3C verify",      "host 80 verify",
        "host 01 verify",      "boar 81 verify",      "boar 88 verify",      "host 3C final-config",
        "host 10 final-config", "host 3F final-config", "boar 0C final-config"};
    EXPECT_EQ(seen, expected);
}

TEST(ByteTranscriptLine, TimeDirectionByteAndStep)
{
    EXPECT_EQ(transcriptLine(std::chrono::microseconds(2143512), ByteTranscript::HostToBoard, 0x3C, "config-read"),
              "2143512 host>board 3C config-read");
    EXPECT_EQ(transcriptLine(std::chrono::microseconds(0), ByteTranscript::BoardToHost, 0x0A), "0 board>host 0A");
}

}  // namespace

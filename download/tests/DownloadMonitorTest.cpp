// The bootstrap upload against a scripted chip: the bytes sent, the echo checks, the messages.
#include "download/DownloadMonitor.h"
#include "download/EDownload.h"
#include "download/tests/Conversations.h"
#include "download/tests/PhaseFixture.h"

#include <algorithm>
#include <thread>

namespace {

const std::string kNoCommunication = "No communication recieved from Quillon\rWrong port or board mode?";

struct Case {
    const char *name;
    TConversation board;
    std::size_t hostBytes;  // how far the host gets before it stops
    std::string failure;    // empty: the upload succeeds
};

// Test names stay readable in listings instead of showing the case as raw bytes.
void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

class DownloadMonitorCases : public PhaseTest, public testing::WithParamInterface<Case> {};

TEST_P(DownloadMonitorCases, SendsTheMonitorAndJudgesTheEchoes)
{
    const Case &c = GetParam();
    peer.Play(c.board);
    std::string failure;
    try {
        DownloadMonitor(view);
    } catch (const EDownload &e) {
        failure = e.what();
    }
    EXPECT_EQ(failure, c.failure);
    EXPECT_EQ(peer.Finish(), c.board.HostBytesUpTo(c.hostBytes));
    EXPECT_EQ(view.Shown, std::vector<std::string>{"area 1"});
    EXPECT_EQ(view.Monitor.Max, 255);
    if (c.failure.empty()) {
        EXPECT_EQ(view.Monitor.Positions.back(), 255);
    }
    ExpectPortReleased();
}

// Host bytes: the start byte, then monitor bytes 0 up to the sent count of the last pass.
// Reads begin at sent count 5, so with no noise the echo of byte k is judged at sent count k+5.
INSTANTIATE_TEST_SUITE_P(
    Boards, DownloadMonitorCases,
    testing::Values(
        Case{"EchoingBoard", BootstrapBoard(), 257, ""},
        Case{"SixBytesOfNoiseAreSkipped", BootstrapBoard({0x00, 0xFF, 0x8D, 0x8F, 0x0E, 0x55}), 257, ""},
        Case{"SevenBytesOfNoiseFail", BootstrapBoard({0x00, 0xFF, 0x8D, 0x8F, 0x0E, 0x55, 0x00}), 1 + 12, kNoCommunication},
        Case{"SilentBoard", SilentBootstrapBoard(), 1 + 12, kNoCommunication},
        Case{"WrongEchoFoundAtSentCount40", BootstrapBoard({}, 35), 1 + 41, "Error loading byte #0x28"},
        Case{"WrongEchoFoundAtSentCount254", BootstrapBoard({}, 249), 1 + 255, "Error loading byte #0xFE"},
        Case{"WrongEchoFoundAtSentCount255IsIgnored", BootstrapBoard({}, 250), 257, ""},
        Case{"WrongLastCheckedEchoIsIgnored", BootstrapBoard({}, 254), 257, ""}),
    [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

TEST_F(PhaseTest, MonitorGaugeMovesEveryEightEchoesAndEndsFull)
{
    peer.Play(BootstrapBoard());
    DownloadMonitor(view);
    std::vector<int> expected{0};
    for (int position = 7; position < 255; position += 8)
        expected.push_back(position);
    expected.push_back(255);
    EXPECT_EQ(view.Monitor.Positions, expected);
}

// A wrong echo late in the upload ends it right after the last monitor byte was written; the
// transfer then opens the port at 9600 baud at once. The port must not let go before that byte
// has left the line at 1200 baud: on a USB adapter a byte still in its buffer would go out at
// the new speed, garbled. A race: many uploads at once, each must see every byte at 1200 baud.
TEST(DownloadMonitorClose, LastMonitorByteLeavesAt1200BaudBeforeTheTransferOpens)
{
    constexpr int kUploads = 12;
    std::vector<std::vector<unsigned>> speeds(kUploads);
    std::vector<std::thread> uploads;
    for (int i = 0; i < kUploads; ++i) {
        uploads.emplace_back([&speeds, i] {
            TScriptedPeer peer;
            TRecordingView view{peer.DevicePath()};
            peer.Play(BootstrapBoard({}, 250));
            DownloadMonitor(view);
            TCommCode transfer;
            transfer.Open(peer.DevicePath(), 9600, 8, 0, 0);
            peer.Finish();
            speeds[i] = peer.HostByteSpeeds();
        });
    }
    for (std::thread &upload : uploads)
        upload.join();
    for (int i = 0; i < kUploads; ++i) {
        ASSERT_EQ(speeds[i].size(), 257u) << "upload " << i;
        EXPECT_EQ(std::count(speeds[i].begin(), speeds[i].end(), 1200u), 257) << "upload " << i << ": the last byte at "
                                                                                << speeds[i].back() << " baud";
    }
}

}  // namespace

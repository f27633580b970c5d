// Reading and erasing the board against a scripted chip and monitor: the bytes the host sends
// (no CONFIG frame: both leave CONFIG alone), what it keeps or judges of the answers, the
// messages; and the wait for a board that comes up late.
#include "download/DownloadMonitor.h"
#include "download/EInterrupted.h"
#include "download/EraseEeprom.h"
#include "download/ReadBoard.h"
#include "download/tests/Conversations.h"
#include "download/tests/PhaseFixture.h"

#include <chrono>
#include <map>
#include <memory>

namespace read_erase_test {

using namespace std::chrono_literals;

const std::string kRead = "Memory read. Reset (Turn ON, then OFF) the Quillon.";
const std::string kErased = "EEPROM erased. Reset (Turn ON, then OFF) the Quillon.";
const std::string kNoCommunication = "No communication recieved from Quillon\rWrong port or board mode?";

using TAnswers = std::map<int, std::optional<std::uint8_t>>;

// The message and the cause line of a bootstrap upload that is to fail.
struct UploadFailure {
    std::string message, cause;
};

UploadFailure failedUpload(TRecordingView &view, const TDownloadOptions &options)
{
    try {
        DownloadMonitor(view, options);
    } catch (const EDownload &e) {
        return {e.what(), e.Cause() ? e.Cause()->Text() : ""};
    }
    return {};
}

struct Range {
    int first, last;
};

struct ReadCase {
    const char *name;
    std::vector<Range> ranges;
    TAnswers answers;  // where the board answers other than PatternByte, or (nullopt) not at all
    std::vector<std::string> shown;
    std::string cause;
};

void PrintTo(const ReadCase &c, std::ostream *os) { *os << c.name; }

class ReadBoardCases : public PhaseTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(ReadBoardCases, KeepsEveryAnswer)
{
    const ReadCase &c = GetParam();
    TConversation talk = BootstrapBoard();
    auto mem = std::make_unique<T64k>();
    for (const Range &range : c.ranges) {
        ReadBackBlock(talk, range.first, range.last, c.answers);
        for (int a = range.first; a <= range.last; ++a)
            mem->SetByte(std::uint16_t(a), 0);
    }
    peer.Play(talk);

    const TDownloadOutcome outcome = ReadBoard(view, *mem, TDownloadOptions{});
    EXPECT_EQ(outcome, c.cause.empty() ? TDownloadOutcome::Downloaded : TDownloadOutcome::Failed);
    EXPECT_EQ(view.Shown, c.shown);
    EXPECT_EQ(view.Cause ? view.Cause->Text() : "", c.cause);
    const TBytes sent = peer.Finish();
    if (c.cause.empty()) {
        EXPECT_EQ(sent, talk.HostBytes());
        for (const Range &range : c.ranges)
            for (int a = range.first; a <= range.last; ++a)
                EXPECT_EQ(mem->GetByte(std::uint16_t(a)), PatternByte(a)) << a;
    }
    EXPECT_EQ(view.Program.Max, mem->UsedCount());
    ExpectPortReleased();
}

INSTANTIATE_TEST_SUITE_P(
    Reads, ReadBoardCases,
    testing::Values(
        // 0x0000 is read too (the monitor's own first byte), and more frames than go unanswered.
        ReadCase{"TwoRunsFromAddressZero",
                 {{0x0000, 0x0002}, {0xB600, 0xB63F}},
                 {},
                 {"confirm", "area 1", "area 2", "area 0", kRead, "area 0"},
                 ""},
        ReadCase{"AnswersStop",
                 {{0xB600, 0xB603}},
                 {{0xB602, std::nullopt}, {0xB603, std::nullopt}},
                 {"confirm", "area 1", "area 2", "Error at Address 0xB602", "area 0"},
                 "read at 0xB602: nothing within 200 ms"}),
    [](const testing::TestParamInfo<ReadCase> &info) { return std::string(info.param.name); });

struct EraseCase {
    const char *name;
    TAnswers answers;  // the read-back's answers where they are not 0xFF
    std::vector<std::string> shown;
    std::string cause;
};

void PrintTo(const EraseCase &c, std::ostream *os) { *os << c.name; }

class EraseEepromCases : public PhaseTest, public testing::WithParamInterface<EraseCase> {};

TEST_P(EraseEepromCases, BurnsFFAndReadsItBack)
{
    const EraseCase &c = GetParam();
    constexpr int kFirst = 0xB600, kLast = 0xB603;
    TConversation talk = BootstrapBoard();
    EraseBlock(talk, kFirst, kLast);
    TAnswers answers;
    for (int a = kFirst; a <= kLast; ++a)
        answers[a] = 0xFF;
    for (const auto &[address, answer] : c.answers)
        answers[address] = answer;
    ReadBackBlock(talk, kFirst, kLast, answers);
    peer.Play(talk);
    auto cells = std::make_unique<T64k>();
    for (int a = kFirst; a <= kLast; ++a)
        cells->SetByte(std::uint16_t(a), 0);

    EraseEeprom(view, *cells, TDownloadOptions{});
    EXPECT_EQ(view.Shown, c.shown);
    EXPECT_EQ(view.Cause ? view.Cause->Text() : "", c.cause);
    EXPECT_EQ(peer.Finish(), talk.HostBytes());
    ExpectPortReleased();
}

INSTANTIATE_TEST_SUITE_P(
    Erases, EraseEepromCases,
    testing::Values(EraseCase{"EveryCellTakesIt", {}, {"confirm", "area 1", "area 2", "area 0", kErased, "area 0"}, ""},
                    EraseCase{"ACellKeepsItsByte",
                              {{0xB601, 0x3C}},
                              {"confirm", "area 1", "area 2", "Verify failed at 0xB601: sent FF, read 3C\rNo other byte differs.",
                               "area 0"},
                              "read-back at 0xB601: sent FF, the board answered 3C"}),
    [](const testing::TestParamInfo<EraseCase> &info) { return std::string(info.param.name); });

// A board that comes up only after the start has gone unanswered twice: the host offers it
// again, two bytes at a time, counting down, and then uploads the rest of the monitor.
TEST_F(PhaseTest, WaitOffersTheStartUntilTheBoardAnswers)
{
    const TConversation talk = BootstrapBoardAfterOffers(2);
    peer.Play(talk);
    TDownloadOptions options;
    options.Wait = 30s;
    DownloadMonitor(view, options);
    EXPECT_EQ(peer.Finish(), talk.HostBytes());
    ASSERT_EQ(view.WaitsLeft.size(), 3u) << "two counts, then the end of the wait";
    EXPECT_GT(view.WaitsLeft[0], view.WaitsLeft[1] - 1);
    EXPECT_LE(view.WaitsLeft[0], 30);
    EXPECT_EQ(view.WaitsLeft[2], 0);
    EXPECT_EQ(view.Monitor.Positions.back(), 255);
    ExpectPortReleased();
}

// Nobody there: the offers go on until the time given is up, and then the usual message.
TEST_F(PhaseTest, WaitEndsWithNoCommunicationOnceItsTimeIsUp)
{
    peer.Play(UnansweredOffers(100));
    TDownloadOptions options;
    options.Wait = 1s;
    const auto started = std::chrono::steady_clock::now();
    const auto [failure, cause] = failedUpload(view, options);
    EXPECT_GE(std::chrono::steady_clock::now() - started, 1s);
    EXPECT_EQ(failure, kNoCommunication);
    EXPECT_EQ(cause, "bootstrap upload at monitor byte #0x00, echo of #0x00 awaited for 1 s: sent 8E, nothing within 200 ms");
    peer.Finish();
    ExpectPortReleased();
}

// Once the board has answered, a wrong or missing echo was awaited only for the read's time-out:
// the cause says so, whatever time the start was offered before.
TEST_F(PhaseTest, WaitThenAWrongEchoNamesOnlyTheEchosOwnWait)
{
    const TConversation talk = BootstrapBoardAfterOffers(6, 35);  // 1.2 s of offers
    peer.Play(talk);
    TDownloadOptions options;
    options.Wait = 30s;
    const auto [failure, cause] = failedUpload(view, options);
    // The offer read the first echo already, so the host reads each echo a byte sooner.
    EXPECT_EQ(failure, "Error loading byte #0x27");
    EXPECT_TRUE(cause.starts_with("bootstrap upload at monitor byte #0x27, echo of #0x23 awaited: sent ")) << cause;
    peer.Finish();
    ExpectPortReleased();
}

// A read stopped half-way ends as a download does: Interrupted, no message, how far it got.
TEST_F(PhaseTest, ReadStoppedEndsInterruptedWithWhereItStood)
{
    TStopRequest stop;
    TConversation talk = BootstrapBoard();
    TAnswers silent;
    for (int a = 0xB640; a <= 0xB64F; ++a)
        silent[a] = std::nullopt;
    ReadBackBlock(talk, 0xB600, 0xB64F, silent);
    talk.RequestStop(stop);
    peer.Play(talk);
    auto mem = std::make_unique<T64k>();
    for (int a = 0xB600; a <= 0xB7FF; ++a)
        mem->SetByte(std::uint16_t(a), 0);
    TDownloadOptions options;
    options.Stop = &stop;

    EXPECT_EQ(ReadBoard(view, *mem, options), TDownloadOutcome::Interrupted);
    EXPECT_EQ(view.Shown, (std::vector<std::string>{"confirm", "area 1", "area 2", "area 0"}));
    ASSERT_TRUE(view.Cause);
    EXPECT_EQ(view.Cause->Text(), "read: 64 of 512 bytes read");
    peer.Finish();
    ExpectPortReleased();
}

}  // namespace read_erase_test

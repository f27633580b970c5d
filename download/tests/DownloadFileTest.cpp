// The download command: what the user sees, in order, for each way a download can go, and
// that the port is left alone until the file has given the image something to send.
#include "download/DownloadFile.h"
#include "download/tests/Conversations.h"
#include "download/tests/PhaseFixture.h"

#include "settings/SettingsPath.h"
#include "tests/support/ScratchFolder.h"

#include <memory>

namespace {

const std::string kSetupText =
    "Set up the Quillon by:\r\r1.  Turn OFF the power switch on the Quillon,\r\r"
    "2.  Press STOP button and keep holding the button,\r\r"
    "3.  Turn ON the Quillon power switch while holding the button,\r\r"
    "4.  The two LEDS (red and green) should turn ON then OFF,\r\r"
    "5.   Release the STOP button.\r\r\rIs the Quillon ready for Download?";
const std::string kDownloaded = "File downloaded. Reset (Turn ON, then OFF) the Quillon.";

class DownloadFileTest : public PhaseTest {
protected:
    DownloadFileTest() { mem->SetByte(0x4000, 0xAA); }  // what an earlier download left

    std::unique_ptr<T64k> mem = std::make_unique<T64k>();
    ScratchFolder files;
};

TEST_F(DownloadFileTest, CancelledFileDialogShowsNothingAndKeepsTheImage)
{
    view.File = std::nullopt;
    EXPECT_EQ(DownloadFile(view, *mem, false), TDownloadOutcome::Cancelled);
    EXPECT_EQ(view.Shown, std::vector<std::string>{"area 0"});
    EXPECT_TRUE(mem->Used[0x4000]);
    EXPECT_TRUE(peer.Finish().empty());
}

struct EarlyFailure {
    const char *name;
    bool ready;
    const char *fileName;  // nullptr: a file that does not exist
    std::string contents;
    std::string message;
};

// Test names stay readable in listings instead of showing the case as raw bytes.
void PrintTo(const EarlyFailure &c, std::ostream *os) { *os << c.name; }

class DownloadFileEarlyFailure : public DownloadFileTest, public testing::WithParamInterface<EarlyFailure> {};

TEST_P(DownloadFileEarlyFailure, IsShownBeforeThePortIsTouched)
{
    const EarlyFailure &c = GetParam();
    const std::string missing = files.file("no-such-file.S19");
    view.File = c.fileName ? files.write(c.fileName, c.contents) : missing;
    view.Ready = c.ready;
    const std::string message = c.fileName ? c.message : c.message + missing;

    EXPECT_EQ(DownloadFile(view, *mem, false), TDownloadOutcome::Failed);
    EXPECT_EQ(view.Shown, (std::vector<std::string>{"confirm", message, "area 0"}));
    EXPECT_EQ(view.SetupText, kSetupText);
    EXPECT_TRUE(peer.Finish().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, DownloadFileEarlyFailure,
    testing::Values(EarlyFailure{"AnsweredNo", false, "good.S19", PatternS1Records(0x8000, 0x8003),
                                 "Prepare the Quillon and try again"},
                    EarlyFailure{"MissingFile", true, nullptr, "", "Cannot Open File: "},
                    EarlyFailure{"NoDataRecords", true, "empty.S19", "S0030000FC\nS9030000FC\n", "File has no S1 lines!"}),
    [](const testing::TestParamInfo<EarlyFailure> &info) { return std::string(info.param.name); });

TEST_F(DownloadFileTest, AnsweringNoLeavesTheImageAsItWas)
{
    view.File = files.write("good.S19", PatternS1Records(0x8000, 0x8003));
    view.Ready = false;
    DownloadFile(view, *mem, false);
    EXPECT_TRUE(mem->Used[0x4000]);
    EXPECT_FALSE(mem->Used[0x8000]);
}

struct WholeRun {
    const char *name;
    bool burn;
    int first;  // the file loads PatternByte at first..first + 3
    std::uint8_t finalConfig;
    std::vector<std::string> shown;
    TDownloadOutcome outcome;
};

// Test names stay readable in listings instead of showing the case as raw bytes.
void PrintTo(const WholeRun &c, std::ostream *os) { *os << c.name; }

class DownloadFileWholeRun : public DownloadFileTest, public testing::WithParamInterface<WholeRun> {};

// Both phases against one scripted board; a failure shows while the progress areas are still
// uncovered, success only after the window is back at its control area.
TEST_P(DownloadFileWholeRun, ShowsTheOutcomeAtTheRightMoment)
{
    const WholeRun &c = GetParam();
    view.File = files.write("prog.S19", "S0030000FC\n" + PatternS1Records(c.first, c.first + 3) + "S9030000FC\n");
    TConversation talk = BootstrapBoard();
    ConfigRead(talk, 0x0C);
    c.burn ? BurnBlock(talk, c.first, c.first + 3) : WriteBlock(talk, c.first, c.first + 3);
    ConfigRead(talk, c.finalConfig);
    peer.Play(talk);

    EXPECT_EQ(DownloadFile(view, *mem, c.burn), c.outcome);
    EXPECT_EQ(view.Shown, c.shown);
    EXPECT_EQ(peer.Finish(), talk.HostBytes());
    EXPECT_FALSE(mem->Used[0x4000]) << "the image was not cleared before loading";
    ExpectPortReleased();
}

INSTANTIATE_TEST_SUITE_P(
    Runs, DownloadFileWholeRun,
    testing::Values(WholeRun{"Burned", true, 0xB600, 0x0C,
                             {"confirm", "area 1", "area 2", "area 0", kDownloaded, "area 0"},
                             TDownloadOutcome::Downloaded},
                    WholeRun{"FinalCheckFails", false, 0x8000, 0x0D,
                             {"confirm", "area 1", "area 2", "Error at Address 0x8004", "area 0"},
                             TDownloadOutcome::Failed}),
    [](const testing::TestParamInfo<WholeRun> &info) { return std::string(info.param.name); });

// An image with bytes where they do not belong is questioned once it is loaded, before the
// port is touched; refused, nothing goes out and nothing more is shown.
TEST_F(DownloadFileTest, ImageWithLandingProblemsIsSentOnlyWhenTheViewAgrees)
{
    view.File = files.write("monitor.S19", PatternS1Records(0x0010, 0x001F));
    EXPECT_EQ(DownloadFile(view, *mem, false), TDownloadOutcome::NotSent);
    EXPECT_EQ(view.Shown, (std::vector<std::string>{"confirm", "problems", "area 0"}));
    ASSERT_EQ(view.Problems.size(), 1u);
    EXPECT_EQ(view.Problems[0].rfind("0x0010-0x001F (16 bytes): overwrite the running monitor", 0), 0u) << view.Problems[0];
    EXPECT_TRUE(mem->Used[0x0010]) << "the file is loaded all the same";
    EXPECT_TRUE(peer.Finish().empty());
}

TEST_F(DownloadFileTest, ImageWithLandingProblemsGoesOutWhenTheViewSaysSo)
{
    view.File = files.write("ram.S19", PatternS1Records(0x8000, 0x8003));
    view.SendAnyway = true;
    TConversation talk = BootstrapBoard();
    ConfigRead(talk, 0x0C);
    BurnBlock(talk, 0x8000, 0x8003);
    ConfigRead(talk, 0x0C);
    peer.Play(talk);

    EXPECT_EQ(DownloadFile(view, *mem, true), TDownloadOutcome::Downloaded);
    EXPECT_EQ(view.Shown, (std::vector<std::string>{"confirm", "problems", "area 1", "area 2", "area 0", kDownloaded,
                                                    "area 0"}));
    ASSERT_EQ(view.Problems.size(), 1u);
    EXPECT_TRUE(view.Problems[0].starts_with("0x8000-0x8003 (4 bytes): outside the EEPROM")) << view.Problems[0];
    EXPECT_EQ(peer.Finish(), talk.HostBytes());
}

// A damaged data record is a problem of the file as a landing problem is, named before it; the
// file's good records are loaded all the same.
TEST_F(DownloadFileTest, DamagedRecordsAreAskedAboutBeforeLandingProblems)
{
    view.File = files.write("damaged.S19", "S0030000FC\n" + PatternS1Records(0x0010, 0x0013) + "S1058002CCDD00\n");
    EXPECT_EQ(DownloadFile(view, *mem, false), TDownloadOutcome::NotSent);
    EXPECT_EQ(view.Shown, (std::vector<std::string>{"confirm", "problems", "area 0"}));
    ASSERT_EQ(view.Problems.size(), 2u);
    EXPECT_EQ(view.Problems[0], "line 3: Line ignored. Invalid checksum.");
    EXPECT_TRUE(view.Problems[1].starts_with("0x0010-0x0013 (4 bytes): overwrite the running monitor")) << view.Problems[1];
    EXPECT_TRUE(peer.Finish().empty());
}

struct CheckFirstRow {
    const char *name;
    std::string contents;  // empty: the file does not exist
    std::vector<std::string> shown;
};

void PrintTo(const CheckFirstRow &row, std::ostream *os) { *os << row.name; }

class DownloadFileCheckFirst : public DownloadFileTest, public testing::WithParamInterface<CheckFirstRow> {};

// Checking the file first (the command line), a file that cannot go ends the command before the
// set-up question is asked; one that can goes on to the question.
TEST_P(DownloadFileCheckFirst, AsksTheSetUpQuestionOnlyForAFileThatCanGo)
{
    const CheckFirstRow &row = GetParam();
    view.File = row.contents.empty() ? files.file("no-such.S19") : files.write("f.S19", row.contents);
    view.Ready = false;
    TDownloadOptions options;
    options.CheckFileFirst = true;
    DownloadFile(view, *mem, options);
    auto shown = view.Shown;
    if (row.contents.empty())
        shown[0] = shown[0].substr(0, shown[0].find(':'));
    EXPECT_EQ(shown, row.shown);
    EXPECT_TRUE(peer.Finish().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, DownloadFileCheckFirst,
    testing::Values(CheckFirstRow{"Missing", "", {"Cannot Open File", "area 0"}},
                    CheckFirstRow{"NoDataRecords", "S0030000FC\n", {"File has no S1 lines!", "area 0"}},
                    CheckFirstRow{"Damaged", PatternS1Records(0x8000, 0x8003) + "S105800400FF00\n", {"problems", "area 0"}},
                    CheckFirstRow{"Landing", PatternS1Records(0x0010, 0x0013), {"problems", "area 0"}},
                    CheckFirstRow{"Good", PatternS1Records(0x8000, 0x8003),
                                  {"confirm", "Prepare the Quillon and try again", "area 0"}}),
    [](const testing::TestParamInfo<CheckFirstRow> &info) { return std::string(info.param.name); });

// The reason the system gives for a file it cannot open comes to the view before the message.
TEST_F(DownloadFileTest, UnreadableFileComesWithTheSystemsReason)
{
    struct ReasonView : TRecordingView {
        using TRecordingView::TRecordingView;
        void FileFailedBecause(const std::string &reason) override { Shown.push_back("because " + reason); }
    } reasonView(view.Port);
    reasonView.File = files.file("no-such.S19");
    EXPECT_EQ(DownloadFile(reasonView, *mem, false), TDownloadOutcome::Failed);
    EXPECT_EQ(reasonView.Shown, (std::vector<std::string>{"confirm", "because No such file or directory",
                                                          "Cannot Open File: " + files.file("no-such.S19"), "area 0"}));
}

// A view that answers the question about a CONFIG value that turns on security or the watchdog,
// and, for --config keep, takes the board's CONFIG as the wanted value once it is read.
struct ConfigView : TRecordingView {
    using TRecordingView::TRecordingView;
    bool ProgramConfigDespite(std::uint8_t config, const std::vector<std::string> &hazards) override
    {
        Shown.push_back("config " + std::to_string(config) + ": " + std::to_string(hazards.size()) + " hazards");
        return ProgramAnyway;
    }
    void BoardConfigRead(std::optional<std::uint8_t> value) override { Read = value; }
    std::uint8_t ConfigReg() override { return Keeps && Read ? *Read : WantedConfig; }

    bool ProgramAnyway = false;
    bool Keeps = false;
    std::optional<std::uint8_t> Read;
};

// Asked first, before the set-up question and before the file is read: a refusal sends nothing.
TEST_F(DownloadFileTest, ConfigThatTurnsOnSecurityIsAskedAboutFirst)
{
    ConfigView config(view.Port);
    config.File = files.file("no-such.S19");
    config.WantedConfig = 0x13;
    EXPECT_EQ(DownloadFile(config, *mem, false), TDownloadOutcome::NotSent);
    EXPECT_EQ(config.Shown, (std::vector<std::string>{"config 19: 2 hazards", "area 0"}));
    EXPECT_TRUE(mem->Used[0x4000]) << "the file was read";
    EXPECT_TRUE(peer.Finish().empty());
}

TEST_F(DownloadFileTest, ConfigThatTurnsOnSecurityGoesWhenTheViewSaysSo)
{
    ConfigView config(view.Port);
    config.File = files.file("no-such.S19");
    config.WantedConfig = 0x05;
    config.ProgramAnyway = true;
    EXPECT_EQ(DownloadFile(config, *mem, false), TDownloadOutcome::Failed);
    ASSERT_EQ(config.Shown.size(), 4u);
    EXPECT_EQ(config.Shown[0], "config 5: 1 hazards");
    EXPECT_EQ(config.Shown[1], "confirm");
}

// Kept, CONFIG is read and never programmed, and the final check holds the board to what it read.
TEST_F(DownloadFileTest, KeptConfigIsReadNeverProgrammedAndCheckedAtTheEnd)
{
    ConfigView config(view.Port);
    config.Keeps = true;
    config.WantedConfig = 0x13;  // not asked about: nothing is programmed
    config.File = files.write("prog.S19", PatternS1Records(0x8000, 0x8003));
    TConversation talk = BootstrapBoard();
    ConfigRead(talk, 0x0D);
    WriteBlock(talk, 0x8000, 0x8003);
    ConfigRead(talk, 0x0D);
    peer.Play(talk);
    TDownloadOptions options;
    options.KeepConfig = true;
    EXPECT_EQ(DownloadFile(config, *mem, options), TDownloadOutcome::Downloaded);
    EXPECT_EQ(config.Shown.front(), "confirm");
    EXPECT_EQ(peer.Finish(), talk.HostBytes());
}

// The cause reaches the view before the message does.
TEST_F(DownloadFileTest, FailureCauseComesWithTheMessage)
{
    view.File = files.write("prog.S19", PatternS1Records(0x8000, 0x8003));
    TConversation talk = BootstrapBoard();
    ConfigRead(talk, 0x0C);
    WriteBlock(talk, 0x8000, 0x8003);
    ConfigRead(talk, 0x0D);
    peer.Play(talk);

    EXPECT_EQ(DownloadFile(view, *mem, false), TDownloadOutcome::Failed);
    ASSERT_TRUE(view.Cause);
    EXPECT_EQ(view.Cause->Text(), "final CONFIG check after 4 bytes: wanted 0C, the board answered 0D");
    peer.Finish();
}

// Both phases open COM1 through the map the command took for the first: what COM1 stands for
// may change meanwhile (here in the settings file; as well by an adapter plugged in), but the
// transfer must reach the board the bootstrap went to.
TEST_F(DownloadFileTest, BothPhasesOpenTheDeviceTheCommandFoundForItsPort)
{
    const PseudoTerminalPair elsewhere;
    const auto comOneIs = [&](const std::string &device) { return files.write("Tarn_XP.ini", "[Ports]\nCOM1=" + device + "\n"); };
    setSettingsFilePath(comOneIs(peer.DevicePath()));
    view.Port = std::uint16_t{1};
    view.File = files.write("prog.S19", PatternS1Records(0x8000, 0x8003));
    TConversation talk = BootstrapBoard();
    talk.Then([&] { comOneIs(elsewhere.path()); }, 100);
    ConfigRead(talk, 0x0C);
    WriteBlock(talk, 0x8000, 0x8003);
    ConfigRead(talk, 0x0C);
    peer.Play(talk);

    EXPECT_EQ(DownloadFile(view, *mem, false), TDownloadOutcome::Downloaded);
    EXPECT_EQ(peer.Finish(), talk.HostBytes());
    setSettingsFilePath(files.file("none.ini"));
}

}  // namespace

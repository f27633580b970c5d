// Both phases when the port cannot be had: nothing is sent, nothing is shown, nothing is held.
#include "download/DownloadMonitor.h"
#include "download/DownloadProgram.h"
#include "download/EDownload.h"
#include "download/tests/Conversations.h"
#include "download/tests/PhaseFixture.h"

#include <memory>

namespace {

struct PortCase {
    const char *name;
    bool portZero;  // otherwise the test holds the device itself
};

// Test names stay readable in listings instead of showing the case as raw bytes.
void PrintTo(const PortCase &c, std::ostream *os) { *os << c.name; }

class UnavailablePort : public PhaseTest, public testing::WithParamInterface<PortCase> {};

TEST_P(UnavailablePort, BothPhasesSayCannotOpenPortAndShowNothing)
{
    TCommCode holder;
    if (GetParam().portZero)
        view.Port = std::uint16_t{0};
    else
        holder.Open(peer.DevicePath(), 9600, 8, 0, 0);
    const auto mem = std::make_unique<T64k>();
    LoadPattern(*mem, 0x8000, 0x8000);

    for (const bool program : {false, true}) {
        try {
            program ? DownloadProgram(view, *mem, false) : DownloadMonitor(view);
            ADD_FAILURE() << "the phase ran without a port";
        } catch (const EDownload &e) {
            EXPECT_STREQ(e.what(), "Cannot Open Port");
            ASSERT_TRUE(e.Cause());
            const std::string port = GetParam().portZero ? "COM0 (no port selected)" : peer.DevicePath();
            EXPECT_TRUE(e.Cause()->Text().starts_with("opening " + port + " at " + (program ? "9600" : "1200") +
                                                      " baud: Com Open Error"))
                << e.Cause()->Text();
        }
    }
    EXPECT_TRUE(view.Shown.empty());
    EXPECT_TRUE(view.Monitor.Positions.empty());
    EXPECT_TRUE(view.Program.Positions.empty());
    holder.Close();
    EXPECT_TRUE(peer.Finish().empty());
    ExpectPortReleased();
}

INSTANTIATE_TEST_SUITE_P(Ports, UnavailablePort, testing::Values(PortCase{"PortZero", true}, PortCase{"BusyPort", false}),
                         [](const testing::TestParamInfo<PortCase> &info) { return std::string(info.param.name); });

}  // namespace

// The terminal takes any rate the port takes, far beyond the 16-bit numbers it once stopped at:
// a program that talks at 115200 or 125000 baud can be watched.
#include "tests/support/ChildProcess.h"
#include "tests/support/PseudoTerminalPair.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TerminalRate, OpensTheLineAtRatesAbove65535)
{
    PseudoTerminalPair line;
    for (const char *baud : {"65536", "115200", "125000", "1000000"}) {
        // Ctrl-] from the input ends the terminal as soon as it has opened the port.
        const RunResult run = runToEnd({QUILLON_CLI, "terminal", "--port", line.path(), "--baud", baud}, "\x1d");
        EXPECT_EQ(run.exitCode, 0) << baud << ": " << run.err;
        EXPECT_NE(run.err.find("Terminal on " + line.path() + " at " + baud + " baud."), std::string::npos) << run.err;
    }
}

}  // namespace

// A port the system writes its console to is refused by every command that opens a port, before
// anything is asked and with not a byte on it, unless --force. The program runs in a umockdev test
// bed whose /proc/consoles names a pseudo-terminal of the test's, which stands for the machine's
// serial console; the machine's own consoles play no part.
#include "examples/ExamplePrograms.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/JsonSchemaCheck.h"
#include "tests/support/PseudoTerminalPair.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <vector>

namespace {

const std::string kRefused = " is used by the system console: the kernel writes its messages there, and the board's "
                             "bytes would go into them (--force uses it all the same)";

class ConsolePort : public testing::Test {
protected:
    ConsolePort()
    {
        struct stat node {};
        if (::stat(line.path().c_str(), &node) != 0)
            throw std::runtime_error("cannot stat " + line.path());
        char consoles[96];
        std::snprintf(consoles, sizeof consoles, "ttyS0                -W- (EC  p a)    %u:%u\n", major(node.st_rdev),
                      minor(node.st_rdev));
        std::filesystem::create_directory(bed.path() / "proc");
        bed.write("proc/consoles", consoles);
        ::setenv("UMOCKDEV_DIR", bed.path().c_str(), 1);
    }
    ~ConsolePort() override { ::unsetenv("UMOCKDEV_DIR"); }

    RunResult run(std::vector<std::string> args, const std::string &stdinText = "")
    {
        args.insert(args.begin(), {UMOCKDEV_WRAPPER, QUILLON_CLI});
        return runToEnd(args, stdinText);
    }

    ScratchFolder bed;
    PseudoTerminalPair line;
};

TEST_F(ConsolePort, IsRefusedByEveryCommandThatOpensAPort)
{
    const std::string out = bed.file("out.s19");
    const std::vector<std::vector<std::string>> commands = {
        {"download", "--port", line.path(), "--config", "0C", kHelloExample.s19},
        {"burn", "--port", line.path(), "--config", "0C", "--json", kHelloExample.s19},
        {"read", "--port", line.path(), "-o", out},
        {"erase", "--port", line.path()},
        {"terminal", "--port", line.path()},
    };
    for (const auto &command : commands) {
        const RunResult refused = run(command);
        EXPECT_EQ(refused.exitCode, 1) << command[0] << ": " << refused.err;
        EXPECT_EQ(refused.err.substr(0, refused.err.find('\n')), line.path() + kRefused) << command[0];
        EXPECT_EQ(refused.err.find("Is the Quillon ready"), std::string::npos) << command[0];
        if (command[0] == "burn")
            EXPECT_TRUE(matchesCliJsonSchema(refused.out));
    }
    EXPECT_TRUE(line.master().receive(1, std::chrono::milliseconds(50)).empty()) << "a byte went out on the console";
}

TEST_F(ConsolePort, ForceUsesItAllTheSame)
{
    // Ctrl-] from the input ends the terminal as soon as it has opened the port.
    const RunResult terminal = run({"terminal", "--port", line.path(), "--force"}, "\x1d");
    EXPECT_EQ(terminal.exitCode, 0) << terminal.err;
    EXPECT_EQ(terminal.err.find(kRefused), std::string::npos) << terminal.err;
    EXPECT_NE(terminal.err.find("Terminal on " + line.path()), std::string::npos) << terminal.err;
}

// Any other port goes on as before: the test bed's console list names another device.
TEST_F(ConsolePort, AnotherPortIsNotTheConsole)
{
    bed.write("proc/consoles", "ttyS0                -W- (EC  p a)    4:64\n");
    const RunResult terminal = run({"terminal", "--port", line.path()}, "\x1d");
    EXPECT_EQ(terminal.exitCode, 0) << terminal.err;
}

}  // namespace

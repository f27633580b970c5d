// What quillon-cli says about a port that a download cannot use, on a real pseudo-terminal: held
// by another process (open without a lock, or locked), read by another process too, and closed
// to the user by its group. The program runs as a copy beside a settings file that maps COM1 to
// the terminal.
#include "examples/ExamplePrograms.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Eventually.h"
#include "tests/support/FileContents.h"
#include "tests/support/JsonSchemaCheck.h"
#include "tests/support/PseudoTerminalPair.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/UnprivilegedUser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <grp.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class PortDiagnosisTest : public testing::Test {
protected:
    void SetUp() override
    {
        fs::copy_file(QUILLON_CLI, folder_.path() / "quillon-cli");
        // Another user reads it too, and may write it, so it stays their settings file.
        const std::string settings = folder_.write("Tarn_XP.ini", "[Ports]\nCOM1=" + pty_.path() + "\n");
        fs::permissions(settings, fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec));
        fs::permissions(folder_.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                            fs::perms::others_read | fs::perms::others_exec);
        pty_.closeSlave();  // the test itself holds no descriptor of the port
    }
    std::vector<std::string> cli(std::vector<std::string> args) const
    {
        args.insert(args.begin(), (folder_.path() / "quillon-cli").string());
        return args;
    }
    // COM1's line in the JSON report.
    std::string comOneJson(const RunResult &run) const
    {
        const auto start = run.out.find("{\"port\": 1,");
        return start == std::string::npos ? run.out : run.out.substr(start, run.out.find('\n', start) - start);
    }

    ScratchFolder folder_;
    PseudoTerminalPair pty_;
};

std::string commandOf(pid_t pid)
{
    try {
        return fileText("/proc/" + std::to_string(pid) + "/comm");
    } catch (const std::exception &) {
        return {};
    }
}

TEST_F(PortDiagnosisTest, BusyNamesEveryProcessThatHoldsThePort)
{
    struct Case {
        const char *name;
        std::string script;  // run by sh, which then becomes the holder
    } const cases[] = {
        {"held open without a lock", "exec sleep 30 <>" + pty_.path()},
        // flock(1) locks the descriptor sh holds, as a download locks its port: the open is refused.
        {"locked, as a download locks it", "exec 3<>" + pty_.path() + "; flock 3; exec sleep 30"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ChildProcess holder({"/bin/sh", "-c", c.script});
        ASSERT_TRUE(eventually([&] { return commandOf(holder.pid()) == "sleep\n"; }, std::chrono::seconds(5)));
        const std::string expected = "\"state\": \"busy\", \"holders\": [{\"pid\": " +
                                     std::to_string(holder.pid()) + ", \"name\": \"sleep\"}]";
        const RunResult json = runToEnd(cli({"ports", "--json"}));
        EXPECT_EQ(json.exitCode, 0);
        EXPECT_NE(comOneJson(json).find(expected), std::string::npos) << comOneJson(json);
        EXPECT_TRUE(matchesCliJsonSchema(json.out));
        const RunResult text = runToEnd(cli({"ports"}));
        EXPECT_NE(text.out.find("COM1  " + pty_.path() + "  ([Ports] entry)\n      busy: held by " +
                                std::to_string(holder.pid()) + " (sleep)\n"),
                  std::string::npos)
            << text.out;
    }
    const RunResult free = runToEnd(cli({"ports", "--json"}));
    EXPECT_NE(comOneJson(free).find("\"state\": \"free\""), std::string::npos) << comOneJson(free);
}

// A process that holds the port without a lock does not keep a download from opening it, but
// may read the board's answers away: a failure names it under its message, and the terminal
// warns of it as it opens. The far end of a pseudo-terminal, a process that holds its master as
// well (as the virtual board does), is the line itself and no such reader.
TEST_F(PortDiagnosisTest, AnotherReaderIsNamedAndTheLinesFarEndIsNot)
{
    ChildProcess reader({"/bin/sh", "-c", "exec sleep 30 <>" + pty_.path()});
    ASSERT_TRUE(eventually([&] { return commandOf(reader.pid()) == "sleep\n"; }, std::chrono::seconds(5)));
    const std::string note = pty_.path() + " is also open in " + std::to_string(reader.pid()) +
                             " (sleep), which may take the board's answers";

    const RunResult download = runToEnd(cli({"download", "--port", "1", "--yes", kHelloExample.s19}));
    EXPECT_EQ(download.exitCode, 1);
    EXPECT_NE(download.err.find("No communication recieved from Quillon"), std::string::npos) << download.err;
    EXPECT_NE(download.err.find("\n  " + note + "\n"), std::string::npos) << download.err;

    const RunResult terminal = runToEnd(cli({"terminal", "--port", "1"}), "\x1d");
    EXPECT_EQ(terminal.exitCode, 0) << terminal.err;
    EXPECT_NE(terminal.err.find("\nWarning: " + note + ".\n"), std::string::npos) << terminal.err;
}

TEST_F(PortDiagnosisTest, TheFarEndOfAPseudoTerminalHoldsNoPort)
{
    PseudoTerminalPair line;  // this process holds its master and its slave, as a virtual board
    folder_.write("Tarn_XP.ini", "[Ports]\nCOM1=" + line.path() + "\n");
    const RunResult json = runToEnd(cli({"ports", "--json"}));
    EXPECT_NE(comOneJson(json).find("\"state\": \"free\""), std::string::npos) << comOneJson(json);
}

// The device belongs to a group the user is not in, with read and write for the group alone;
// root may open anything, so the program runs as an ordinary user.
TEST_F(PortDiagnosisTest, PermissionDeniedNamesTheGroupAndTheCommandThatFixesIt)
{
    if (!testsRunAsRoot())
        GTEST_SKIP() << "needs root, to give the device to a group the test user is not in";
    const group *dialout = ::getgrnam("dialout");
    ASSERT_NE(dialout, nullptr);
    ASSERT_EQ(::chown(pty_.path().c_str(), 0, dialout->gr_gid), 0);
    ASSERT_EQ(::chmod(pty_.path().c_str(), 0660), 0);

    const RunResult json = runToEnd(asUnprivileged(cli({"ports", "--json"})));
    EXPECT_TRUE(matchesCliJsonSchema(json.out));
    EXPECT_NE(comOneJson(json).find("\"state\": \"permission-denied\", \"group\": \"dialout\", \"groupMayOpen\": true, "
                                    "\"user\": \"nobody\", \"userInGroup\": false, \"sessionInGroup\": false, "
                                    "\"fix\": \"sudo usermod -aG dialout nobody\""),
              std::string::npos)
        << comOneJson(json) << json.err;

    const RunResult download = runToEnd(asUnprivileged(cli({"download", "--port", "1", "--yes", kHelloExample.s19})));
    EXPECT_EQ(download.exitCode, 1);
    EXPECT_EQ(download.err, "Cannot Open Port\n  opening COM1 (" + pty_.path() +
                                ") at 1200 baud: Com Open Error (Permission denied)\nCOM1  " + pty_.path() +
                                "  ([Ports] entry)\n      permission denied: the device belongs to group dialout, and "
                                "you (nobody) are not in it\n      fix: sudo usermod -aG dialout nobody   (then log "
                                "out and in again)\n");
}

}  // namespace

// The programs installed as a package installs them, into a folder that root owns, and run by an
// ordinary user, who may not write there: the window keeps its settings in the user's own
// settings folder, closes without an error box, and reads them back at the next start; the
// command line reads the same file and says why it is that one.
#include "tests/support/ChildProcess.h"
#include "tests/support/Eventually.h"
#include "tests/support/FileContents.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/UnprivilegedUser.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr auto kPatience = std::chrono::seconds(20);

// Whether the process has put its own handler on SIGTERM yet: before that a SIGTERM would end
// it without closing the window.
bool handlesTerm(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("SigCgt:"))
            return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1;
    return false;
}

class InstalledCopyTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!testsRunAsRoot())
            GTEST_SKIP() << "needs root, to install into a folder an ordinary user may not write";
        fs::permissions(scratch_.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                             fs::perms::others_read | fs::perms::others_exec);
        const RunResult install =
            runToEnd({CMAKE_COMMAND, "--install", BUILD_TREE, "--prefix", prefix_.string()}, "", StderrKind::Pipe, kPatience);
        ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
        fs::create_directory(home_);
        ASSERT_EQ(::chown(home_.c_str(), kUnprivilegedId, kUnprivilegedId), 0);
    }
    std::vector<std::string> asUser(const std::string &program, std::vector<std::string> args = {}) const
    {
        std::vector<std::string> argv{"/usr/bin/env", "HOME=" + home_.string(),
                                      "XDG_CONFIG_HOME=" + (home_ / "config").string(), "QT_QPA_PLATFORM=offscreen",
                                      (prefix_ / "bin" / program).string()};
        argv.insert(argv.end(), args.begin(), args.end());
        return asUnprivileged(argv);
    }
    // Starts the window, then asks it to stop as the system does; it ends, as its close box
    // would end it, having written its settings. An error box would keep it waiting for a user.
    void runWindowAndClose() const
    {
        ChildProcess window(asUser("quillon-downloader"));
        ASSERT_TRUE(eventually([&] { return handlesTerm(window.pid()); }, kPatience));
        window.signal(SIGTERM);
        EXPECT_EQ(window.exitCode(kPatience), 0) << "the window did not close: an error box?";
    }

    ScratchFolder scratch_;
    const fs::path prefix_ = scratch_.path() / "usr";
    const fs::path home_ = scratch_.path() / "home";
    const fs::path userSettings_ = home_ / "config" / "quillon" / "Tarn_XP.ini";
};

TEST_F(InstalledCopyTest, SettingsLiveInTheUsersOwnFolderAndComeBack)
{
    runWindowAndClose();
    EXPECT_EQ(fileText(userSettings_), "[Settings]\nPort=1\nConfigReg=12\n");
    EXPECT_FALSE(fs::exists(prefix_ / "bin" / "Tarn_XP.ini"));

    std::ofstream(userSettings_) << "[Settings]\nPort=3\nConfigReg=31\n";
    runWindowAndClose();
    EXPECT_EQ(fileText(userSettings_), "[Settings]\nPort=3\nConfigReg=31\n") << "the second start did not read them";

    const RunResult ports = runToEnd(asUser("quillon-cli", {"ports"}));
    EXPECT_EQ(ports.exitCode, 0);
    EXPECT_TRUE(ports.out.starts_with("Settings file: " + userSettings_.string() +
                                      "\n  in your own settings folder, as you may not write the program's folder " +
                                      (prefix_ / "bin").string() + "\n"))
        << ports.out;
}

}  // namespace

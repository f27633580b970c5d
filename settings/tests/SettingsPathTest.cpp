// Where the settings file lives: beside the executable while this user may write there, and in
// the user's own settings folder otherwise (an installed program), made on the first write.
#include "settings/SettingsPath.h"
#include "tests/support/FileContents.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/UnprivilegedUser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

const fs::path kBesideTheTests = fs::read_symlink("/proc/self/exe").parent_path() / "Tarn_XP.ini";

TEST(SettingsPathTest, BesideTheExecutableUnlessSet)
{
    const fs::path executable = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(settingsFilePath(), (executable.parent_path() / "Tarn_XP.ini").string());
    EXPECT_FALSE(settingsFileLocation().createsFolder);
    setSettingsFilePath("/tmp/elsewhere.ini");
    EXPECT_EQ(settingsFilePath(), "/tmp/elsewhere.ini");
}

// The test program's folder belongs to the user who built it, so another user may not write
// there: as the program installed into a system folder is run.
class ForeignProgramFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!testsRunAsRoot())
            GTEST_SKIP() << "needs root, to run as a user who may not write the test program's folder";
        fs::permissions(home_.path(), fs::perms::all);  // the other user makes their folders here
    }
    // Runs `work` as the other user, with HOME and XDG_CONFIG_HOME as given ("" to unset).
    std::string asOtherUser(const std::string &configHome, const std::function<std::string()> &work) const
    {
        return inUnprivilegedChild([&] {
            ::setenv("HOME", home_.path().c_str(), 1);
            if (configHome.empty())
                ::unsetenv("XDG_CONFIG_HOME");
            else
                ::setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
            return work();
        });
    }

    ScratchFolder home_;
};

TEST_F(ForeignProgramFolderTest, SettingsGoToTheUsersConfigFolderMadeOnFirstWrite)
{
    struct Case {
        std::string configHome;
        fs::path expected;
    } const cases[] = {
        {(home_.path() / "config").string(), home_.path() / "config" / "quillon" / "Tarn_XP.ini"},
        {"", home_.path() / ".config" / "quillon" / "Tarn_XP.ini"},
        {"relative/config", home_.path() / ".config" / "quillon" / "Tarn_XP.ini"},  // the rules ignore it
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.configHome);
        const std::string result = asOtherUser(c.configHome, [] {
            const TSettingsLocation location = settingsFileLocation();
            if (!location.createsFolder)
                return "not made on first write: " + location.path;
            settingsFile().WriteInteger("Settings", "Port", 2);
            return location.path + " | " + location.reason;
        });
        EXPECT_EQ(result, c.expected.string() + " | in your own settings folder, as you may not write the program's folder " +
                              kBesideTheTests.parent_path().string());
        EXPECT_EQ(fileText(c.expected), "[Settings]\nPort=2\n");
        EXPECT_EQ(fs::status(c.expected.parent_path()).permissions(), fs::perms::owner_all);
        struct stat made {};
        ASSERT_EQ(::stat(c.expected.parent_path().c_str(), &made), 0);
        EXPECT_EQ(made.st_uid, kUnprivilegedId);
        fs::remove_all(c.expected.parent_path().parent_path());
    }
}

TEST_F(ForeignProgramFolderTest, AFileBesideTheProgramThatTheUserMayWriteIsKept)
{
    {
        std::ofstream(kBesideTheTests) << "[Settings]\n";
    }
    fs::permissions(kBesideTheTests, fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec));
    const std::string result = asOtherUser("", [] {
        const TSettingsLocation location = settingsFileLocation();
        return location.path + " | " + location.reason;
    });
    fs::remove(kBesideTheTests);
    EXPECT_EQ(result, kBesideTheTests.string() + " | beside the program: you may write the file, though not its folder");
}

}  // namespace

#include "settings/SettingsPath.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(SettingsPathTest, BesideTheExecutableUnlessSet)
{
    const auto executable = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(settingsFilePath(), (executable.parent_path() / "Tarn_XP.ini").string());
    setSettingsFilePath("/tmp/elsewhere.ini");
    EXPECT_EQ(settingsFilePath(), "/tmp/elsewhere.ini");
}

// Replacing a file on POSIX systems keeps its permission bits.
#include "base/WholeFile.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

TEST(WholeFileTest, ReplaceKeepsThePermissionBits)
{
    ScratchFolder folder;
    const std::string path = folder.write("state", "first\n");
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(replaceFileAtomically(path, std::string(100'000, 'x')));
    EXPECT_EQ(folder.read("state"), std::string(100'000, 'x'));
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

}  // namespace

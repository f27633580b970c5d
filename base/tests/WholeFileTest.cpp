// Replacing a file as a whole, as the settings file and the virtual board's state file are:
// the new text or the old, never a leftover temporary. What each system adds lies in posix/
// and win32/.
#include "base/WholeFile.h"
#include "base/tests/FolderNames.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

TEST(WholeFileTest, ReadGivesTheBytesOrEmptyForNoFileOrNothingWhenUnreadable)
{
    ScratchFolder folder;
    const std::string bytes("a\r\n\0\x1A\xFF", 6);
    EXPECT_EQ(readWholeFile(folder.write("f", bytes)), bytes);
    EXPECT_EQ(readWholeFile(folder.file("missing")), std::string());
    EXPECT_EQ(readWholeFile(folder.path().string()), std::nullopt);  // a folder
}

TEST(WholeFileTest, ReplaceWritesTheNewTextAndLeavesNothingElse)
{
    ScratchFolder folder;
    const std::string path = folder.file("state");
    ASSERT_TRUE(replaceFileAtomically(path, "first\n"));
    EXPECT_EQ(folder.read("state"), "first\n");

    ASSERT_TRUE(replaceFileAtomically(path, std::string(100'000, 'x')));
    EXPECT_EQ(folder.read("state"), std::string(100'000, 'x'));
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"state"});
}

TEST(WholeFileTest, FailedReplaceLeavesNoTemporaryBehind)
{
    ScratchFolder folder;
    fs::create_directory(folder.path() / "taken");
    EXPECT_FALSE(replaceFileAtomically(folder.file("taken"), "text"));  // a folder stands there
    EXPECT_FALSE(replaceFileAtomically(folder.file("gone/state"), "text"));
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"taken"});
    EXPECT_TRUE(fs::is_empty(folder.path() / "taken"));
}

}  // namespace

// Replacing a file on POSIX systems: the permission bits kept, symbolic links written through,
// and a write that the system cuts short.
#include "base/WholeFile.h"
#include "base/tests/FolderNames.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

// A settings file kept elsewhere and linked in stays a link: the text goes to its target, through
// absolute, relative and chained links, and to a target not there yet.
TEST(WholeFileTest, ReplaceWritesThroughSymbolicLinksToTheirTarget)
{
    ScratchFolder folder;
    fs::create_directory(folder.path() / "real");
    folder.write("real/settings.ini", "old\n");
    fs::create_symlink(folder.path() / "real" / "settings.ini", folder.path() / "absolute.ini");
    fs::create_symlink("real/settings.ini", folder.path() / "relative.ini");
    fs::create_symlink("relative.ini", folder.path() / "chained.ini");
    fs::create_symlink("real/not-yet.ini", folder.path() / "dangling.ini");
    for (const char *link : {"absolute.ini", "relative.ini", "chained.ini"}) {
        ASSERT_TRUE(replaceFileAtomically(folder.file(link), std::string("through ") + link)) << link;
        EXPECT_TRUE(fs::is_symlink(folder.path() / link)) << link;
        EXPECT_EQ(folder.read("real/settings.ini"), std::string("through ") + link);
    }
    ASSERT_TRUE(replaceFileAtomically(folder.file("dangling.ini"), "new\n"));
    EXPECT_TRUE(fs::is_symlink(folder.path() / "dangling.ini"));
    EXPECT_EQ(folder.read("real/not-yet.ini"), "new\n");
    EXPECT_EQ(namesIn(folder.path() / "real").size(), 2u);
}

// The disk takes only part of the text (here a file size limit, as a full disk would): the old
// file stays whole and the temporary goes. Runs in a child, which alone gets the limit.
TEST(WholeFileTest, WriteCutShortLeavesTheOldFileAndNoTemporary)
{
    ScratchFolder folder;
    const std::string path = folder.write("state", "old text\n");
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG instead of ending the process
        const rlimit small{100, 100};
        ::setrlimit(RLIMIT_FSIZE, &small);
        ::_exit(replaceFileAtomically(path, std::string(1000, 'x')) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the cut-short write passed for a success";
    EXPECT_EQ(folder.read("state"), "old text\n");
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"state"});
}

}  // namespace

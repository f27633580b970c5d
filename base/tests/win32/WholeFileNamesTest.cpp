// Reading and replacing a file on Windows: names outside the ANSI code page, as a folder of
// one's own may have, and a read-only file, which refuses to be replaced.
#include "base/PathText.h"
#include "base/WholeFile.h"
#include "base/tests/FolderNames.h"
#include "tests/support/RunningUnderWine.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <windows.h>

namespace fs = std::filesystem;

namespace {

// Names in UTF-8, as the program keeps them: a check mark has no ANSI code page at all.
const std::string kFolderName = "Pr\xC3\xBC" "fung \xE2\x9C\x93";  // "Prüfung ✓"
const std::string kFileName = "Tarn_XP \xE2\x9C\x93.ini";

TEST(WholeFileNamesTest, ReadAndReplaceUnderNamesOutsideTheAnsiCodePage)
{
    ScratchFolder scratch;
    const fs::path folder = scratch.path() / pathFromText(kFolderName);
    fs::create_directory(folder);
    const std::string path = pathText(folder / pathFromText(kFileName));

    EXPECT_EQ(readWholeFile(path), std::string());  // not there yet
    ASSERT_TRUE(replaceFileAtomically(path, "[Settings]\r\nPort=1\r\n"));
    ASSERT_TRUE(replaceFileAtomically(path, "[Settings]\r\nPort=2\r\n"));
    EXPECT_EQ(readWholeFile(path), "[Settings]\r\nPort=2\r\n");

    EXPECT_EQ(namesIn(folder), std::vector<std::string>{kFileName});
}

TEST(WholeFileNamesTest, ReadOnlyFileRefusesTheReplacementAndKeepsItsText)
{
    if (runningUnderWine())
        GTEST_SKIP() << "Wine's MoveFileEx replaces a read-only file";
    ScratchFolder scratch;
    const std::string path = scratch.write("Tarn_XP.ini", "old\r\n");
    ASSERT_TRUE(::SetFileAttributesW(fs::path(path).c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(replaceFileAtomically(path, "new\r\n"));
    EXPECT_EQ(readWholeFile(path), "old\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path()), fs::directory_iterator()), 1);
    ::SetFileAttributesW(fs::path(path).c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace

#include "base/FileDescriptor.h"
#include "base/OpenForReading.h"
#include "image/S19Reader.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class S19LoadTest : public ::testing::Test {
protected:
    ScratchFolder folder_;
    std::unique_ptr<T64k> mem_ = std::make_unique<T64k>();

    std::string write(const std::string &content) const { return folder_.write("in.s19", content); }
};

const std::string rec1000 = "S107100001020304DE";  // 01 02 03 04 at 0x1000
const std::string rec0000 = "S1040000AA51";          // AA at 0x0000
const std::string s9 = "S9030000FC";

struct FileCase {
    const char *name;
    std::string content;
    std::vector<std::pair<std::uint16_t, std::uint8_t>> expected;  // every loaded byte
};

const FileCase fileCases[] = {
    {"LfOnly", rec1000 + "\n" + rec0000 + "\n", {{0x1000, 1}, {0x1001, 2}, {0x1002, 3}, {0x1003, 4}, {0, 0xAA}}},
    {"CrLf", rec1000 + "\r\n" + rec0000 + "\r\n", {{0x1000, 1}, {0x1001, 2}, {0x1002, 3}, {0x1003, 4}, {0, 0xAA}}},
    {"LoneCrJoinsRecordsIntoOneRejectedLine", rec1000 + "\r" + rec0000 + "\n", {}},
    {"FinalRecordWithoutLf", rec1000 + "\n" + rec0000, {{0x1000, 1}, {0x1001, 2}, {0x1002, 3}, {0x1003, 4}, {0, 0xAA}}},
    {"BlankLineIsSkipped", rec0000 + "\n\n" + rec1000 + "\n", {{0x1000, 1}, {0x1001, 2}, {0x1002, 3}, {0x1003, 4}, {0, 0xAA}}},
    {"CtrlZEndsTheFile", rec0000 + "\n\x1A" + rec1000 + "\n", {{0, 0xAA}}},
    {"S1AfterS9StillLoads", s9 + "\n" + rec0000 + "\n", {{0, 0xAA}}},
    {"OnlyHeaderAndEndRecords", "S00600004844521B\nS5030001FB\n" + s9 + "\n", {}},
    {"Empty", "", {}},
    {"LaterRecordReplacesEarlierByte", rec0000 + "\nS1040000BB40\n", {{0, 0xBB}}},
    // 255 characters are cut off as a line of their own; the record behind them is the next line.
    {"CutAt255Characters", std::string(255, 'X') + rec0000 + "\n", {{0, 0xAA}}},
    {"ExactlyFilled255ThenLf", std::string(255, '0') + "\n" + rec0000 + "\n", {{0, 0xAA}}},
};

void PrintTo(const FileCase &c, std::ostream *os) { *os << c.name; }

class S19LoadFiles : public S19LoadTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(S19LoadFiles, LoadsExactlyTheAcceptedRecords)
{
    mem_->SetByte(0x4000, 0x77);  // must be cleared by the load
    S19Load(*mem_, write(GetParam().content));
    EXPECT_EQ(mem_->UsedCount(), static_cast<std::int32_t>(GetParam().expected.size()));
    for (const auto &[address, value] : GetParam().expected) {
        EXPECT_TRUE(mem_->Used[address]) << std::hex << address;
        EXPECT_EQ(mem_->GetByte(address), value) << std::hex << address;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, S19LoadFiles, ::testing::ValuesIn(fileCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(S19LoadTest, DataPastTopOfMemoryStopsTheLoad)
{
    const auto file = write(rec0000 + "\nS106FFFE11223396\n" + rec1000 + "\n");
    EXPECT_THROW(S19Load(*mem_, file), ERangeError);
    EXPECT_EQ(mem_->UsedCount(), 3);  // 0x0000, then 0xFFFE and 0xFFFF; the record after is not read
    EXPECT_EQ(mem_->GetByte(0xFFFF), 0x22);
    EXPECT_FALSE(mem_->Used[0x1000]);
}

TEST_F(S19LoadTest, MissingFileNamesItselfAndLeavesTheImageEmpty)
{
    mem_->SetByte(0x4000, 0x77);
    const std::string missing = folder_.file("nowhere.s19");
    try {
        S19Load(*mem_, missing);
        FAIL() << "loaded a missing file";
    } catch (const ES19Error &e) {
        EXPECT_EQ(std::string(e.what()), "Cannot Open File: " + missing);
    }
    EXPECT_EQ(mem_->UsedCount(), 0);
}

TEST_F(S19LoadTest, FailedFirstReadLeavesAsTheIoErrorNamingTheFile)
{
    // Opening a directory succeeds on POSIX systems; reading it fails. Windows refuses the
    // open itself, a failure the test above covers.
    if (!FileDescriptor(openForReading(folder_.path().string())).valid())
        GTEST_SKIP() << "this system does not open a folder for reading";
    try {
        S19Load(*mem_, folder_.path().string());
        FAIL() << "read a directory";
    } catch (const ES19Error &) {
        FAIL() << "first-read failure turned into an S-record error";
    } catch (const EInOutError &e) {
        const std::string text = e.what();
        EXPECT_NE(text.find(folder_.path().string()), std::string::npos) << text;
        EXPECT_NE(text.find("directory"), std::string::npos) << text;
    }
}

}  // namespace

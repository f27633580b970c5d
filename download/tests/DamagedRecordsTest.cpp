// The data records the reader skips, which the check before a download names as problems of the
// file: one row per way a record is damaged, each after a good record so that the line numbers
// and the loaded bytes show, and the lines that carry no data and must stay silent.
#include "download/DamagedRecords.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Loads 0xAA 0xBB at 0x8000: always line 1 of the file.
const std::string kGood = "S1058000AABB15\n";

struct DamageRow {
    const char *name;
    std::string line;    // line 2 of the file
    std::string named;   // what the check says of it; empty: nothing
};

void PrintTo(const DamageRow &row, std::ostream *os) { *os << row.name; }

class DamagedRecords : public testing::TestWithParam<DamageRow> {};

TEST_P(DamagedRecords, AreNamedByLineAndReasonWhileTheGoodRecordsLoad)
{
    const DamageRow &row = GetParam();
    ScratchFolder folder;
    auto mem = std::make_unique<T64k>();
    const auto damaged = LoadNotingDamage(*mem, folder.write("f.s19", kGood + row.line + "\n"));
    EXPECT_EQ(mem->UsedCount(), 2) << "the reader still skips the line and loads the rest";
    if (row.named.empty()) {
        EXPECT_TRUE(damaged.empty()) << damaged.front().Text();
        return;
    }
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_EQ(damaged[0].Line, 2);
    EXPECT_EQ(damaged[0].Text(), "line 2: " + row.named);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, DamagedRecords,
    testing::Values(
        DamageRow{"BadChecksum", "S1058002CCDD00", "Line ignored. Invalid checksum."},
        DamageRow{"WrongCount", "S1068002CCDDCE", "Line ignored. Wrong byte count."},
        DamageRow{"InvalidCharacter", "S1058002GGDD00", "Invalid char at pos 9"},
        DamageRow{"LowerCaseDigits", "S1058002ccddcf", "Invalid char at pos 9"},
        DamageRow{"CutLine", "S105", "Invalid line length"},
        DamageRow{"CutAtOddLength", "S1058002CCDDC", "Invalid line length"},
        DamageRow{"LowerCaseS", "s1058002CCDDCF", "Non S line. Ignored."},
        DamageRow{"LeadingBlank", " S1058002CCDDCF", "Invalid line length"},
        DamageRow{"S2WithData", "S206008002CCDDCE",
                  "Non S1 line. Ignored. (an S2 record: data at addresses wider than 16 bits, not loaded)"},
        DamageRow{"S3WithData", "S30700008002CCDDCD",
                  "Non S1 line. Ignored. (an S3 record: data at addresses wider than 16 bits, not loaded)"},
        // Records that carry no data, and lines that are no record, lose nothing.
        DamageRow{"Header", "S00600004844521B", ""}, DamageRow{"S2WithoutData", "S20400800077", ""},
        DamageRow{"S3WithoutData", "S3050000800077", ""}, DamageRow{"Count", "S5030001FB", ""},
        DamageRow{"End", "S9030000FC", ""}, DamageRow{"S8End", "S804000000FB", ""},
        DamageRow{"BlankLine", "", ""}, DamageRow{"Comment", "; built by hand", ""}),
    [](const testing::TestParamInfo<DamageRow> &info) { return std::string(info.param.name); });

// Several damaged records come in file order, each with its own line, a cut line's second half
// (which begins with a hex digit, not an S) adding nothing.
TEST(DamagedRecordsInOneFile, ComeInFileOrder)
{
    ScratchFolder folder;
    auto mem = std::make_unique<T64k>();
    const std::string longRecord = "S17E8000" + std::string(246, 'A') + "00";  // 256 characters: cut at 255
    const auto damaged = LoadNotingDamage(
        *mem, folder.write("f.s19", "S00600004844521B\r\n" + kGood + "S1058002CCDD00\r\n" + longRecord + "\nS9030000FC\n"));
    ASSERT_EQ(damaged.size(), 2u);
    EXPECT_EQ(damaged[0].Text(), "line 3: Line ignored. Invalid checksum.");
    EXPECT_EQ(damaged[1].Text(), "line 4: Invalid line length");
}

}  // namespace

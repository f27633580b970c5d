#include "image/S19Reader.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct LineCase {
    const char *name;
    std::string line;
    std::string error;  // empty: accepted
};

// The tests run in a fixed order (length, 'S', '1', characters, checksum, count); each
// rejected row also carries the faults of the later tests, so the first reason must win.
const LineCase lineCases[] = {
    {"OddLength", "S107100001020304DE0", "Invalid line length"},
    {"TooShort", "S103000", "Invalid line length"},
    {"Empty", "", "Invalid line length"},
    {"LengthBeforeS", " S107100001020304DE", "Invalid line length"},
    {"LowerCaseS", "s107100001020304DE", "Non S line. Ignored.\rs107100001020304DE"},
    {"SBeforeType", "XXzz100001020304DE", "Non S line. Ignored.\rXXzz100001020304DE"},
    {"LeadingAndTrailingSpace", " S107100001020304DE ", "Non S line. Ignored.\r S107100001020304DE "},
    {"S9Record", "S9030000FC", "Non S1 line. Ignored.\rS9030000FC"},
    {"S0Header", "S00600004844521B", "Non S1 line. Ignored.\rS00600004844521B"},
    {"TypeBeforeChars", "S2zz100001020304", "Non S1 line. Ignored.\rS2zz100001020304"},
    {"LowerCaseHex", "S107100001020304de", "Invalid char at pos 17"},
    {"TwoTrailingSpaces", "S107100001020304DE  ", "Invalid char at pos 19"},
    {"CharsBeforeChecksum", "S10710000102030GDE", "Invalid char at pos 16"},
    {"BadChecksum", "S107100001020304DF", "Line ignored. Invalid checksum."},
    {"ChecksumBeforeCount", "S108100001020304DE", "Line ignored. Invalid checksum."},
    {"PairAppendedPassesChecksum", "S107100001020304DE00", "Line ignored. Wrong byte count."},
    {"Accepted", "S107100001020304DE", ""},
    {"CountThreeStoresNothing", "S1030000FC", ""},
    {"LastAddress", "S104FFFF55A8", ""},
};

void PrintTo(const LineCase &c, std::ostream *os) { *os << c.name; }

class ParseS19LineCases : public ::testing::TestWithParam<LineCase> {};

TEST_P(ParseS19LineCases, RejectsWithTheFirstFailingReasonAndStoresNothingThen)
{
    const auto &c = GetParam();
    auto mem = std::make_unique<T64k>();
    if (c.error.empty()) {
        EXPECT_NO_THROW(ParseS19Line(*mem, c.line));
        return;
    }
    try {
        ParseS19Line(*mem, c.line);
        FAIL() << "accepted";
    } catch (const ES19Error &e) {
        EXPECT_EQ(std::string(e.what()), c.error);
    }
    EXPECT_EQ(mem->UsedCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Lines, ParseS19LineCases, ::testing::ValuesIn(lineCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace

TEST(ParseS19Line, StoresDataBytesAtTheirAddresses)
{
    auto mem = std::make_unique<T64k>();
    ParseS19Line(*mem, "S107100001020304DE");
    EXPECT_EQ(mem->UsedCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(mem->GetByte(static_cast<std::uint16_t>(0x1000 + i)), i + 1);

    ParseS19Line(*mem, "S1030000FC");
    EXPECT_EQ(mem->UsedCount(), 4);

    ParseS19Line(*mem, "S104FFFF55A8");
    EXPECT_EQ(mem->GetByte(0xFFFF), 0x55);
}

TEST(ParseS19Line, LongestRecordLoads)
{
    // count 0x7D: two address bytes, 122 data bytes, checksum; 254 characters in all.
    std::string line = "S17D2000";
    unsigned sum = 0x7D + 0x20;
    for (int i = 0; i < 122; ++i) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", i);
        line += hex;
        sum += static_cast<unsigned>(i);
    }
    char check[3];
    std::snprintf(check, sizeof check, "%02X", (~sum) & 0xFF);
    line += check;
    ASSERT_EQ(line.size(), 254u);

    auto mem = std::make_unique<T64k>();
    ParseS19Line(*mem, line);
    EXPECT_EQ(mem->UsedCount(), 122);
    EXPECT_EQ(mem->GetByte(0x2000 + 121), 121);
}

TEST(ParseS19Line, DataPastTopOfMemoryRaisesRangeErrorAfterStoringTheBytesBefore)
{
    auto mem = std::make_unique<T64k>();
    // address 0xFFFE, three data bytes 11 22 33
    EXPECT_THROW(ParseS19Line(*mem, "S106FFFE11223396"), ERangeError);
    EXPECT_EQ(mem->UsedCount(), 2);
    EXPECT_EQ(mem->GetByte(0xFFFE), 0x11);
    EXPECT_EQ(mem->GetByte(0xFFFF), 0x22);
    EXPECT_EQ(mem->GetByte(0x0000), 0x00);
    EXPECT_FALSE(mem->Used[0x0000]);
}

TEST(HexVal, DigitsAndEverythingElse)
{
    EXPECT_EQ(HexVal('0'), 0);
    EXPECT_EQ(HexVal('9'), 9);
    EXPECT_EQ(HexVal('A'), 10);
    EXPECT_EQ(HexVal('F'), 15);
    for (char c : {'a', 'f', 'G', '/', ':', '@', ' ', '\0', '\xFF'})
        EXPECT_EQ(HexVal(c), 0xFF) << int(c);
}

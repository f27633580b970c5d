// The CONFIG values that are programmed only when the user says so: exactly those that clear
// NOSEC or NOCOP, whatever the other bits, each cleared bit named with what it turns on.
#include "download/ConfigText.h"

#include <gtest/gtest.h>

namespace {

struct HazardRow {
    std::uint8_t config;
    std::string bits;  // empty: none
    std::vector<std::string> starts;
};

const std::string kSecurity = "NOSEC=0: security on: ";
const std::string kWatchdog = "NOCOP=0: COP watchdog on: ";

class ConfigHazardsOf : public testing::TestWithParam<HazardRow> {};

TEST_P(ConfigHazardsOf, NameEachClearedSafetyBit)
{
    const HazardRow &row = GetParam();
    const auto hazards = ConfigHazards(row.config);
    ASSERT_EQ(hazards.size(), row.starts.size());
    for (std::size_t i = 0; i < hazards.size(); ++i)
        EXPECT_TRUE(hazards[i].starts_with(row.starts[i])) << hazards[i];
    EXPECT_EQ(ConfigHazardBits(row.config), row.bits);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ConfigHazardsOf,
    testing::Values(HazardRow{0x0C, "", {}}, HazardRow{0x0D, "", {}}, HazardRow{0x0F, "", {}},
                    HazardRow{0xFC, "", {}},  // the unused high bits do not matter
                    HazardRow{0x13, "NOSEC and NOCOP", {kSecurity, kWatchdog}},  // a typo of 0D
                    HazardRow{0x00, "NOSEC and NOCOP", {kSecurity, kWatchdog}},
                    HazardRow{0x05, "NOSEC", {kSecurity}}, HazardRow{0x09, "NOCOP", {kWatchdog}},
                    HazardRow{0xF7, "NOSEC", {kSecurity}}));

}  // namespace

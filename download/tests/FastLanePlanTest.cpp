// Where the fast lane puts the helper for an image, and what rules the fast lane out.
#include "download/FastLanePlan.h"
#include "download/tests/Conversations.h"
#include "link/monitor/HelperCode.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct PlanRow {
    const char *name;
    std::vector<std::pair<int, int>> blocks;
    TFastLaneWork work;
    const char *obstacle;  // the start of the reason; nullptr: possible
    int mainAt;            // where the main part goes; 0: not needed
};

void PrintTo(const PlanRow &row, std::ostream *os) { *os << row.name; }

class FastLanePlanTable : public testing::TestWithParam<PlanRow> {};

int mainBytes()
{
    return static_cast<int>(HelperMainCode.size());
}

TEST_P(FastLanePlanTable, PlacesTheHelperOrSaysWhyNot)
{
    const PlanRow &row = GetParam();
    auto mem = std::make_unique<T64k>();
    for (const auto &[first, last] : row.blocks)
        LoadPattern(*mem, first, last);
    const TFastLanePlan plan = PlanFastLane(*mem, row.work);
    if (row.obstacle) {
        EXPECT_EQ(plan.Obstacle.rfind(row.obstacle, 0), 0u) << plan.Obstacle;
        return;
    }
    EXPECT_TRUE(plan.Possible()) << plan.Obstacle;
    EXPECT_EQ(plan.NeedsMain, row.mainAt != 0);
    if (!plan.NeedsMain)
        return;
    EXPECT_EQ(plan.MainAt, row.mainAt);
    const int needed = row.work == TFastLaneWork::Burn ? mainBytes() : HelperBurnEntry - HelperOrigin;
    EXPECT_EQ(plan.MainBytes, needed);
    EXPECT_EQ(plan.StagingAt, row.mainAt + needed);
    int longest = 0;
    for (const auto &[first, last] : row.blocks)
        longest = std::max(longest, last - first + 1);
    EXPECT_EQ(plan.RoomBytes, needed + (row.work == TFastLaneWork::Burn ? longest : 0));
    for (int a = plan.MainAt; a < plan.MainAt + plan.RoomBytes; ++a)
        ASSERT_FALSE(mem->Used[a]) << "the helper's room overlaps the image at " << a;
}

INSTANTIATE_TEST_SUITE_P(
    Images, FastLanePlanTable,
    testing::Values(
        PlanRow{"ReadNeedsNoMain", {{0x8000, 0xBFFF}}, TFastLaneWork::Read, nullptr, 0},
        PlanRow{"WriteAfterTheImage", {{0x8000, 0x80FF}}, TFastLaneWork::Write, nullptr, 0x8100},
        PlanRow{"WriteInTheFirstGapBigEnough", {{0x8000, 0x80FF}, {0x8110, 0x81FF}}, TFastLaneWork::Write, nullptr, 0x8200},
        PlanRow{"WriteNotUnderTheEeprom", {{0x8000, 0xB5FF}}, TFastLaneWork::Write, nullptr, 0xB800},
        PlanRow{"BurnStagesAfterTheMain", {{0xB600, 0xB7FF}}, TFastLaneWork::Burn, nullptr, 0x8000},
        PlanRow{"ImageInTheHelpersFreeArea", {{0x00A0, 0x00A0}}, TFastLaneWork::Read, "the image uses the part of the monitor's free area", 0},
        PlanRow{"BurnOutsideTheEeprom", {{0xB600, 0xB60F}, {0xC000, 0xC00F}}, TFastLaneWork::Burn, "the burn has bytes outside the EEPROM", 0},
        PlanRow{"NoRoomLeft", {{0x8000, 0xB5FF}, {0xB800, 0xFFFF}}, TFastLaneWork::Write, "no room for the helper's", 0}),
    [](const testing::TestParamInfo<PlanRow> &info) { return std::string(info.param.name); });

}  // namespace

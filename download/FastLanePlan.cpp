#include "download/FastLanePlan.h"

#include "download/BoardMemoryMap.h"
#include "download/NextBlock.h"
#include "link/monitor/HelperCode.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

std::string range(int first, int last)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%.4X-0x%.4X", first, last);
    return text;
}

bool anyUsed(const T64k &mem, int first, int last)
{
    for (int a = first; a <= last; ++a)
        if (mem.Used[a])
            return true;
    return false;
}

// The first stretch of `bytes` addresses of external RAM outside the EEPROM that the image
// leaves unused.
std::optional<std::uint16_t> findRoom(const T64k &mem, int bytes)
{
    int runFirst = ExternalRamFirst;
    for (int a = ExternalRamFirst; a <= 0xFFFF; ++a) {
        if (mem.Used[a] || (a >= EepromFirst && a <= EepromLast)) {
            runFirst = a + 1;
            continue;
        }
        if (a - runFirst + 1 == bytes)
            return static_cast<std::uint16_t>(runFirst);
    }
    return std::nullopt;
}

}  // namespace

TFastLanePlan PlanFastLane(const T64k &mem, TFastLaneWork work)
{
    const bool burn = work == TFastLaneWork::Burn;
    TFastLanePlan plan;
    if (anyUsed(mem, HelperStubFirst, HelperFreeEnd - 1)) {
        plan.Obstacle = "the image uses the part of the monitor's free area that the helper needs (" +
                        range(HelperStubFirst, HelperFreeEnd - 1) + ")";
        return plan;
    }
    int longest = 0;
    TBlockState block;
    while (block.NextBlock(mem)) {
        if (burn && (block.Start < EepromFirst || block.End > EepromLast)) {
            plan.Obstacle = "the burn has bytes outside the EEPROM";
            return plan;
        }
        longest = std::max<int>(longest, block.Length);
    }
    plan.NeedsMain = work != TFastLaneWork::Read;
    if (!plan.NeedsMain)
        return plan;
    // The burn routine and what it calls come last in the main part: a write leaves them out.
    static_assert(HelperChecksumEntry < HelperBurnEntry && HelperStreamEntry < HelperBurnEntry);
    plan.MainBytes = static_cast<std::uint16_t>(burn ? HelperMainCode.size() : HelperBurnEntry - HelperOrigin);
    const int bytes = plan.MainBytes + (burn ? longest : 0);
    const auto room = findRoom(mem, bytes);
    if (!room) {
        plan.Obstacle = "no room for the helper's " + std::to_string(bytes) + " bytes in external RAM";
        return plan;
    }
    plan.MainAt = *room;
    plan.StagingAt = static_cast<std::uint16_t>(*room + plan.MainBytes);
    plan.RoomBytes = static_cast<std::uint16_t>(bytes);
    return plan;
}

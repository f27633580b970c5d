#pragma once
// Whether an image can go by the fast lane (FastLane.h), and where the helper's parts go: the
// stub and the routines' variables in the monitor's free area, which the image must leave
// alone; the main part, when blocks are written or burned, and a burn's staging area for its
// longest block, in a stretch of external RAM that the image does not use. A read of the board
// needs only the stub, and leaves the board's memory as it found it.
#include "image/Mem64k.h"

#include <cstdint>
#include <string>

struct TFastLanePlan {
    // Why the image cannot go by the fast lane; empty when it can.
    std::string Obstacle;
    bool NeedsMain = false;       // blocks written or burned through the helper's routines
    std::uint16_t MainAt = 0;     // where the main part goes
    std::uint16_t MainBytes = 0;  // the part of it the work needs: a write stops short of the burn
    std::uint16_t StagingAt = 0;  // a burn: where a block's new values wait, after the main part
    std::uint16_t RoomBytes = 0;  // the main part and the staging area together

    bool Possible() const { return Obstacle.empty(); }
};

// What the fast lane carries: a read of the board, blocks written into RAM, or burned.
enum class TFastLaneWork { Read, Write, Burn };

TFastLanePlan PlanFastLane(const T64k &mem, TFastLaneWork work);

#pragma once
// One direction of a marginal line (BoardFaults' MarginalLine): which of the characters sent
// above its rate arrive with a bit turned over, and which bit. Each direction draws from its own
// generator, seeded from the board's seed, only for characters above the rate, so the hits fall
// on the same characters in every run whatever the order the two directions are served in.
#include "board/BoardFaults.h"

#include <cstdint>
#include <optional>
#include <random>

class MarginalLineDirection {
public:
    // `direction` tells the two directions' generators apart.
    MarginalLineDirection(const std::optional<MarginalLine> &line, std::uint32_t seed, std::uint32_t direction);

    // What arrives of `value` sent at `baud`.
    std::uint8_t cross(std::uint8_t value, unsigned baud);

private:
    std::optional<MarginalLine> line_;
    std::mt19937 random_;
};

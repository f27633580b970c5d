#include "board/MarginalLineDirection.h"

#include "board/SerialFrame.h"

namespace {

std::mt19937 seeded(std::uint32_t seed, std::uint32_t direction)
{
    std::seed_seq sequence{seed, direction};
    return std::mt19937(sequence);
}

// The generator's raw numbers, not a distribution's: the standard fixes mt19937's output but
// leaves the distributions to each library, and a seed must give the same hits everywhere.
constexpr double kGeneratorRange = 4294967296.0;

} // namespace

MarginalLineDirection::MarginalLineDirection(const std::optional<MarginalLine> &line, std::uint32_t seed,
                                             std::uint32_t direction)
    : line_(line), random_(seeded(seed, direction))
{
}

std::uint8_t MarginalLineDirection::cross(std::uint8_t value, unsigned baud)
{
    if (!line_ || rateAtMost(baud, line_->aboveBaud))
        return value;
    const bool hit = double(random_()) < line_->fraction * kGeneratorRange;
    const unsigned bit = random_() % 8;
    return hit ? static_cast<std::uint8_t>(value ^ (1u << bit)) : value;
}

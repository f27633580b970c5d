#include "board/Watchdog.h"

namespace {
// CR1:CR0 = 00, 01, 10, 11.
constexpr std::uint64_t kScale[4] = {1, 4, 16, 64};
}  // namespace

void Watchdog::reset(std::uint64_t resetCycle, bool enabled)
{
    *this = Watchdog();
    chain_.resetCycle = resetCycle;
    enabled_ = enabled;
    clearedAt_ = resetCycle;
}

void Watchdog::setRate(std::uint8_t crBits)
{
    scale_ = kScale[crBits & 0x03];
}

// Other values neither arm nor clear; a clear needs the arming write first, with anything in
// between.
void Watchdog::write(std::uint8_t value, std::uint64_t cycle)
{
    if (value == kArm) {
        armed_ = true;
    } else if (value == kClear && armed_) {
        armed_ = false;
        clearedAt_ = cycle;
    }
}

std::optional<std::uint64_t> Watchdog::timeout() const
{
    if (!enabled_)
        return std::nullopt;
    return chain_.tickAfter(clearedAt_, kTick) + scale_ * kTick;
}

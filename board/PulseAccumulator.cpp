#include "board/PulseAccumulator.h"

#include "board/RegisterMap.h"

using namespace hc11;

namespace {
constexpr std::uint64_t kCountRange = 0x100;
}

void PulseAccumulator::reset(const ClockChain &chain)
{
    *this = PulseAccumulator();
    chain_ = chain;
    settledAt_ = chain.resetCycle;
}

bool PulseAccumulator::gateOpen() const
{
    const bool countsWhileHigh = !(control_ & PEDGE);
    return (control_ & PAEN) && (control_ & PAMOD) && input_ == countsWhileHigh;
}

std::uint64_t PulseAccumulator::countAt(std::uint64_t cycle) const
{
    if (!gateOpen() || cycle <= settledAt_)
        return total_;
    return total_ + chain_.ticksBy(cycle, kGateClock) - chain_.ticksBy(settledAt_, kGateClock);
}

// Folds the gated counting so far into the total, so that the gate or the count can change.
void PulseAccumulator::settle(std::uint64_t cycle)
{
    total_ = countAt(cycle);
    settledAt_ = std::max(settledAt_, cycle);
}

void PulseAccumulator::setControl(std::uint8_t pactl, std::uint64_t cycle)
{
    settle(cycle);
    control_ = pactl & (PAEN | PAMOD | PEDGE);
}

std::uint8_t PulseAccumulator::countOne()
{
    ++total_;
    return total_ % kCountRange == 0 ? PAOVF : 0;
}

std::uint8_t PulseAccumulator::setInput(bool high, std::uint64_t cycle)
{
    settle(cycle);
    if (high == input_)
        return 0;
    input_ = high;
    if (!(control_ & PAEN))
        return 0;
    const bool risingSelected = control_ & PEDGE;
    if (control_ & PAMOD) {
        // The gate closes on the edge that PEDGE does not count on: falling for PEDGE = 0.
        return high == risingSelected ? PAIF : 0;
    }
    return high == risingSelected ? static_cast<std::uint8_t>(PAIF | countOne()) : 0;
}

void PulseAccumulator::write(std::uint8_t value, std::uint64_t cycle)
{
    settle(cycle);
    total_ = (total_ & ~(kCountRange - 1)) | value;
}

std::optional<std::uint64_t> PulseAccumulator::nextOverflow() const
{
    if (!gateOpen())
        return std::nullopt;
    const std::uint64_t toGo = kCountRange - total_ % kCountRange;
    return chain_.tick(chain_.ticksBy(settledAt_, kGateClock) + toGo, kGateClock);
}

std::uint8_t PulseAccumulator::advanceTo(std::uint64_t cycle)
{
    const std::uint64_t before = total_ / kCountRange;
    settle(cycle);
    return total_ / kCountRange != before ? PAOVF : 0;
}

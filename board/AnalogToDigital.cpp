#include "board/AnalogToDigital.h"

#include "board/RegisterMap.h"

using namespace hc11;

namespace {
constexpr unsigned kResults = 4;
constexpr std::uint8_t kChannelBits = CD | CC | CB | CA;
}  // namespace

void AnalogToDigital::reset()
{
    const auto inputs = inputs_;  // what the outside world applies stays applied
    *this = AnalogToDigital();
    inputs_ = inputs;
}

// What the conversion into result register `slot` (0 for ADR1) reads.
std::uint8_t AnalogToDigital::convert(unsigned slot) const
{
    const unsigned channel = (adctl_ & MULT) ? (adctl_ & (CD | CC)) + slot : adctl_ & kChannelBits;
    if (channel < kInputs)
        return inputs_[channel];
    switch (channel) {
    case 0x0C: return 0xFF;  // V_RH
    case 0x0E: return 0x80;  // V_RH / 2
    default: return 0x00;    // V_RL, and the reserved channels
    }
}

void AnalogToDigital::advanceTo(std::uint64_t cycle)
{
    if (!converting_ || cycle < started_)
        return;
    std::uint64_t finished = (cycle - started_) / kConversionCycles;
    if (!(adctl_ & SCAN) && finished > kResults)
        finished = kResults;
    // Only the latest conversion into each register matters.
    const std::uint64_t first = finished > done_ + kResults ? finished - kResults : done_;
    for (std::uint64_t n = first; n < finished; ++n)
        results_[n % kResults] = convert(static_cast<unsigned>(n % kResults));
    if (done_ < kResults && finished >= kResults) {
        adctl_ |= CCF;
        ++events_;
    }
    done_ = finished;
    if (!(adctl_ & SCAN) && done_ == kResults)
        converting_ = false;
}

std::optional<std::uint64_t> AnalogToDigital::nextChange() const
{
    if (!converting_ || (adctl_ & CCF))
        return std::nullopt;
    return started_ + kResults * kConversionCycles;
}

std::uint8_t AnalogToDigital::read(std::uint16_t address, std::uint64_t cycle)
{
    advanceTo(cycle);
    if (address == ADCTL)
        return adctl_;
    return results_.at(address - ADR1);
}

// Any write to ADCTL clears CCF and starts a sequence; the result registers are read-only.
void AnalogToDigital::write(std::uint16_t address, std::uint8_t value, std::uint64_t cycle)
{
    advanceTo(cycle);
    if (address != ADCTL)
        return;
    adctl_ = value & (SCAN | MULT | kChannelBits);
    converting_ = true;
    started_ = cycle;
    done_ = 0;
}

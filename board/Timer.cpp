#include "board/Timer.h"

#include "board/EarliestCycle.h"
#include "board/RegisterMap.h"

#include <algorithm>
#include <utility>

using namespace hc11;

namespace {

// PR1:PR0 = 00, 01, 10, 11.
constexpr std::uint64_t kPrescale[4] = {1, 4, 8, 16};
// The real-time interrupt's fastest period, RTR1:RTR0 = 00; each step doubles it.
constexpr std::uint64_t kRtiBasePeriod = 1u << 13;
constexpr std::uint64_t kCounterRange = 0x10000;
// The output pins of port A that the compares reach: OC1 all five, OCx (x = 2..5) the one bit
// 0x80 >> (x - 1); TOCx lies at TOC1 + 2 (x - 1) and its flag at OC1F >> (x - 1).
constexpr std::uint8_t kCompareMaskPins = 0xF8;

std::uint8_t compareBit(unsigned channel)
{
    return static_cast<std::uint8_t>(OC1F >> channel);
}

}  // namespace

bool Timer::owns(std::uint16_t address)
{
    return address == PORTA || (address >= CFORC && address <= PACNT);
}

// Reset leaves the input captures alone, and keeps the pin changes not yet taken; the pins
// drop to 0 as the port's direction and the compares' actions go back to their reset values.
void Timer::reset(std::uint64_t resetCycle, bool specialMode)
{
    const std::array<std::uint16_t, 3> captures = captures_;
    std::vector<PortChange> portChanges = std::move(portChanges_);
    const bool pinsWereSet = reportedA_ != 0;
    *this = Timer();
    captures_ = captures;
    portChanges_ = std::move(portChanges);
    if (pinsWereSet)
        portChanges_.push_back({resetCycle, Port::A, 0});
    chain_.resetCycle = resetCycle;
    specialMode_ = specialMode;
    anchorCycle_ = resetCycle;
    advancedTo_ = resetCycle;
    pulseAccumulator_.reset(chain_);
    scheduleAll(resetCycle);
    nextOverflow_ = overflowCycle(resetCycle);
    nextRti_ = chain_.tickAfter(resetCycle, rtiPeriod());
}

std::uint16_t Timer::count(std::uint64_t cycle) const
{
    const std::uint64_t ticks = chain_.ticksBy(cycle, prescale_) - chain_.ticksBy(anchorCycle_, prescale_);
    return static_cast<std::uint16_t>(anchorCount_ + ticks);
}

// The first cycle from `from` on in which TCNT holds `value`.
std::uint64_t Timer::matchCycle(std::uint16_t value, std::uint64_t from) const
{
    const auto countsToGo = static_cast<std::uint16_t>(value - count(from));
    if (countsToGo == 0)
        return from;
    return chain_.tick(chain_.ticksBy(from, prescale_) + countsToGo, prescale_);
}

// The first cycle after `from` in which TCNT has rolled over to 0x0000.
std::uint64_t Timer::overflowCycle(std::uint64_t from) const
{
    const std::uint16_t now = count(from);
    const std::uint64_t countsToGo = now == 0 ? kCounterRange : kCounterRange - now;
    return chain_.tick(chain_.ticksBy(from, prescale_) + countsToGo, prescale_);
}

std::uint64_t Timer::rtiPeriod() const
{
    return kRtiBasePeriod << (pactl_ & (RTR1 | RTR0));
}

std::uint8_t Timer::outputsA() const
{
    return static_cast<std::uint8_t>(0x70 | (pactl_ & DDRA7) | (pactl_ & DDRA3));
}

// OC5 shares its register and pin with input capture 4; I4/O5 picks the capture.
bool Timer::compareEnabled(unsigned channel) const
{
    return channel != 4 || !(pactl_ & I4O5);
}

bool Timer::drivesPin(unsigned channel) const
{
    if (channel == 0)
        return oc1m_ & kCompareMaskPins;
    const unsigned shift = 8 - 2 * channel;
    return compareEnabled(channel) && ((tctl1_ >> shift) & 0x03) != 0;
}

void Timer::schedule(unsigned channel)
{
    Compare &compare = compares_[channel];
    compare.next.reset();
    if (compareEnabled(channel))
        compare.next = matchCycle(compare.value, compare.from);
}

void Timer::scheduleAll(std::uint64_t from)
{
    for (unsigned channel = 0; channel < kCompares; ++channel) {
        compares_[channel].from = std::max(compares_[channel].from, from);
        schedule(channel);
    }
}

std::optional<std::uint64_t> Timer::earliestEvent() const
{
    std::optional<std::uint64_t> best = nextOverflow_;
    earliest(best, nextRti_);
    earliest(best, forceAt_);
    earliest(best, pulseAccumulator_.nextOverflow());
    for (const Compare &compare : compares_)
        earliest(best, compare.next);
    return best;
}

std::optional<std::uint64_t> Timer::nextChange() const
{
    std::optional<std::uint64_t> best;
    if (!(tflg2_ & TOF))
        best = nextOverflow_;
    if (!(tflg2_ & RTIF))
        earliest(best, nextRti_);
    if (!(tflg2_ & PAOVF))
        earliest(best, pulseAccumulator_.nextOverflow());
    earliest(best, forceAt_);
    for (unsigned channel = 0; channel < kCompares; ++channel)
        if (!(tflg1_ & compareBit(channel)) || drivesPin(channel))
            earliest(best, compares_[channel].next);
    return best;
}

std::optional<std::uint64_t> Timer::nextRequest() const
{
    std::optional<std::uint64_t> best;
    const std::uint8_t waiting2 = tmsk2_ & static_cast<std::uint8_t>(~tflg2_);
    if (waiting2 & TOI)
        best = nextOverflow_;
    if (waiting2 & RTII)
        earliest(best, nextRti_);
    if (waiting2 & PAOVI)
        earliest(best, pulseAccumulator_.nextOverflow());
    const std::uint8_t waiting1 = tmsk1_ & static_cast<std::uint8_t>(~tflg1_);
    for (unsigned channel = 0; channel < kCompares; ++channel)
        if (waiting1 & compareBit(channel))
            earliest(best, compares_[channel].next);
    // OC1 and CFORC can move PA7, the pulse accumulator's input.
    if (waiting2 & PAII) {
        earliest(best, compares_[0].next);
        earliest(best, forceAt_);
    }
    return best;
}

void Timer::advanceTo(std::uint64_t cycle)
{
    if (cycle <= advancedTo_)
        return;
    for (auto event = earliestEvent(); event && *event <= cycle; event = earliestEvent())
        processEvents(*event);
    raise(tflg2_, pulseAccumulator_.advanceTo(cycle));
    advancedTo_ = cycle;
}

// Everything due in `cycle`, in the order the chip resolves it: the compares' pin actions (OC1
// last, so that it wins a pin), their flags, the forced actions, then the other flags.
void Timer::processEvents(std::uint64_t cycle)
{
    std::uint8_t matched = 0;
    for (unsigned channel = 0; channel < kCompares; ++channel) {
        Compare &compare = compares_[channel];
        if (compare.next != cycle)
            continue;
        matched |= compareBit(channel);
        // No further match until TCNT moves on, or TOCx is written.
        compare.from = chain_.tickAfter(cycle, prescale_);
        schedule(channel);
    }
    if (forceAt_ == cycle) {
        applyPinActions(forced_);
        forced_ = 0;
        forceAt_.reset();
    }
    applyPinActions(matched);
    raise(tflg1_, matched);
    if (nextOverflow_ == cycle) {
        raise(tflg2_, TOF);
        nextOverflow_ = overflowCycle(cycle + 1);
    }
    if (nextRti_ == cycle) {
        raise(tflg2_, RTIF);
        nextRti_ = cycle + rtiPeriod();
    }
    raise(tflg2_, pulseAccumulator_.advanceTo(cycle));
    pinsChanged(cycle);
}

// OMx:OLx = 01 toggles, 10 clears, 11 sets the pin; OC1 then writes OC1D into the OC1M pins.
void Timer::applyPinActions(std::uint8_t channels)
{
    for (unsigned channel = 1; channel < kCompares; ++channel) {
        if (!(channels & compareBit(channel)) || !drivesPin(channel))
            continue;
        const std::uint8_t pin = compareBit(channel);  // OCx drives bit 0x80 >> (x - 1) too
        switch ((tctl1_ >> (8 - 2 * channel)) & 0x03) {
        case 1: latchA_ ^= pin; break;
        case 2: latchA_ &= static_cast<std::uint8_t>(~pin); break;
        case 3: latchA_ |= pin; break;
        default: break;
        }
    }
    if (channels & OC1F) {
        const std::uint8_t mask = oc1m_ & kCompareMaskPins;
        latchA_ = static_cast<std::uint8_t>((latchA_ & ~mask) | (oc1d_ & mask));
    }
}

void Timer::raise(std::uint8_t &flags, std::uint8_t bits)
{
    if (bits & ~flags)
        ++events_;
    flags |= bits;
}

// Records the new levels, if the pins changed, and hands PA7 to the pulse accumulator.
void Timer::pinsChanged(std::uint64_t cycle)
{
    const std::uint8_t pins = portA();
    if (pins == reportedA_)
        return;
    ++events_;
    portChanges_.push_back({cycle, Port::A, pins});
    if ((pins ^ reportedA_) & 0x80)
        raise(tflg2_, pulseAccumulator_.setInput(pins & 0x80, cycle));
    reportedA_ = pins;
}

std::vector<PortChange> Timer::takePortChanges()
{
    return std::exchange(portChanges_, {});
}

std::uint8_t Timer::read(std::uint16_t address, std::uint64_t cycle)
{
    advanceTo(cycle);
    if (address >= TOC1 && address < TCTL1) {
        const std::uint16_t value = compares_[(address - TOC1) / 2].value;
        return static_cast<std::uint8_t>((address - TOC1) % 2 ? value : value >> 8);
    }
    if (address >= TIC1 && address < TOC1) {
        const std::uint16_t value = captures_[(address - TIC1) / 2];
        return static_cast<std::uint8_t>((address - TIC1) % 2 ? value : value >> 8);
    }
    switch (address) {
    case PORTA: return portA();
    case OC1M: return oc1m_;
    case OC1D: return oc1d_;
    case TCNT:
        lowByteLatch_ = static_cast<std::uint8_t>(count(cycle));
        lowByteLatchedFor_ = cycle + 1;
        return static_cast<std::uint8_t>(count(cycle) >> 8);
    case TCNT + 1:
        return cycle == lowByteLatchedFor_ ? lowByteLatch_ : static_cast<std::uint8_t>(count(cycle));
    case TCTL1: return tctl1_;
    case TCTL2: return tctl2_;
    case TMSK1: return tmsk1_;
    case TFLG1: return tflg1_;
    case TMSK2: return tmsk2_;
    case TFLG2: return tflg2_;
    case PACTL: return pactl_;
    case PACNT: return pulseAccumulator_.read(cycle);
    default: return 0;  // CFORC always reads 0
    }
}

void Timer::write(std::uint16_t address, std::uint8_t value, std::uint64_t cycle)
{
    advanceTo(cycle);
    if (address >= TOC1 && address < TCTL1) {
        writeCompare((address - TOC1) / 2, (address - TOC1) % 2 == 0, value, cycle);
        return;
    }
    switch (address) {
    case PORTA: {
        std::uint8_t locked = 0;
        for (unsigned channel = 1; channel < kCompares; ++channel)
            if (drivesPin(channel))
                locked |= compareBit(channel);
        latchA_ = static_cast<std::uint8_t>((latchA_ & locked) | (value & kCompareMaskPins & ~locked));
        break;
    }
    case CFORC:
        if (value & kCompareMaskPins) {
            forced_ |= value & kCompareMaskPins;
            forceAt_ = chain_.tickAfter(cycle, prescale_);
        }
        break;
    case OC1M: oc1m_ = value & kCompareMaskPins; break;
    case OC1D: oc1d_ = value & kCompareMaskPins; break;
    case TCTL1: tctl1_ = value; break;
    case TCTL2: tctl2_ = value; break;
    case TMSK1: tmsk1_ = value; break;
    case TFLG1: tflg1_ &= static_cast<std::uint8_t>(~value); break;
    case TMSK2: writeTmsk2(value, cycle); break;
    case TFLG2: tflg2_ &= static_cast<std::uint8_t>(~(value & kFlags2)); break;
    case PACTL: writePactl(value, cycle); break;
    case PACNT: pulseAccumulator_.write(value, cycle); break;
    default: break;  // TCNT and the input captures are read-only in the modes modelled
    }
    pinsChanged(cycle);
}

// The high byte written inhibits the compare in the next cycle, in which a 16-bit store writes
// the low byte; either way the value written counts from the cycle after its write.
void Timer::writeCompare(unsigned channel, bool highByte, std::uint8_t value, std::uint64_t cycle)
{
    Compare &compare = compares_[channel];
    compare.value = highByte ? static_cast<std::uint16_t>((compare.value & 0x00FF) | value << 8)
                             : static_cast<std::uint16_t>((compare.value & 0xFF00) | value);
    compare.from = cycle + (highByte ? 2 : 1);
    schedule(channel);
}

void Timer::writeTmsk2(std::uint8_t value, std::uint64_t cycle)
{
    constexpr std::uint8_t kPrescaleBits = PR1 | PR0;
    tmsk2_ = static_cast<std::uint8_t>((tmsk2_ & kPrescaleBits) | (value & (TOI | RTII | PAOVI | PAII)));
    const bool mayPrescale = specialMode_ || (!prescalerLocked_ && chain_.since(cycle) < kProtectedWindowCycles);
    prescalerLocked_ = true;
    if (!mayPrescale || (value & kPrescaleBits) == (tmsk2_ & kPrescaleBits))
        return;
    // TCNT keeps its count and goes on at the new tap's ticks.
    anchorCount_ = count(cycle);
    anchorCycle_ = cycle;
    tmsk2_ = static_cast<std::uint8_t>((tmsk2_ & ~kPrescaleBits) | (value & kPrescaleBits));
    prescale_ = kPrescale[value & kPrescaleBits];
    scheduleAll(cycle + 1);
    nextOverflow_ = overflowCycle(cycle + 1);
}

void Timer::writePactl(std::uint8_t value, std::uint64_t cycle)
{
    const bool rateChanged = ((value ^ pactl_) & (RTR1 | RTR0)) != 0;
    pactl_ = value;
    pulseAccumulator_.setControl(value, cycle);
    schedule(4);  // I4/O5 may have switched OC5 on or off
    if (rateChanged)
        nextRti_ = chain_.tickAfter(cycle, rtiPeriod());
}

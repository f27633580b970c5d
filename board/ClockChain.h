#pragma once
// The MC68HC11's divider chain: one binary counter of E cycles that starts at reset and that the
// timer prescaler, the real-time interrupt, the pulse accumulator's E/64 clock and the COP all
// tap. A tap of period P ticks at reset + P, reset + 2P, ...; since the chain never stops, a
// period counts from the previous tick, not from whatever the program did in between.
#include <cstdint>

// In normal modes the time-protected control bits (OPTION's IRQE, DLY and CR1:CR0, TMSK2's
// PR1:PR0, and BPROT's bits being cleared) take a write only this many cycles after reset.
inline constexpr std::uint64_t kProtectedWindowCycles = 64;

struct ClockChain {
    std::uint64_t resetCycle = 0;

    // Whole ticks of period `period` from reset up to and including `cycle`.
    std::uint64_t ticksBy(std::uint64_t cycle, std::uint64_t period) const
    {
        return cycle < resetCycle ? 0 : (cycle - resetCycle) / period;
    }
    // The first tick of period `period` after `cycle`.
    std::uint64_t tickAfter(std::uint64_t cycle, std::uint64_t period) const
    {
        return resetCycle + (ticksBy(cycle, period) + 1) * period;
    }
    // The start of the n-th tick period, counted like ticksBy.
    std::uint64_t tick(std::uint64_t n, std::uint64_t period) const { return resetCycle + n * period; }
    // Cycles since reset.
    std::uint64_t since(std::uint64_t cycle) const { return cycle - resetCycle; }
};

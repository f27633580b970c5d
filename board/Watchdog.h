#pragma once
// The MC68HC11's COP watchdog: enabled at reset when CONFIG's NOCOP bit is clear (and, in the
// special modes, TEST1's DISR not set), it resets the chip unless the program writes 0x55 and
// then 0xAA to COPRST in time. It counts the E / 2^15 tap of the clock chain, further divided by
// 1, 4, 16 or 64 (OPTION's CR1:CR0). The manual gives the time-out a tolerance of minus zero to
// plus one E / 2^15 period, because the first tick after a clearing comes anywhere within one
// period; so here the time-out is that first tick plus the whole scaled period. Out of reset
// the first tick comes one full period after reset, so the first time-out falls at the top of the
// tolerance: (1 + 1, 4, 16 or 64) x 2^15 cycles after reset.
#include "board/ClockChain.h"

#include <cstdint>
#include <optional>

class Watchdog {
public:
    static constexpr std::uint64_t kTick = 1u << 15;
    static constexpr std::uint8_t kArm = 0x55, kClear = 0xAA;

    void reset(std::uint64_t resetCycle, bool enabled);
    // OPTION's CR1:CR0.
    void setRate(std::uint8_t crBits);
    // A write to COPRST.
    void write(std::uint8_t value, std::uint64_t cycle);
    // When the COP resets the chip unless the program clears it first; nothing when disabled.
    std::optional<std::uint64_t> timeout() const;

private:
    ClockChain chain_;
    bool enabled_ = false;
    bool armed_ = false;
    std::uint64_t scale_ = 1;
    std::uint64_t clearedAt_ = 0;
};

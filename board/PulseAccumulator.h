#pragma once
// The MC68HC11's 8-bit pulse accumulator (PACNT), fed by the PAI input on port A bit 7.
// Modelled, with PAEN set: event counting (PAMOD = 0), one count and PAIF on each falling edge
// (PEDGE = 0) or rising edge (PEDGE = 1); gated time accumulation (PAMOD = 1), one count on each
// E/64 tick of the clock chain while PAI is high (PEDGE = 0) or low (PEDGE = 1), and PAIF on the
// edge that closes the gate; PAOVF when the count rolls over from 0xFF to 0x00. Nothing outside
// the board drives PAI: it sees port A bit 7 as the program drives it when DDRA7 makes it an
// output, and a low level otherwise.
#include "board/ClockChain.h"

#include <cstdint>
#include <optional>

class PulseAccumulator {
public:
    // The E/64 clock of gated mode.
    static constexpr std::uint64_t kGateClock = 64;

    void reset(const ClockChain &chain);

    // PACTL's PAEN, PAMOD and PEDGE, from `cycle` on.
    void setControl(std::uint8_t pactl, std::uint64_t cycle);
    // PAI changes level at `cycle`. Returns the TFLG2 flags this raised.
    std::uint8_t setInput(bool high, std::uint64_t cycle);
    std::uint8_t read(std::uint64_t cycle) const { return static_cast<std::uint8_t>(countAt(cycle)); }
    void write(std::uint8_t value, std::uint64_t cycle);

    // When gated counting next rolls the count over, if it is counting.
    std::optional<std::uint64_t> nextOverflow() const;
    // Takes the count up to `cycle`. Returns PAOVF if it rolled over on the way.
    std::uint8_t advanceTo(std::uint64_t cycle);

private:
    bool gateOpen() const;
    std::uint64_t countAt(std::uint64_t cycle) const;
    void settle(std::uint64_t cycle);
    std::uint8_t countOne();

    ClockChain chain_;
    std::uint8_t control_ = 0;  // PAEN | PAMOD | PEDGE
    bool input_ = false;
    // The count so far, never wrapped, so that every multiple of 256 passed is an overflow.
    std::uint64_t total_ = 0;
    std::uint64_t settledAt_ = 0;  // total_ holds the count at this cycle
};

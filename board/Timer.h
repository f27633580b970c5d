#pragma once
// The MC68HC11E timing system and port A, whose pins it drives: the free-running counter TCNT
// behind its prescaler, the overflow flag, output compares OC1 to OC5 with their flags and pin
// actions, the force register CFORC, the real-time interrupt, the pulse accumulator, and the
// flag and mask registers TFLG1/TMSK1 and TFLG2/TMSK2.
//
// Time, as everywhere on the board, is the E-cycle count, and the timer catches up lazily: each
// access first brings it to the access's cycle. What a cycle shows:
// - TCNT is 0x0000 in the cycle of the first reset-vector fetch (the chip holds it at 0xFFFF
//   during reset and starts it as the vector goes out) and advances with each tick of the
//   prescaler tap, E / 1, 4, 8 or 16 (PR1:PR0, writable in normal modes only by the first TMSK2
//   write within 64 cycles of reset). Reading the high byte latches the low byte for the next
//   cycle, so LDD TCNT gets one coherent count.
// - An output compare matches in the first cycle in which TCNT equals TOCx: from that cycle
//   OCxF reads 1 and the pin shows its new level; OC1 wins a pin that another compare changes in
//   the same cycle. Writing TOCx's high byte inhibits that compare in the next cycle (the one in
//   which LDD/STD writes the low byte); a new value compares from the cycle after its write.
// - TOF rises when TCNT rolls over from 0xFFFF to 0x0000 (not on the start at reset); the
//   real-time interrupt's RTIF every E / 2^(13 + RTR) cycles, the first one whole period after
//   reset; CFORC's pin actions happen at the next tick of the timer's clock, without flags.
// Port A: PA6-PA4 are outputs, PA7 and PA3 too when DDRA7 and DDRA3 say so, PA2-PA0 inputs.
// Nothing is wired to the inputs: they read 0. A pin that OC2-OC5 drive (OMx:OLx not 00, and for
// OC5 I4/O5 clear) ignores writes to PORTA; OC1 only acts at its matches.
// Not modelled: input captures (TICx hold what they hold; nothing drives their pins) and the
// special modes' writable TCNT.
#include "board/ClockChain.h"
#include "board/PortChange.h"
#include "board/PulseAccumulator.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class Timer {
public:
    // Everything from PORTA at 0x1000 and from CFORC at 0x100B to PACNT at 0x1027.
    static bool owns(std::uint16_t address);

    // `resetCycle` is the cycle of the first reset-vector fetch; the special modes lift the
    // time protection of PR1:PR0.
    void reset(std::uint64_t resetCycle, bool specialMode);
    std::uint8_t read(std::uint16_t address, std::uint64_t cycle);
    void write(std::uint16_t address, std::uint8_t value, std::uint64_t cycle);

    void advanceTo(std::uint64_t cycle);
    // The next cycle at which a flag rises or a pin changes by itself, if any.
    std::optional<std::uint64_t> nextChange() const;
    // The next cycle at which a flag whose interrupt is enabled rises, if any.
    std::optional<std::uint64_t> nextRequest() const;
    // Counts the flags that rose and pin changes, so a caller can tell whether any happened.
    std::uint64_t eventCount() const { return events_; }

    // Flags set whose interrupt is enabled, in the bit positions of TFLG1 and TFLG2.
    std::uint8_t requests1() const { return tflg1_ & tmsk1_; }
    std::uint8_t requests2() const { return tflg2_ & tmsk2_ & kFlags2; }
    // Port A's output pins now; inputs read 0.
    std::uint8_t portA() const { return latchA_ & outputsA(); }
    // Changes of port A's outputs since the last call, oldest first.
    std::vector<PortChange> takePortChanges();

private:
    static constexpr unsigned kCompares = 5;
    static constexpr std::uint8_t kFlags2 = 0xF0;

    struct Compare {
        std::uint16_t value = 0xFFFF;
        std::uint64_t from = 0;  // the first cycle it may match with this value
        std::optional<std::uint64_t> next;
    };

    std::uint16_t count(std::uint64_t cycle) const;
    std::uint64_t matchCycle(std::uint16_t value, std::uint64_t from) const;
    std::uint64_t overflowCycle(std::uint64_t from) const;
    std::uint64_t rtiPeriod() const;
    std::uint8_t outputsA() const;
    bool compareEnabled(unsigned channel) const;
    bool drivesPin(unsigned channel) const;
    std::optional<std::uint64_t> earliestEvent() const;
    void processEvents(std::uint64_t cycle);
    void applyPinActions(std::uint8_t channels);
    void raise(std::uint8_t &flags, std::uint8_t bits);
    void pinsChanged(std::uint64_t cycle);
    void schedule(unsigned channel);
    void scheduleAll(std::uint64_t from);
    void writeCompare(unsigned channel, bool highByte, std::uint8_t value, std::uint64_t cycle);
    void writeTmsk2(std::uint8_t value, std::uint64_t cycle);
    void writePactl(std::uint8_t value, std::uint64_t cycle);

    ClockChain chain_;
    bool specialMode_ = false;
    bool prescalerLocked_ = false;
    std::uint64_t prescale_ = 1;
    // TCNT is anchorCount_ at anchorCycle_ and counts prescaler ticks from there.
    std::uint64_t anchorCycle_ = 0;
    std::uint16_t anchorCount_ = 0;
    std::uint64_t lowByteLatchedFor_ = 0;  // TCNT's low byte as latched by a read of its high byte
    std::uint8_t lowByteLatch_ = 0;
    std::array<Compare, kCompares> compares_{};
    std::array<std::uint16_t, 3> captures_{};
    std::uint64_t nextOverflow_ = 0;
    std::uint64_t nextRti_ = 0;
    std::optional<std::uint64_t> forceAt_;
    std::uint8_t forced_ = 0;
    std::uint8_t tflg1_ = 0, tmsk1_ = 0, tflg2_ = 0, tmsk2_ = 0;
    std::uint8_t tctl1_ = 0, tctl2_ = 0, oc1m_ = 0, oc1d_ = 0, pactl_ = 0;
    std::uint8_t latchA_ = 0;
    std::uint8_t reportedA_ = 0;
    std::uint64_t advancedTo_ = 0;
    std::uint64_t events_ = 0;
    PulseAccumulator pulseAccumulator_;
    std::vector<PortChange> portChanges_;
};

#pragma once
// Lets the board jump over a program that only waits, such as a loop polling SCSR for RDRF,
// without changing a single cycle count. It watches for a backward jump, remembers the
// registers at its target and a count of changes (stores, volatile register reads, and SCI
// events such as a character arriving), and when the CPU is back at that target with the very
// same registers and nothing changed in between, the loop has reached a fixed point: every
// further pass is identical and lasts as many cycles, until the next SCI event changes what
// SCSR reads. So whole passes up to that event can be counted instead of run.
#include "board/cpu/Cpu.h"

#include <cstdint>

class PollingLoopSkipper {
public:
    // Called after every instruction. `pcBefore` is where the instruction started, `now` the
    // board's cycle after it, `changes` the count of changes so far, `limit` the first cycle at
    // which the line may change something. Returns the cycles of whole passes that can be
    // skipped (0 if none).
    std::uint64_t afterStep(std::uint16_t pcBefore, const Registers &registers, std::uint64_t now,
                            std::uint64_t changes, std::uint64_t limit);
    void forget() { watching_ = false; }

private:
    void watch(const Registers &registers, std::uint64_t now, std::uint64_t changes);

    bool watching_ = false;
    Registers atHead_;
    std::uint64_t cycleAtHead_ = 0;
    std::uint64_t changesAtHead_ = 0;
};

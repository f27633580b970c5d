#include "board/PollingLoopSkipper.h"

namespace {

bool sameRegisters(const Registers &a, const Registers &b)
{
    return a.a == b.a && a.b == b.b && a.x == b.x && a.y == b.y && a.sp == b.sp && a.pc == b.pc &&
           a.ccr == b.ccr;
}

} // namespace

void PollingLoopSkipper::watch(const Registers &registers, std::uint64_t now, std::uint64_t changes)
{
    watching_ = true;
    atHead_ = registers;
    cycleAtHead_ = now;
    changesAtHead_ = changes;
}

std::uint64_t PollingLoopSkipper::afterStep(std::uint16_t pcBefore, const Registers &registers,
                                            std::uint64_t now, std::uint64_t changes,
                                            std::uint64_t limit)
{
    if (watching_ && registers.pc == atHead_.pc) {
        std::uint64_t skip = 0;
        const std::uint64_t pass = now - cycleAtHead_;
        if (sameRegisters(registers, atHead_) && changes == changesAtHead_ && pass > 0 && limit > now)
            skip = (limit - now) / pass * pass;
        watch(registers, now + skip, changes);
        return skip;
    }
    if (registers.pc <= pcBefore)
        watch(registers, now, changes);
    return 0;
}

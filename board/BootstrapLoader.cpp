#include "board/BootstrapLoader.h"

#include <algorithm>

void BootstrapLoader::start(Chip &chip, std::uint64_t cycle)
{
    *this = BootstrapLoader();
    now_ = cycle;
    chip.sci().write(hc11::BAUD, kBaud1200, cycle);
    chip.sci().write(hc11::SCCR2, hc11::TE | hc11::RE, cycle);
}

std::optional<std::uint64_t> BootstrapLoader::runUntil(Chip &chip, std::uint64_t target)
{
    Sci &sci = chip.sci();
    while (state_ != State::Done) {
        const auto arrival = sci.nextArrival();
        if (!arrival || *arrival > target)
            break;
        now_ = std::max(now_, *arrival);
        sci.advanceTo(now_);
        const auto character = sci.takeReceived();
        if (!character)
            continue;  // the receiver was off, or the character overran one still unread
        if (state_ == State::AwaitingStartByte) {
            if (character->clean() && character->value == kStartByte) {
                state_ = State::Loading;
                startByteCycle_ = now_;
            }
            continue;
        }
        chip.ram()[stored_] = character->value;
        echo(sci, character->value);
        if (++stored_ == kProgramLength) {
            state_ = State::Done;
            return now_;
        }
    }
    now_ = std::max(now_, target);
    sci.advanceTo(now_);
    return std::nullopt;
}

// Like the ROM, waits for TDRE before it stores into SCDR; characters that come in meanwhile
// overrun as they would on the chip.
void BootstrapLoader::echo(Sci &sci, std::uint8_t value)
{
    if (!sci.transmitDataRegisterEmpty()) {
        now_ = std::max(now_, *sci.nextTransmitterEvent());
        sci.advanceTo(now_);
    }
    sci.write(hc11::SCDR, value, now_);
}

#pragma once
// The MC68HC11's bootstrap loader, as the serial line sees it, done in C++ rather than by
// running boot ROM code: it listens at 1200 baud, waits for a start byte 0xFF received
// cleanly, then stores the next 256 characters in internal RAM from 0x0000 upwards, echoing
// each one, and hands over to the program at 0x0000 after the last.
// Unlike the chip, which listens at 7812 baud first and takes a garbled 0xFF as the sign to
// drop to 1200, this loader only ever accepts the start byte at 1200 baud: the host we serve
// always uses 1200, and a start byte at any other speed leaves the board waiting. The break
// the chip sends at reset is not modelled. It reacts to each character the cycle it arrives.
#include "board/Chip.h"

#include <cstdint>
#include <optional>

class BootstrapLoader {
public:
    static constexpr std::uint8_t kStartByte = 0xFF;
    static constexpr unsigned kProgramLength = 256;
    // BAUD for 1202 baud at E = 2 MHz (prescaler 13, rate divider 8).
    static constexpr std::uint8_t kBaud1200 = 0x33;

    enum class State { AwaitingStartByte, Loading, Done };

    // Reset: the SCI at 1200 baud with transmitter and receiver on, nothing received yet.
    void start(Chip &chip, std::uint64_t cycle);
    // Serves every character that arrives up to `target`. Returns the cycle at which the last
    // program byte has been stored and echoed, when that happens on the way.
    std::optional<std::uint64_t> runUntil(Chip &chip, std::uint64_t target);

    State state() const { return state_; }
    // When the start byte was accepted (valid once the state has left AwaitingStartByte).
    std::uint64_t startByteCycle() const { return startByteCycle_; }

private:
    void echo(Sci &sci, std::uint8_t value);

    State state_ = State::AwaitingStartByte;
    unsigned stored_ = 0;
    std::uint64_t now_ = 0;
    std::uint64_t startByteCycle_ = 0;
};

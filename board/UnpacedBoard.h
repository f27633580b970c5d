#pragma once
// A Board with no host on its line, run as fast as this machine allows: board time, not wall
// time. It gathers what the program sends as text, and puts the host's characters on the line
// at the rate the SCI runs at, as a terminal set to the program's rate would. A PinWaveform,
// when given, sees every edge of the lines and the pins.
#include "board/Board.h"
#include "board/PinWaveform.h"

#include <algorithm>
#include <cstdint>
#include <string>

class UnpacedBoard {
public:
    explicit UnpacedBoard(Board &board, PinWaveform *waveform = nullptr) : board_(board), waveform_(waveform) {}

    std::uint64_t now() const { return board_.cycles(); }
    // Runs until the board's clock reaches `cycle`.
    void runTo(std::uint64_t cycle);
    // Runs until `done()` holds or the clock reaches `deadline`; whether it held. It looks after
    // every slice of kWaitSlice cycles, so it stops at most a slice late.
    template <typename Done>
    bool runUntil(Done done, std::uint64_t deadline)
    {
        while (!done()) {
            if (now() >= deadline)
                return false;
            runTo(std::min(deadline, now() + kWaitSlice));
        }
        return true;
    }
    // The host sends `text` from now on, at the SCI's rate.
    void send(const std::string &text);
    // The STOP-button reset into bootstrap mode, and the power-up into the program.
    void reset();
    void powerUp();
    // Everything the program has sent since the board was made.
    const std::string &received() const { return received_; }

    Board &board() { return board_; }

    // 50 us: far below a character at any rate the examples use.
    static constexpr std::uint64_t kWaitSlice = 100;

private:
    // A pin's change reaches the waveform once the instruction that made it has run: up to the
    // longest instruction (IDIV, FDIV: 41 cycles) after the clock stood when the run began.
    static constexpr std::uint64_t kSettleMargin = 64;

    Board &board_;
    PinWaveform *waveform_;
    std::string received_;
};

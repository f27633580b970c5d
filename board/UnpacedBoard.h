#pragma once
// A Board with no host on its line, run as fast as this machine allows: board time, not wall
// time. It gathers what the program sends as text, and puts the host's characters on the line
// at the rate the SCI runs at, as a terminal set to the program's rate would.
#include "board/Board.h"

#include <cstdint>
#include <string>

class UnpacedBoard {
public:
    explicit UnpacedBoard(Board &board) : board_(board) {}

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
    // Everything the program has sent since the board was made.
    const std::string &received() const { return received_; }

    Board &board() { return board_; }

    // 50 us: far below a character at any rate the examples use.
    static constexpr std::uint64_t kWaitSlice = 100;

private:
    Board &board_;
    std::string received_;
};

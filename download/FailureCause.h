#pragma once
// What lies under a download's message: the step it failed in as that step stood (DownloadStep.h)
// and what went wrong there: the board's answer was not the byte looked for, or did not come;
// or the port itself failed, with the system's words for it. A download that a stop request
// ended has no message, only this: the step and how far it got. Both front ends show it beneath
// the message, the window in its box. Text() is the one place that words it.
#include "base/Exception.h"
#include "download/DownloadStep.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

// The board answered another byte than the one looked for, or nothing.
struct TWrongAnswer {
    // The byte sent (so echoed or read back), or CONFIG's wanted value; none where any answer
    // would have done (a read of the board's memory), so only a missing one is wrong.
    std::optional<std::uint8_t> Expected;
    std::optional<std::uint8_t> Received;  // none: nothing came within TimeoutMs
    int TimeoutMs = 0;
};

// The port failed.
struct TPortFailure {
    std::string Error;        // its message with the system's words: "Com Read Error (Input/output error)"
    bool DeviceGone = false;  // the device went away: a USB adapter pulled out (ECom::DeviceGone)
};

// A page written by the fast lane's stream that the chip did not confirm: the sums it computed
// from the bytes it took in differ from the host's, or they did not come (a byte lost on the
// line: the chip waits for one more).
struct TUnconfirmed {
    int First = 0;  // the page's first address
    std::uint16_t Sum = 0, SumOfSums = 0;  // the host's sums of the page
    struct TSums {
        std::uint16_t Sum, SumOfSums;
    };
    std::optional<TSums> Chip;  // the chip's; none when they did not come within TimeoutMs
    int TimeoutMs = 0;
};

// A stop request ended the step: no failure.
struct TStopped {
    int Unsent = 0;  // bytes handed to the port that it threw away (EStopped::Unsent)
};

struct TFailureCause {
    TDownloadStep Step;
    std::variant<TWrongAnswer, TPortFailure, TUnconfirmed, TStopped> What;

    bool Stopped() const { return std::holds_alternative<TStopped>(What); }
    // "burn at 0x8123 in block 1: sent 5A, the board answered 00";
    // stopped: "block 1 at 0x8123: 291 of 16384 bytes written";
    // unconfirmed: "block 3 at 0x8200: the chip's sums 1A2B/3C4D, ours 5E6F/7A8B"
    std::string Text() const;
};

// A wrong or missing answer from the board. Raised and caught inside the phases only, never a
// failure of the port (ECom): each phase turns it into the message for its step.
class EBoardAnswer : public Exception {
public:
    explicit EBoardAnswer(TFailureCause cause);
    const TFailureCause &Cause() const { return cause_; }

private:
    TFailureCause cause_;
};

#pragma once
// The host's side of the helper's stream routine (link/monitor/Helper.s, `stream`): ranges of
// bytes written into the board's memory at the fast lane's rate, every page of them confirmed by
// the sums the chip computes from the bytes it took in, compared with the host's own
// (link/monitor/HelperChecksum.h). The reports are read as they come while the bytes go on, so a
// USB adapter's latency costs nothing but the wait for the last report of a range.
//
// A page whose sums differ or do not come ends the range: the host stops sending, and End then
// waits until the chip has given up the frame (it drops whatever comes until the line is quiet)
// before it ends the routine, whose answer proves the two sides are back in step.
#include "download/BoardLine.h"
#include "download/FailureCause.h"

#include <cstdint>
#include <functional>
#include <optional>

class TConfirmedStream {
public:
    // `entry`: where the stream routine lies on the board.
    TConfirmedStream(TBoardLine &line, std::uint16_t entry) : line_(line), entry_(entry) {}

    // Runs the routine with the monitor's call command.
    void Start();
    // Writes the bytes from `first` to `last` (inclusive), each read through `byteAt`, calling
    // `handed` with each address once its byte is with the port. Nothing when every page came
    // back confirmed; otherwise the first page that did not.
    std::optional<TUnconfirmed> Write(int first, int last, const std::function<std::uint8_t(std::uint16_t)> &byteAt,
                                      const std::function<void(int)> &handed);
    // Ends the routine; after a range that Write did not confirm, once the chip has surely given
    // up its frame. False when the chip did not answer that it ended: host and chip are not
    // known to be in step.
    bool End();

private:
    TBoardLine &line_;
    std::uint16_t entry_;
    bool failed_ = false;
};

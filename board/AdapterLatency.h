#pragma once
// The receive side of a USB serial adapter between the board and the host. The adapter does
// not pass each byte on as it comes off the line: it collects them and sends them to the host
// in one USB packet when its latency timer expires (every `latency` from the last packet, as
// an FTDI chip's timer runs), or at once when a packet's worth is waiting. A latency of 0 is
// a plain UART: every byte goes on the moment it has been received.
// Time is the board's E-cycle count; nothing here sleeps.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class AdapterLatency {
public:
    // The data in one full-speed USB packet of an FTDI chip: 64 bytes less two status bytes.
    static constexpr std::size_t kPacketBytes = 62;

    explicit AdapterLatency(std::uint64_t latencyCycles = 0) : latency_(latencyCycles) {}

    // The adapter has received `value` whole at `cycle`; calls come in time order.
    void received(std::uint8_t value, std::uint64_t cycle);
    // What has reached the host by `cycle` and was not taken yet, oldest first.
    std::vector<std::uint8_t> takeDelivered(std::uint64_t cycle);
    // When the bytes waiting now go to the host, if any wait.
    std::optional<std::uint64_t> nextPacketCycle() const;
    // Forgets what waits: the adapter is reset when the host opens the port again.
    void clear() { held_.clear(); }

private:
    void sendIfDue(std::uint64_t cycle);

    std::uint64_t latency_;
    std::uint64_t timerStart_ = 0;  // the timer expires at timerStart_ + k * latency_
    std::uint64_t firstHeldAt_ = 0;
    std::vector<std::uint8_t> held_;
    std::vector<std::uint8_t> delivered_;
};

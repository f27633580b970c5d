#include "board/AdapterLatency.h"

#include <utility>

void AdapterLatency::received(std::uint8_t value, std::uint64_t cycle)
{
    if (latency_ == 0) {
        delivered_.push_back(value);
        return;
    }
    sendIfDue(cycle);
    if (held_.empty())
        firstHeldAt_ = cycle;
    held_.push_back(value);
    if (held_.size() == kPacketBytes) {
        // A full packet goes at once, and the timer starts again from it.
        delivered_.insert(delivered_.end(), held_.begin(), held_.end());
        held_.clear();
        timerStart_ = cycle;
    }
}

std::vector<std::uint8_t> AdapterLatency::takeDelivered(std::uint64_t cycle)
{
    sendIfDue(cycle);
    return std::exchange(delivered_, {});
}

std::optional<std::uint64_t> AdapterLatency::nextPacketCycle() const
{
    if (held_.empty())
        return std::nullopt;
    // The first expiry after the oldest waiting byte came in (bytes come in time order, so
    // never before the timer's start).
    return timerStart_ + ((firstHeldAt_ - timerStart_) / latency_ + 1) * latency_;
}

void AdapterLatency::sendIfDue(std::uint64_t cycle)
{
    const auto due = nextPacketCycle();
    if (!due || *due > cycle)
        return;
    delivered_.insert(delivered_.end(), held_.begin(), held_.end());
    held_.clear();
}

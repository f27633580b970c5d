#pragma once
// Waits for something another thread or process brings about, with a deadline rather than a
// fixed sleep.
#include <chrono>
#include <poll.h>

// True as soon as `condition` holds; false if it still does not once `timeout` has passed.
template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        poll(nullptr, 0, 5);
    }
    return true;
}

#pragma once
// The peripherals each know the next cycle at which something of theirs happens, if ever; the
// chip and the timer want the first of several such cycles.
#include <cstdint>
#include <optional>

// Makes `best` the earlier of itself and `candidate`, where an empty one means never.
inline void earliest(std::optional<std::uint64_t> &best, std::optional<std::uint64_t> candidate)
{
    if (candidate && (!best || *candidate < *best))
        best = candidate;
}

#include "image/AddressRuns.h"

std::vector<TAddressRun> UsedRuns(const T64k &mem)
{
    std::vector<TAddressRun> runs;
    for (int a = 0; a < T64k::Size;) {
        if (!mem.Used[a]) {
            ++a;
            continue;
        }
        int last = a;
        while (last + 1 < T64k::Size && mem.Used[last + 1])
            ++last;
        runs.push_back({static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(last)});
        a = last + 1;
    }
    return runs;
}

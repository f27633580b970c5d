#pragma once
// The runs of consecutive loaded addresses that the image transfer sends, one frame each.
#include "image/Mem64k.h"

#include <cstdint>

struct TBlockState {
    std::uint16_t Start = 0;
    std::uint16_t End = 0;  // inclusive; 0 before the first search
    std::uint16_t Length = 0;

    // Finds the next run after End; false when there is none. End starts at 0, so a byte
    // loaded at 0x0000 is never sent; on the board that address holds the running monitor's
    // first instruction, which a store there would destroy anyway.
    bool NextBlock(const T64k &mem);
};

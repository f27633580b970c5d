#include "download/NextBlock.h"

bool TBlockState::NextBlock(const T64k &mem)
{
    if (End == 0xFFFF)
        return false;
    Start = static_cast<std::uint16_t>(End + 1);
    while (Start != 0 && !mem.Used[Start])
        Start = static_cast<std::uint16_t>(Start + 1);  // wraps to 0 past 0xFFFF: nothing left
    if (Start == 0)
        return false;
    End = Start;
    while (End < 0xFFFF && mem.Used[End + 1])
        ++End;
    Length = static_cast<std::uint16_t>(End - Start + 1);
    return true;
}

#include "image/Mem64k.h"

#include <algorithm>
#include <cstring>
#include <iterator>

T64k::T64k()
{
    Clear();
}

void T64k::Clear()
{
    std::memset(Data, 0, sizeof Data);
    std::memset(Used, 0, sizeof Used);
}

std::int32_t T64k::UsedCount() const
{
    return static_cast<std::int32_t>(std::count(std::begin(Used), std::end(Used), true));
}

#pragma once
// Assignment to a bounded integer quantity, raising ERangeError when the value does not fit.
#include "base/Exception.h"

#include <concepts>
#include <limits>
#include <utility>

template <std::integral Target, std::integral Source>
Target rangeChecked(Source value)
{
    if (!std::in_range<Target>(value))
        throw ERangeError();
    return static_cast<Target>(value);
}

#include "link/LineSettings.h"

namespace {

// Bits the line spends on one character: a start bit, the data, the parity bit, the stop bits.
int frameBits(const DcbLineSettings &settings)
{
    const int parityBit = settings.parity == 0 ? 0 : 1;
    const int stopBits = settings.stopBits == 2 ? 2 : 1;
    return 1 + settings.byteSize + parityBit + stopBits;
}

}  // namespace

std::chrono::nanoseconds characterTime(const DcbLineSettings &settings)
{
    if (settings.speed == 0)
        return {};
    return std::chrono::nanoseconds(std::chrono::seconds(1)) * frameBits(settings) / settings.speed;
}

#include "board/SerialFrame.h"

#include <cmath>

std::uint64_t LineSettings::frameCycles() const
{
    return static_cast<std::uint64_t>(std::llround(double(frameBits()) * double(kEClockHz) / double(baud)));
}

unsigned baudFromBitCycles(unsigned bitCycles)
{
    return static_cast<unsigned>(std::lround(double(kEClockHz) / double(bitCycles)));
}

bool rateAtMost(unsigned baud, unsigned limit)
{
    return baud <= limit * (1 + kBaudTolerance);
}

namespace {

// Line level at time `t` (in E cycles from the leading edge of the start bit) of the frame
// that `sender` puts on the line for `value`; the line idles high after the stop bits.
int lineLevel(double t, std::uint8_t value, const LineSettings &sender, double senderBitCycles)
{
    const auto bit = static_cast<unsigned>(t / senderBitCycles);
    if (bit == 0)
        return 0;
    if (bit <= sender.dataBits)
        return bit - 1 < 8 ? (value >> (bit - 1)) & 1 : 0;
    if (sender.parity && bit == sender.dataBits + 1) {
        unsigned ones = 0;
        for (unsigned i = 0; i < 8; ++i)
            ones += (value >> i) & 1;
        return ones & 1;  // even parity
    }
    return 1;
}

} // namespace

ReceivedChar receiveFrame(std::uint8_t value, const LineSettings &sender, double receiverBitCycles)
{
    const double senderBit = double(kEClockHz) / double(sender.baud);
    const double receiverBit = receiverBitCycles;
    if (sender.isEightNOne() && std::fabs(senderBit - receiverBit) <= kBaudTolerance * receiverBit)
        return {value, false, false};

    std::uint8_t sampled = 0;
    for (unsigned i = 0; i < 8; ++i)
        sampled |= lineLevel((1.5 + i) * receiverBit, value, sender, senderBit) << i;
    // A frame that the receiver samples as the very byte that was sent (a 0xFF sent too fast
    // still reads as all ones, a second stop bit is invisible) must still not pass as that
    // byte: the mismatch is the point, so such a frame loses its top bit.
    if (sampled == value)
        sampled ^= 0x80;
    return {sampled, true, true};
}

ReceivedChar garbledFrame(std::uint8_t value)
{
    return {static_cast<std::uint8_t>(~value), true, true};
}

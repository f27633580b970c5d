#pragma once
// One character on an asynchronous serial line, as far as the board cares: how long its frame
// lasts in E cycles, and what an 8N1 receiver makes of it when the sender's speed or frame
// does not match. A real receiver samples the line in the middle of each of its own bit times,
// so a character sent at the wrong speed arrives as other bits with a framing error; we sample
// the sender's waveform the same way, which keeps the garbage deterministic.
#include <cstdint>

// The board's E clock: an 8 MHz crystal divided by four.
inline constexpr std::uint64_t kEClockHz = 2'000'000;

// A receiver tolerates this much difference between its rate and the sender's.
inline constexpr double kBaudTolerance = 0.03;

struct LineSettings {
    unsigned baud = 9600;
    unsigned dataBits = 8;
    bool parity = false;
    unsigned stopBits = 1;

    bool isEightNOne() const { return dataBits == 8 && !parity && stopBits == 1; }
    unsigned frameBits() const { return 1 + dataBits + (parity ? 1 : 0) + stopBits; }
    // E cycles that one whole character occupies on the line at this speed.
    std::uint64_t frameCycles() const;
};

// What the receiver latches for one incoming character.
struct ReceivedChar {
    std::uint8_t value = 0;
    bool framingError = false;
    bool noise = false;

    bool clean() const { return !framingError && !noise; }
};

// `receiverBitCycles` is the receiver's bit time in E cycles: the SCI's 16 x prescaler x rate
// divider, or a fraction for the host's receiver (208.33 at 9600 baud).
ReceivedChar receiveFrame(std::uint8_t value, const LineSettings &sender, double receiverBitCycles);

// What arrives of a character that the line could not carry at its rate (a driver too slow
// for it loses the short pulses): never the byte sent, here every bit turned over, and with a
// framing error and noise.
ReceivedChar garbledFrame(std::uint8_t value);

// Whether `baud` is no faster than `limit`, a rate within a receiver's tolerance of it counting
// as `limit` (the monitor's 9615 baud is 9600).
bool rateAtMost(unsigned baud, unsigned limit);

// The rate in baud that an SCI with the given bit time runs at.
unsigned baudFromBitCycles(unsigned bitCycles);

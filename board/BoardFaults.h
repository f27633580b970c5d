#pragma once
// The faults a virtual board injects for reliability tests; quillon-board's --fault names them
// (BoardFaultKinds.h). The counted faults and the noise count from the board's creation and
// fire once, so a host that retries after a reset can succeed; silent, unplug, config-stuck,
// eeprom-dead and a marginal line last. The board's line keeps the line faults; the chip hands
// config-stuck and eeprom-dead on to its EEPROM.
#include <cstdint>
#include <optional>

// A line whose drivers or cable barely carry the rates above `aboveBaud` (counted as
// BoardOptions::maxBaud counts them): there, each character either way arrives with one bit
// turned over, well framed, with the probability `fraction`; at and below it every character
// crosses. Which characters are hit follows from the board's seed alone, each direction drawing
// in the order of its own characters above the rate, so a run repeats whatever the timing.
struct MarginalLine {
    unsigned aboveBaud = 0;
    double fraction = 0;
};

struct BoardFaults {
    // Bytes other than the first monitor byte (0x8E) sent once the first start byte has
    // arrived, ahead of the first bootstrap echo.
    unsigned noiseBytes = 0;
    // The board sends nothing at all.
    bool silent = false;
    // The K-th byte the board sends (1-based) goes out altered; 0 for none.
    unsigned corruptTx = 0;
    // The K-th byte the host sends (1-based) is lost on the line; 0 for none.
    unsigned dropRx = 0;
    // The K-th byte the host sends (1-based, counted as dropRx counts) arrives with one bit
    // turned over but well framed, so that no flag of the receiver tells it from a good one; 0
    // for none.
    unsigned garbleRx = 0;
    // A line at the edge of a rate: above it, a fraction of the characters garbled.
    std::optional<MarginalLine> marginalLine = std::nullopt;
    // After the K-th byte from the host the link goes away; 0 for never.
    unsigned unplugAfterRx = 0;
    // CONFIG always reads this value and cannot be programmed.
    std::optional<std::uint8_t> configStuck = std::nullopt;
    // The EEPROM's cells keep what they hold: erasing and programming them has no effect (the
    // monitor echoes each burned byte all the same). CONFIG still takes its value.
    bool eepromDead = false;
};

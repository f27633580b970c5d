#pragma once
// How a virtual board is built: the CONFIG value it starts with, the seed of its power-on RAM
// contents, what its A/D inputs read, and the faults it injects for reliability tests. The
// counted faults and the noise count from the board's creation and fire once, so a host that
// retries after a reset can succeed; silent, unplug, config-stuck and eeprom-dead last.
#include <array>
#include <cstdint>
#include <optional>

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
    // After the K-th byte from the host the link goes away; 0 for never.
    unsigned unplugAfterRx = 0;
    // CONFIG always reads this value and cannot be programmed.
    std::optional<std::uint8_t> configStuck = std::nullopt;
    // The EEPROM's cells keep what they hold: erasing and programming them has no effect (the
    // monitor echoes each burned byte all the same). CONFIG still takes its value.
    bool eepromDead = false;
};

struct BoardOptions {
    // CONFIG's cell when the board is first powered on.
    std::uint8_t config = 0x0F;
    // Seed for the random bytes RAM holds at power-on.
    std::uint32_t seed = 1;
    // What the A/D converter's inputs AN0 to AN7 read until told otherwise.
    std::array<std::uint8_t, 8> analogInputs{};
    BoardFaults faults;
};

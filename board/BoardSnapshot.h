#pragma once
// Everything a test or the --dump option wants to see of the board's memory at one moment.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct BoardSnapshot {
    std::uint8_t config = 0;
    std::string mode;  // "bootstrap", "expanded", "single chip" or "special test"
    std::array<std::uint8_t, 256> ram{};
    std::array<std::uint8_t, 512> eeprom{};
    std::vector<std::uint8_t> extram;  // 0x8000-0xFFFF, 32,768 bytes
    std::uint8_t portA = 0;            // the output pins of ports A and D; inputs read 0
    std::uint8_t portD = 0;
    std::uint64_t eepromPulses = 0;     // the EEPROM's programming pulses since power-up
    std::uint64_t pprogRuleBreaks = 0;  // breaks of PPROG's rules since power-up (EepromActivity)
    // How late, at worst, the real-time runner woke for what the board needed (a busy machine
    // keeping it from running); 0 for a board run unpaced.
    std::uint64_t worstLagMicroseconds = 0;
};

// {"config":"0F","mode":"expanded","porta":"40","portd":"00","pulses":"12","pprogbreaks":"0",
// "worstlagus":"850","ram":"...","eeprom":"...","extram":"..."}, bytes as upper-case hex digits, two per byte, in
// address order, the counts in decimal.
std::string snapshotToJson(const BoardSnapshot &snapshot);

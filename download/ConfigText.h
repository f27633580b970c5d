#pragma once
// The MC68HC11's CONFIG register in words. The layout is that of the A and E series
// (MC68HC11A8, A1, A0, E9, E1, E0, E20 and the EPROM parts of these): bits 3-0 NOSEC, NOCOP,
// ROMON, EEON; bits 7-4 unused. It does not fit the MC68HC811E2, whose bits 7-4 (EE3-EE0)
// place its 2 KiB EEPROM, nor the other families. The chip copies the register's EEPROM cell at
// reset, so a new value takes effect at the next reset.
#include <cstdint>
#include <string>
#include <vector>

// One line per bit, high to low: "bit 3  NOSEC = 1  security off: ...".
std::vector<std::string> ConfigBitLines(std::uint8_t config);
// "0C (NOSEC=1 NOCOP=1 ROMON=0 EEON=0: security off, COP watchdog off, internal ROM off,
// EEPROM off)".
std::string ConfigSummary(std::uint8_t config);
// EEON: the EEPROM is in the memory map at 0xB600-0xB7FF after a reset.
bool EepromOn(std::uint8_t config);

// What a value that clears NOSEC or NOCOP turns on at the chip's next reset, one line a bit:
// "NOSEC=0: security on: on parts made with the security option, the bootstrap erases ...".
// Nothing for a value that clears neither. A typo away from the usual values (13 for 0D), such a
// value is programmed only when the user says so.
std::vector<std::string> ConfigHazards(std::uint8_t config);
// "NOSEC and NOCOP": the bits ConfigHazards speaks of.
std::string ConfigHazardBits(std::uint8_t config);

#pragma once
// Numbers as quillon-board's options and faults take them. Each throws Exception "bad WHAT:
// 'TEXT'" for a text that is not wholly a number in range, so the user learns which value is
// wrong.
#include <cstdint>
#include <string>

// In `base` (10 or 16), at most `max`.
unsigned long parseNumber(const std::string &text, int base, unsigned long max, const std::string &what);
// Hexadecimal, at most FF.
std::uint8_t parseHexByte(const std::string &text, const std::string &what);
// A decimal count that fits 32 bits.
unsigned parseCount(const std::string &text, const std::string &what);
// A decimal fraction from 0 to 1: "0.01", "1".
double parseFraction(const std::string &text, const std::string &what);

#pragma once
// Bytes as upper-case hex digits, two per byte, the way the board's files store memory.
#include <cstddef>
#include <cstdint>
#include <string>

std::string hexText(const std::uint8_t *bytes, std::size_t count);
// False unless `text` is exactly 2 x `count` hex digits (either case).
bool parseHexText(const std::string &text, std::uint8_t *bytes, std::size_t count);

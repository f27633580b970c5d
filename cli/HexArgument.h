#pragma once
// A byte given in hexadecimal on the command line, one or two digits, bare or after 0x or $:
// "0C", "f", "0x0D", "$0D". Bare digits are hex, never decimal: "13" is 0x13.
#include <cstdint>
#include <optional>
#include <string>

std::optional<std::uint8_t> parseHexByte(const std::string &text);

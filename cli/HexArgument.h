#pragma once
// A byte given in hexadecimal on the command line, one or two digits: "0C", "f".
#include <cstdint>
#include <optional>
#include <string>

std::optional<std::uint8_t> parseHexByte(const std::string &text);

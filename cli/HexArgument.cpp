#include "cli/HexArgument.h"

#include <algorithm>
#include <cctype>

std::optional<std::uint8_t> parseHexByte(const std::string &text)
{
    // The settings file and assemblers write hex as 0x0D and $0D; the bare digits stay hex, as
    // the window's CONFIG entry takes them.
    std::string digits = text;
    if (digits.starts_with("0x") || digits.starts_with("0X"))
        digits.erase(0, 2);
    else if (digits.starts_with("$"))
        digits.erase(0, 1);
    if (digits.empty() || digits.size() > 2 ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isxdigit(c); }))
        return std::nullopt;
    return static_cast<std::uint8_t>(std::stoi(digits, nullptr, 16));
}

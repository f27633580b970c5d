#include "cli/HexArgument.h"

#include <algorithm>
#include <cctype>

std::optional<std::uint8_t> parseHexByte(const std::string &text)
{
    if (text.empty() || text.size() > 2 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c); }))
        return std::nullopt;
    return static_cast<std::uint8_t>(std::stoi(text, nullptr, 16));
}

#include "board/OptionNumbers.h"

#include "base/Exception.h"

#include <charconv>

unsigned long parseNumber(const std::string &text, int base, unsigned long max, const std::string &what)
{
    unsigned long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > max)
        throw Exception("bad " + what + ": '" + text + "'");
    return value;
}

std::uint8_t parseHexByte(const std::string &text, const std::string &what)
{
    return static_cast<std::uint8_t>(parseNumber(text, 16, 0xFF, what));
}

unsigned parseCount(const std::string &text, const std::string &what)
{
    return static_cast<unsigned>(parseNumber(text, 10, 0xFFFFFFFFul, what));
}

double parseFraction(const std::string &text, const std::string &what)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !(value >= 0 && value <= 1))
        throw Exception("bad " + what + ": '" + text + "'");
    return value;
}

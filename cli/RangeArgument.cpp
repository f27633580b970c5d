#include "cli/RangeArgument.h"

#include "cli/UsageError.h"

#include <algorithm>
#include <cctype>

namespace {

std::optional<std::uint16_t> parseAddress(std::string text)
{
    if (text.starts_with("0x") || text.starts_with("0X"))
        text.erase(0, 2);
    if (text.empty() || text.size() > 4 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c); }))
        return std::nullopt;
    return static_cast<std::uint16_t>(std::stoul(text, nullptr, 16));
}

}  // namespace

TAddressRun rangeArgument(const std::string &text)
{
    const auto dash = text.find('-');
    const auto first = parseAddress(text.substr(0, dash));
    const auto last = dash == std::string::npos ? first : parseAddress(text.substr(dash + 1));
    if (!first || !last)
        throw EUsage("--range " + text + ": not an address range (FIRST-LAST in hex, as 0xB600-0xB7FF)");
    if (*first > *last)
        throw EUsage("--range " + text + ": the first address is above the last");
    return TAddressRun{*first, *last};
}

std::string RunsText(const T64k &mem)
{
    std::string text;
    for (const TAddressRun &run : UsedRuns(mem))
        text += (text.empty() ? "" : ", ") + RunText(run);
    return text;
}

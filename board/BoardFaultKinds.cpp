#include "board/BoardFaultKinds.h"

#include "base/Exception.h"
#include "board/OptionNumbers.h"

#include <algorithm>

namespace {

// "125000:0.01": the rate above which the line falters, and how often it does there.
MarginalLine parseMarginalLine(const std::string &value)
{
    const auto colon = value.find(':');
    if (colon == std::string::npos)
        throw Exception("bad garble-above value: '" + value + "' (N:F, as in 62500:0.01)");
    return {parseCount(value.substr(0, colon), "garble-above rate"),
            parseFraction(value.substr(colon + 1), "garble-above fraction")};
}

constexpr BoardFaultKind kKinds[] = {
    {"noise", "N", "N bytes of noise before the first bootstrap echo",
     [](const std::string &value, BoardFaults &faults) { faults.noiseBytes = parseCount(value, "noise count"); }},
    {"silent", "", "never answer", [](const std::string &, BoardFaults &faults) { faults.silent = true; }},
    {"corrupt-tx", "K", "alter the K-th byte the board sends",
     [](const std::string &value, BoardFaults &faults) { faults.corruptTx = parseCount(value, "corrupt-tx index"); }},
    {"drop-rx", "K", "lose the K-th byte the host sends",
     [](const std::string &value, BoardFaults &faults) { faults.dropRx = parseCount(value, "drop-rx index"); }},
    {"garble-rx", "K", "turn one bit of the K-th byte the host sends over, the byte well framed",
     [](const std::string &value, BoardFaults &faults) { faults.garbleRx = parseCount(value, "garble-rx index"); }},
    {"garble-above", "N:F", "above N baud, turn one bit over in a fraction F of the characters, either way",
     [](const std::string &value, BoardFaults &faults) { faults.marginalLine = parseMarginalLine(value); }},
    {"unplug", "K", "pull the link after the K-th byte from the host",
     [](const std::string &value, BoardFaults &faults) { faults.unplugAfterRx = parseCount(value, "unplug index"); }},
    {"config-stuck", "HH", "CONFIG always reads HH and cannot be programmed",
     [](const std::string &value, BoardFaults &faults) { faults.configStuck = parseHexByte(value, "config-stuck value"); }},
    {"eeprom-dead", "", "the EEPROM's cells never change, though every burned byte is echoed",
     [](const std::string &, BoardFaults &faults) { faults.eepromDead = true; }},
};

} // namespace

std::string BoardFaultKind::spelling() const
{
    return argument.empty() ? std::string(name) : std::string(name) + "=" + std::string(argument);
}

std::span<const BoardFaultKind> boardFaultKinds()
{
    return kKinds;
}

std::string_view boardFaultName(std::string_view fault)
{
    return fault.substr(0, fault.find('='));
}

void parseBoardFault(const std::string &fault, BoardFaults &faults)
{
    const auto kind = std::ranges::find(kKinds, boardFaultName(fault), &BoardFaultKind::name);
    const auto equals = fault.find('=');
    // A fault that takes no value is not one with a value ("silent=1"); one that takes a value
    // and has none is judged by its own number's check, which names it.
    if (kind == std::end(kKinds) || (kind->argument.empty() && equals != std::string::npos))
        throw Exception("unknown fault '" + fault + "'");
    kind->set(equals == std::string::npos ? std::string() : fault.substr(equals + 1), faults);
}

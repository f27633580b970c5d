#include "board/BoardCommandLine.h"

#include "base/Exception.h"

#include <charconv>
#include <chrono>
#include <cstdint>

const char *const kBoardUsage =
    "usage: quillon-board [--link PATH] [--config HH] [--state FILE] [--dump FILE] [--trace FILE]\n"
    "                     [--auto-reset | --auto-run] [--latency MS] [--adc CH=VALUE]... [--seed N]\n"
    "                     [--fault FAULT]...\n"
    "       quillon-board --help\n"
    "faults: noise=N silent corrupt-tx=K drop-rx=K unplug=K config-stuck=HH eeprom-dead\n"
    "Prints the pseudo-terminal's path. Lines on standard input: 'reset' (into bootstrap mode,\n"
    "as does SIGHUP), 'power' (power up into the program), 'adc CH VALUE' (what A/D input CH reads).\n"
    "SIGUSR1 writes the dump. SIGINT or SIGTERM ends it.\n";

namespace {

// The longest latency timer a common adapter (FTDI) can be set to.
constexpr unsigned long kLongestLatencyMs = 255;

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

void parseFault(const std::string &fault, BoardFaults &faults)
{
    const auto equals = fault.find('=');
    const std::string name = fault.substr(0, equals);
    const std::string value = equals == std::string::npos ? std::string() : fault.substr(equals + 1);
    if (name == "silent" && equals == std::string::npos)
        faults.silent = true;
    else if (name == "noise")
        faults.noiseBytes = parseCount(value, "noise count");
    else if (name == "corrupt-tx")
        faults.corruptTx = parseCount(value, "corrupt-tx index");
    else if (name == "drop-rx")
        faults.dropRx = parseCount(value, "drop-rx index");
    else if (name == "unplug")
        faults.unplugAfterRx = parseCount(value, "unplug index");
    else if (name == "eeprom-dead" && equals == std::string::npos)
        faults.eepromDead = true;
    else if (name == "config-stuck")
        faults.configStuck = parseHexByte(value, "config-stuck value");
    else
        throw Exception("unknown fault '" + fault + "'");
}

// CH=VALUE, as --adc takes it.
void parseAnalogInput(const std::string &setting, std::array<std::uint8_t, 8> &inputs)
{
    const auto equals = setting.find('=');
    if (equals == std::string::npos)
        throw Exception("bad A/D setting '" + setting + "': expected CH=VALUE");
    const AnalogSetting parsed = parseAnalogSetting(setting.substr(0, equals), setting.substr(equals + 1));
    inputs[parsed.channel] = parsed.value;
}

} // namespace

AnalogSetting parseAnalogSetting(const std::string &channel, const std::string &value)
{
    const bool hex = value.starts_with("0x") || value.starts_with("0X");
    return {static_cast<unsigned>(parseNumber(channel, 10, 7, "A/D channel")),
            static_cast<std::uint8_t>(parseNumber(hex ? value.substr(2) : value, hex ? 16 : 10, 0xFF, "A/D value"))};
}

BoardCommandLine parseBoardCommandLine(const std::vector<std::string> &arguments)
{
    BoardCommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string &option = arguments[i];
        auto value = [&]() -> const std::string & {
            if (i + 1 >= arguments.size())
                throw Exception(option + " needs a value");
            return arguments[++i];
        };
        if (option == "--link")
            line.linkPath = value();
        else if (option == "--config")
            line.board.config = parseHexByte(value(), "CONFIG value");
        else if (option == "--state")
            line.statePath = value();
        else if (option == "--dump")
            line.dumpPath = value();
        else if (option == "--trace")
            line.runner.tracePath = value();
        else if (option == "--auto-reset")
            line.runner.autoReset = true;
        else if (option == "--auto-run")
            line.runner.autoRun = true;
        else if (option == "--adc")
            parseAnalogInput(value(), line.board.analogInputs);
        else if (option == "--latency")
            line.runner.latency = std::chrono::milliseconds(parseNumber(value(), 10, kLongestLatencyMs, "latency"));
        else if (option == "--seed")
            line.board.seed = parseCount(value(), "seed");
        else if (option == "--fault")
            parseFault(value(), line.board.faults);
        else
            throw Exception("unknown option '" + option + "'");
    }
    if (line.runner.autoReset && line.runner.autoRun)
        throw Exception("--auto-reset and --auto-run exclude each other");
    return line;
}

#include "board/BoardCommandLine.h"

#include "base/Exception.h"
#include "board/BoardFaultKinds.h"
#include "board/OptionNumbers.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace {

// The longest latency timer a common adapter (FTDI) can be set to.
constexpr unsigned long kLongestLatencyMs = 255;

// CH=VALUE, as --adc takes it.
void parseAnalogInput(const std::string &setting, std::array<std::uint8_t, 8> &inputs)
{
    const auto equals = setting.find('=');
    if (equals == std::string::npos)
        throw Exception("bad A/D setting '" + setting + "': expected CH=VALUE");
    const AnalogSetting parsed = parseAnalogSetting(setting.substr(0, equals), setting.substr(equals + 1));
    inputs[parsed.channel] = parsed.value;
}

// An option and what it sets; one that takes a value takes the argument after it.
struct BoardOption {
    std::string_view name;
    bool takesValue;
    void (*set)(const std::string &value, BoardCommandLine &line);
};
constexpr bool kTakesValue = true;
using Line = BoardCommandLine;

constexpr BoardOption kOptions[] = {
    {"--link", kTakesValue, [](const std::string &path, Line &line) { line.linkPath = path; }},
    {"--config", kTakesValue,
     [](const std::string &value, Line &line) {
         line.config = parseHexByte(value, "CONFIG value");
         line.board.config = *line.config;
     }},
    {"--program", kTakesValue, [](const std::string &path, Line &line) { line.programPath = path; }},
    {"--scenario", kTakesValue, [](const std::string &path, Line &line) { line.scenarioPath = path; }},
    {"--junit", kTakesValue, [](const std::string &path, Line &line) { line.junitPath = path; }},
    {"--vcd", kTakesValue, [](const std::string &path, Line &line) { line.vcdPath = path; }},
    {"--state", kTakesValue, [](const std::string &path, Line &line) { line.statePath = path; }},
    {"--dump", kTakesValue, [](const std::string &path, Line &line) { line.dumpPath = path; }},
    {"--trace", kTakesValue, [](const std::string &path, Line &line) { line.runner.tracePath = path; }},
    {"--auto-reset", !kTakesValue, [](const std::string &, Line &line) { line.runner.autoReset = true; }},
    {"--auto-run", !kTakesValue, [](const std::string &, Line &line) { line.runner.autoRun = true; }},
    {"--adc", kTakesValue,
     [](const std::string &setting, Line &line) { parseAnalogInput(setting, line.board.analogInputs); }},
    {"--latency", kTakesValue,
     [](const std::string &value, Line &line) {
         line.runner.latency = std::chrono::milliseconds(parseNumber(value, 10, kLongestLatencyMs, "latency"));
     }},
    {"--max-baud", kTakesValue,
     [](const std::string &value, Line &line) { line.board.maxBaud = parseCount(value, "highest baud rate"); }},
    {"--seed", kTakesValue, [](const std::string &value, Line &line) { line.board.seed = parseCount(value, "seed"); }},
    {"--fault", kTakesValue, [](const std::string &fault, Line &line) { parseBoardFault(fault, line.board.faults); }},
};

// One line a fault, its help in a column of its own.
std::string faultList()
{
    std::size_t width = 0;
    for (const BoardFaultKind &kind : boardFaultKinds())
        width = std::max(width, kind.spelling().size());
    std::string list = "faults:\n";
    for (const BoardFaultKind &kind : boardFaultKinds()) {
        const std::string spelling = kind.spelling();
        list += "  " + spelling + std::string(width + 2 - spelling.size(), ' ') + std::string(kind.help) + "\n";
    }
    return list;
}

} // namespace

std::string boardUsage()
{
    return "usage: quillon-board [--link PATH] [--config HH] [--state FILE] [--dump FILE] [--trace FILE]\n"
           "                     [--auto-reset | --auto-run] [--latency MS] [--max-baud N] [--adc CH=VALUE]...\n"
           "                     [--seed N] [--fault FAULT]... [--program FILE.s19 [--vcd FILE]\n"
           "                     [--scenario FILE [--junit FILE]]]\n"
           "       quillon-board --help | --version\n" +
           faultList() +
           "Prints the pseudo-terminal's path. Lines on standard input: 'reset' (into bootstrap mode,\n"
           "as does SIGHUP), 'power' (power up into the program), 'adc CH VALUE' (what A/D input CH reads).\n"
           "SIGUSR1 writes the dump. SIGINT or SIGTERM ends it.\n"
           "--program powers up into FILE (CONFIG from --config, the file's byte at 0x103F, else 0C); without\n"
           "--link it runs as fast as the machine allows, with no pseudo-terminal, and prints what it sends.\n"
           "--scenario plays the steps of a YAML file on it instead: exit 0 when all hold, 1 at the first that\n"
           "does not, 2 for a scenario that does not parse. --vcd writes the pins as a Value Change Dump.\n";
}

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
        const std::string &name = arguments[i];
        const auto option = std::ranges::find(kOptions, name, &BoardOption::name);
        if (option == std::end(kOptions))
            throw Exception("unknown option '" + name + "'");
        if (!option->takesValue)
            option->set({}, line);
        else if (i + 1 < arguments.size())
            option->set(arguments[++i], line);
        else
            throw Exception(name + " needs a value");
    }
    if (line.runner.autoReset && line.runner.autoRun)
        throw Exception("--auto-reset and --auto-run exclude each other");
    if (!line.scenarioPath.empty() && line.programPath.empty())
        throw Exception("--scenario needs --program");
    // A scenario runs in board time; a host on the link would need the wall clock.
    if (!line.scenarioPath.empty() && !line.linkPath.empty())
        throw Exception("--scenario and --link exclude each other");
    if (!line.vcdPath.empty() && (line.programPath.empty() || !line.linkPath.empty()))
        throw Exception("--vcd needs --program without --link");
    if (!line.junitPath.empty() && line.scenarioPath.empty())
        throw Exception("--junit needs --scenario");
    return line;
}

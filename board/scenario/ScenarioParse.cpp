// The scenario's YAML, read with yaml-cpp: every value is taken as text and judged here, so
// that each complaint names the line and column of what is wrong.
#include "board/Chip.h"
#include "board/SerialFrame.h"
#include "board/scenario/Scenario.h"

#include <yaml-cpp/yaml.h>

#include <charconv>
#include <functional>
#include <map>

namespace {

[[noreturn]] void fail(const YAML::Node &node, const std::string &message)
{
    const YAML::Mark mark = node.Mark();
    throw ScenarioSyntaxError(mark.line + 1, mark.column + 1, message);
}

std::string text(const YAML::Node &node, const std::string &what)
{
    if (!node.IsScalar())
        fail(node, what + ": expected a text");
    return node.Scalar();
}

// Decimal, or hexadecimal after 0x.
std::uint64_t number(const YAML::Node &node, const std::string &what, std::uint64_t largest)
{
    const std::string digits = text(node, what);
    const bool hex = digits.starts_with("0x") || digits.starts_with("0X");
    const char *first = digits.data() + (hex ? 2 : 0);
    const char *last = digits.data() + digits.size();
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value, hex ? 16 : 10);
    if (error != std::errc() || end != last || first == last || value > largest)
        fail(node, what + ": expected a number from 0 to " + std::to_string(largest) + ", found '" + digits + "'");
    return value;
}

// "250ms", "2s", "1.5s", "100us", in E cycles.
std::uint64_t duration(const YAML::Node &node, const std::string &what)
{
    const std::string spelled = text(node, what);
    double amount = 0;
    const auto [end, error] = std::from_chars(spelled.data(), spelled.data() + spelled.size(), amount);
    const std::string unit(end, spelled.data() + spelled.size());
    static const std::map<std::string, double> kCyclesPer = {
        {"s", kEClockHz}, {"ms", kEClockHz / 1e3}, {"us", kEClockHz / 1e6}};
    const auto cycles = kCyclesPer.find(unit);
    if (error != std::errc() || amount < 0 || cycles == kCyclesPer.end())
        fail(node, what + ": expected a time such as 250ms, 2s or 100us, found '" + spelled + "'");
    return static_cast<std::uint64_t>(amount * cycles->second + 0.5);
}

const YAML::Node field(const YAML::Node &map, const char *key, const std::string &step)
{
    if (!map.IsMap())
        fail(map, step + ": expected a map with " + key);
    const YAML::Node value = map[key];
    if (!value)
        fail(map, step + ": " + key + " is missing");
    return value;
}

Port port(const YAML::Node &node, const std::string &what)
{
    const std::string name = text(node, what);
    if (name == "A")
        return Port::A;
    if (name == "D")
        return Port::D;
    fail(node, what + ": expected port A or D, found '" + name + "'");
}

step::ExpectPin pin(const YAML::Node &map, const std::string &step)
{
    const YAML::Node name = field(map, "pin", step);
    const std::string spelled = text(name, step);
    // PA0-PA7 and PD0-PD5: port D has six pins.
    const bool known = spelled.size() == 3 && spelled[0] == 'P' && (spelled[1] == 'A' || spelled[1] == 'D') &&
                       spelled[2] >= '0' && spelled[2] <= (spelled[1] == 'A' ? '7' : '5');
    if (!known)
        fail(name, step + ": expected a pin PA0-PA7 or PD0-PD5, found '" + spelled + "'");
    const auto value = number(field(map, "value", step), step + " value", 1);
    return {spelled, spelled[1] == 'A' ? Port::A : Port::D, static_cast<unsigned>(spelled[2] - '0'), value == 1};
}

std::vector<std::uint8_t> bytes(const YAML::Node &list)
{
    if (!list.IsSequence() || list.size() == 0)
        fail(list, "expect-memory bytes: expected a list of bytes");
    std::vector<std::uint8_t> values;
    for (const YAML::Node &value : list)
        values.push_back(static_cast<std::uint8_t>(number(value, "expect-memory byte", 0xFF)));
    return values;
}

// The memory a scenario may read: where the program's bytes live, not the registers.
step::ExpectMemory memory(const YAML::Node &map)
{
    const YAML::Node address = field(map, "address", "expect-memory");
    step::ExpectMemory expected{static_cast<std::uint16_t>(number(address, "expect-memory address", 0xFFFF)),
                                bytes(field(map, "bytes", "expect-memory"))};
    for (std::uint32_t a = expected.address; a < expected.address + expected.bytes.size(); ++a)
        if (!(a < Chip::kRamSize || Eeprom::contains(static_cast<std::uint16_t>(a)) ||
              (a >= Chip::kExternalBase && a <= 0xFFFF)))
            fail(address, "expect-memory: reads internal RAM, EEPROM and external RAM only");
    return expected;
}

using StepReader = std::function<StepAction(const YAML::Node &)>;

const std::map<std::string, StepReader> &stepReaders()
{
    static const std::map<std::string, StepReader> readers = {
        {"wait-serial",
         [](const YAML::Node &n) -> StepAction {
             if (n.IsScalar())
                 return step::WaitSerial{n.Scalar(), std::nullopt};
             const YAML::Node timeout = n.IsMap() ? n["timeout"] : YAML::Node();
             return step::WaitSerial{text(field(n, "text", "wait-serial"), "wait-serial text"),
                                     timeout ? std::optional(duration(timeout, "wait-serial timeout")) : std::nullopt};
         }},
        {"send-serial", [](const YAML::Node &n) -> StepAction { return step::SendSerial{text(n, "send-serial")}; }},
        {"set-adc",
         [](const YAML::Node &n) -> StepAction {
             return step::SetAdc{static_cast<unsigned>(number(field(n, "channel", "set-adc"), "set-adc channel", 7)),
                                 static_cast<std::uint8_t>(number(field(n, "value", "set-adc"), "set-adc value", 0xFF))};
         }},
        {"delay", [](const YAML::Node &n) -> StepAction { return step::Delay{duration(n, "delay")}; }},
        {"expect-pin", [](const YAML::Node &n) -> StepAction { return pin(n, "expect-pin"); }},
        {"wait-pin",
         [](const YAML::Node &n) -> StepAction {
             const YAML::Node timeout = n.IsMap() ? n["timeout"] : YAML::Node();
             return step::WaitPin{pin(n, "wait-pin"),
                                  timeout ? std::optional(duration(timeout, "wait-pin timeout")) : std::nullopt};
         }},
        {"expect-port",
         [](const YAML::Node &n) -> StepAction {
             const YAML::Node mask = n.IsMap() ? n["mask"] : YAML::Node();
             return step::ExpectPort{port(field(n, "port", "expect-port"), "expect-port"),
                                     static_cast<std::uint8_t>(number(field(n, "value", "expect-port"), "expect-port value", 0xFF)),
                                     static_cast<std::uint8_t>(mask ? number(mask, "expect-port mask", 0xFF) : 0xFF)};
         }},
        {"expect-memory", [](const YAML::Node &n) -> StepAction { return memory(n); }},
        {"expect-serial", [](const YAML::Node &n) -> StepAction { return step::ExpectSerial{text(n, "expect-serial")}; }},
        {"reset", [](const YAML::Node &) -> StepAction { return step::Reset{}; }},
        {"power-up", [](const YAML::Node &) -> StepAction { return step::PowerUp{}; }},
    };
    return readers;
}

std::string stepNames()
{
    std::string names;
    for (const std::string &name : scenarioStepNames())
        names += (names.empty() ? "" : ", ") + name;
    return names;
}

// A step is one key and its value, or the bare name of a step that takes none (reset, power-up).
ScenarioStep readStep(const YAML::Node &node)
{
    const bool bare = node.IsScalar();
    if (!bare && !(node.IsMap() && node.size() == 1))
        fail(node, "a step is one key: " + stepNames());
    const YAML::Node key = bare ? node : node.begin()->first;
    const YAML::Node value = bare ? YAML::Node() : node.begin()->second;
    const auto reader = stepReaders().find(key.Scalar());
    if (reader == stepReaders().end())
        fail(key, "unknown step '" + key.Scalar() + "' (steps: " + stepNames() + ")");
    const bool takesNothing = key.Scalar() == "reset" || key.Scalar() == "power-up";
    // An empty value ("- delay:") is no value either: yaml-cpp marks it nowhere useful.
    const bool hasValue = !bare && !value.IsNull();
    if (hasValue == takesNothing)
        fail(key, key.Scalar() + (takesNothing ? " takes no value" : " needs a value"));
    return {key.Mark().line + 1, key.Scalar(), reader->second(value)};
}

} // namespace

std::vector<std::string> scenarioStepNames()
{
    std::vector<std::string> names;
    for (const auto &[name, reader] : stepReaders())
        names.push_back(name);
    return names;
}

Scenario parseScenario(const std::string &yaml)
{
    YAML::Node root;
    try {
        root = YAML::Load(yaml);
    } catch (const YAML::ParserException &error) {
        throw ScenarioSyntaxError(error.mark.line + 1, error.mark.column + 1, error.msg);
    }
    if (!root.IsMap())
        throw ScenarioSyntaxError(1, 1, "a scenario is a map with name, timeout and steps");
    for (const auto &entry : root) {
        const std::string key = entry.first.Scalar();
        if (key != "name" && key != "timeout" && key != "steps")
            fail(entry.first, "unknown key '" + key + "' (name, timeout, steps)");
    }
    Scenario scenario;
    scenario.name = text(field(root, "name", "scenario"), "name");
    scenario.timeoutCycles = duration(field(root, "timeout", "scenario"), "timeout");
    const YAML::Node steps = field(root, "steps", "scenario");
    if (!steps.IsSequence())
        fail(steps, "steps: expected a list of steps");
    for (const YAML::Node &node : steps)
        scenario.steps.push_back(readStep(node));
    return scenario;
}

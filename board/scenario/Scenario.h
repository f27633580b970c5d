#pragma once
// A scenario for the board: a name, a time-out in board time and the steps that drive the
// board's inputs and check what its program does, in the shape of the test scenarios course
// simulators take. Read from YAML by parseScenario (ScenarioParse.cpp), played by playScenario.
#include "board/PortChange.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace step {
// Until TEXT arrives in what the program sent after the last wait-serial's text.
struct WaitSerial {
    std::string text;
    std::optional<std::uint64_t> timeout;  // cycles; none: the scenario's own
};
struct SendSerial {
    std::string text;
};
struct SetAdc {
    unsigned channel;
    std::uint8_t value;
};
struct Delay {
    std::uint64_t cycles;
};
struct ExpectPin {
    std::string name;  // "PA6"
    Port port;
    unsigned bit;
    bool value;
};
// Until the pin reads the value: a program's timing measured from one edge to the next.
struct WaitPin {
    ExpectPin pin;
    std::optional<std::uint64_t> timeout;  // cycles; none: the scenario's own
};
struct ExpectPort {
    Port port;
    std::uint8_t value;
    std::uint8_t mask;
};
// Read where the program's bytes live: internal RAM, EEPROM cells, external RAM.
struct ExpectMemory {
    std::uint16_t address;
    std::vector<std::uint8_t> bytes;
};
// Everything the program has sent so far, exactly.
struct ExpectSerial {
    std::string text;
};
// The STOP-button reset into bootstrap mode.
struct Reset {};
// Power up into the program.
struct PowerUp {};
} // namespace step

using StepAction = std::variant<step::WaitSerial, step::SendSerial, step::SetAdc, step::Delay, step::ExpectPin,
                                step::WaitPin, step::ExpectPort, step::ExpectMemory, step::ExpectSerial, step::Reset, step::PowerUp>;

struct ScenarioStep {
    int line = 0;       // in the scenario file, from 1
    std::string kind;   // its key: "expect-pin"
    StepAction action;
};

struct Scenario {
    std::string name;
    std::uint64_t timeoutCycles = 0;
    std::vector<ScenarioStep> steps;
};

// A scenario that does not parse, or names what the board does not have.
class ScenarioSyntaxError : public std::runtime_error {
public:
    ScenarioSyntaxError(int line, int column, const std::string &message)
        : std::runtime_error(std::to_string(line) + ":" + std::to_string(column) + ": " + message)
    {
    }
};

// The steps a scenario may name, in alphabetical order: the parser's, shown in its messages and
// checked against the README and the man page.
std::vector<std::string> scenarioStepNames();

// Throws ScenarioSyntaxError, with the line and column from 1.
Scenario parseScenario(const std::string &yaml);

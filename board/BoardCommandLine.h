#pragma once
// The command line of quillon-board, turned into the options of its parts.
#include "board/BoardOptions.h"
#include "board/VirtualBoardRunner.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct BoardCommandLine {
    BoardOptions board;
    RunnerOptions runner;
    std::string linkPath;   // --link: a symbolic link to the pty
    std::string statePath;  // --state: EEPROM and CONFIG kept across runs
    std::string dumpPath;   // --dump: JSON snapshot on exit and on SIGUSR1
    // --config as given; board.config holds it too, or the board's own default.
    std::optional<std::uint8_t> config;
    // --program: an S-record file the board powers up into, unpaced unless --link is given.
    std::string programPath;
    std::string scenarioPath;  // --scenario: steps played on the unpaced board; the exit code says how they went
    std::string junitPath;     // --junit: the scenario's JUnit XML report
    std::string vcdPath;       // --vcd: the unpaced board's pins as a Value Change Dump
};

// What --help prints, and an error's message is followed by.
std::string boardUsage();

// Throws Exception with a message that says which argument is wrong.
BoardCommandLine parseBoardCommandLine(const std::vector<std::string> &arguments);

// An A/D input's value as --adc and the line "adc CH VALUE" give it: channel 0 to 7, value 0 to
// 255 in decimal or 0x-prefixed hex. Throws Exception naming what is wrong.
struct AnalogSetting {
    unsigned channel;
    std::uint8_t value;
};
AnalogSetting parseAnalogSetting(const std::string &channel, const std::string &value);

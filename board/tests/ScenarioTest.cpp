// Scenarios played on the unpaced board: each step kind holding and failing, the messages that
// name what failed, the files that do not parse, and quillon-board's exit codes and JUnit report.
#include "board/ProgramLoad.h"
#include "board/UnpacedBoard.h"
#include "board/scenario/ScenarioPlay.h"
#include "board/tests/BoardProcess.h"
#include "examples/ExamplePrograms.h"
#include "tests/support/FileContents.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

namespace {

// A scenario file around `steps`, which start on its fourth line.
std::string scenarioWith(const std::string &steps, const std::string &timeout = "2s")
{
    return "name: case\ntimeout: " + timeout + "\nsteps:\n" + steps;
}

// The example programs on a board powered up into them, played unpaced.
ScenarioOutcome play(const std::string &yaml, const std::vector<const char *> &files, std::uint8_t config = 0x0C)
{
    Board board;
    for (const char *file : files)
        loadProgram(board, *readProgram(file), config);
    board.powerUp();
    UnpacedBoard unpaced(board);
    return playScenario(parseScenario(yaml), unpaced);
}

TEST(ScenarioTest, EachStepKindHoldsOrFailsNamingWhatItSaw)
{
    struct Case {
        const char *steps;
        const char *failure;  // nullptr: every step holds
    };
    const Case cases[] = {
        {"  - wait-serial: Quillon\n", nullptr},
        {"  - wait-serial: {text: Bye, timeout: 100ms}\n",
         "wait-serial \"Bye\": expected \"Bye\", seen \"Hello from the Quillon board!\\r\\n\", at board time 0.1000"},
        {"  - delay: 50ms\n  - expect-serial: \"Hello from the Quillon board!\\r\\n\"\n", nullptr},
        {"  - delay: 50ms\n  - expect-serial: Hello\n", "expect-serial: expected \"Hello\", seen \"Hello from"},
        {"  - expect-pin: {pin: PA6, value: 0}\n", nullptr},
        {"  - expect-pin: {pin: PD1, value: 1}\n", "expect-pin PD1: expected 1, seen 0, at board time"},
        {"  - wait-pin: {pin: PA6, value: 0, timeout: 1ms}\n", nullptr},
        {"  - wait-pin: {pin: PA6, value: 1, timeout: 100ms}\n",
         "wait-pin PA6: expected 1, seen 0, at board time 0.1000"},
        {"  - expect-port: {port: D, value: 0, mask: 0x3F}\n", nullptr},
        {"  - expect-port: {port: A, value: 0x40, mask: 0x40}\n", "expect-port A: expected 0x40 under mask 0x40, seen 0x00"},
        {"  - expect-memory: {address: 0x8000, bytes: [0x8E, 0, 255]}\n", nullptr},
        {"  - expect-memory: {address: 0x8001, bytes: [1, 2]}\n", "expect-memory 0x8001: expected [0x01, 0x02], seen [0x00, 0xFF]"},
        {"  - delay: 3s\n", "delay: expected to end within the scenario's time-out, seen the time-out passed, at board time 2.0000"},
        {"  - wait-serial: Hello\n  - reset\n  - delay: 10ms\n  - power-up\n  - wait-serial: Hello\n", nullptr},
        {"  - wait-serial: Hello\n  - reset\n  - delay: 100ms\n  - wait-serial: {text: Hello, timeout: 100ms}\n",
         "wait-serial \"Hello\": expected \"Hello\", seen"},
        {"  - set-adc: {channel: 7, value: 0x80}\n  - wait-serial: Hello\n", nullptr},
    };
    for (const Case &c : cases) {
        const ScenarioOutcome outcome = play(scenarioWith(c.steps), {kHelloExample.s19});
        ASSERT_FALSE(outcome.judgements.empty()) << c.steps;
        if (!c.failure) {
            EXPECT_TRUE(outcome.passed()) << c.steps << failureText(outcome.judgements.back());
            continue;
        }
        ASSERT_FALSE(outcome.passed()) << c.steps;
        EXPECT_EQ(failureText(outcome.judgements.back()).rfind(c.failure, 0), 0u)
            << c.steps << failureText(outcome.judgements.back());
    }
}

TEST(ScenarioTest, WhatTheHostSendsReachesTheProgram)
{
    // Echo lives in the EEPROM, which only EEON maps after a power-up. The host types once the
    // program has set its rate, as a terminal set to that rate would.
    const std::string steps = "  - delay: 1ms\n  - send-serial: \"abc\"\n  - wait-serial: {text: ABC, timeout: 50ms}\n";
    EXPECT_TRUE(play(scenarioWith(steps), {kEchoExample.s19, kEchoResetVectorS19}, 0x0D).passed());
    const std::string silent = "  - wait-serial: {text: ABC, timeout: 50ms}\n";
    EXPECT_FALSE(play(scenarioWith(silent), {kEchoExample.s19, kEchoResetVectorS19}, 0x0D).passed());
}

TEST(ScenarioTest, AFileThatDoesNotParseIsRefusedByLineAndColumn)
{
    struct Case {
        std::string yaml;
        const char *where;  // nullptr: it parses
    };
    const Case cases[] = {
        {scenarioWith("  - blink: 3\n"), "4:5: unknown step 'blink'"},
        {scenarioWith("  - wait-serial: [a\n"), "5:1: "},
        {scenarioWith("  - expect-pin: {pin: PA8, value: 1}\n"), "4:23: expect-pin: expected a pin"},
        {scenarioWith("  - expect-pin: {pin: PD6, value: 1}\n"), "4:23: expect-pin: expected a pin"},
        {scenarioWith("  - delay: soon\n"), "4:12: delay: expected a time"},
        {scenarioWith("  - wait-pin: {pin: PB1, value: 1}\n"), "4:21: wait-pin: expected a pin"},
        {scenarioWith("  - set-adc: {channel: 8, value: 1}\n"), "4:24: set-adc channel: expected a number from 0 to 7"},
        {scenarioWith("  - expect-memory: {address: 0x1000, bytes: [1]}\n"), "4:30: expect-memory: reads internal RAM"},
        {scenarioWith("  - reset: 3\n"), "4:5: reset takes no value"},
        {scenarioWith("  - delay\n"), "4:5: delay needs a value"},
        {scenarioWith("  - expect-pin:\n"), "4:5: expect-pin needs a value"},
        {scenarioWith("  - power-up:\n"), nullptr},
        {"name: x\nsteps: []\n", "1:1: scenario: timeout is missing"},
        {"name: x\ntimeout: 1s\nsteps: []\ncolour: red\n", "4:1: unknown key 'colour'"},
    };
    for (const Case &c : cases) {
        try {
            parseScenario(c.yaml);
            if (c.where)
                ADD_FAILURE() << "parsed: " << c.yaml;
        } catch (const ScenarioSyntaxError &error) {
            EXPECT_TRUE(c.where && std::string(error.what()).starts_with(c.where)) << c.yaml << error.what();
        }
    }
}

TEST(ScenarioTest, TheReadmeAndTheManPageListExactlyTheStepsTheParserTakes)
{
    const std::string readme = fileText(std::string(QUILLON_SOURCE_DIR) + "/README.md");
    const std::string manPage = fileText(std::string(QUILLON_SOURCE_DIR) + "/packaging/man/quillon-board.1");
    // The README's table of steps: rows from "| step |" to the blank line, each opening with the step.
    const std::size_t table = readme.find("| step | what it does |");
    ASSERT_NE(table, std::string::npos);
    std::vector<std::string> listed;
    std::istringstream rows(readme.substr(table, readme.find("\n\n", table) - table));
    for (std::string row; std::getline(rows, row);)
        if (row.starts_with("| `"))
            listed.push_back(row.substr(3, row.find_first_of(":`", 3) - 3));
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, scenarioStepNames());
    const std::size_t section = manPage.find(".SH SCENARIOS");
    ASSERT_NE(section, std::string::npos);
    const std::string scenarios = manPage.substr(section, manPage.find(".PP", section) - section);
    for (const std::string &name : scenarioStepNames())
        EXPECT_NE(scenarios.find(name), std::string::npos) << name << " is missing from the man page's SCENARIOS";
}

class ScenarioProgramTest : public ::testing::Test {
protected:
    RunResult runScenario(const std::string &yaml, std::vector<std::string> extra = {})
    {
        std::vector<std::string> arguments = {QUILLON_BOARD, "--program", kHelloExample.s19, "--scenario",
                                              folder.write("case.yaml", yaml)};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return runToEnd(arguments);
    }
    ScratchFolder folder;
};

TEST_F(ScenarioProgramTest, TheExitCodeSaysWhetherEveryStepHeld)
{
    struct Case {
        std::string yaml;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {scenarioWith("  - wait-serial: Hello\n"), 0, "scenario 'case': 1 expectations held"},
        {scenarioWith("  - wait-serial: Hello\n  - expect-pin: {pin: PA6, value: 1}\n"), 1,
         "quillon-board: " + folder.file("case.yaml") + ":5: expect-pin PA6: expected 1, seen 0, at board time"},
        {scenarioWith("  - blink: 3\n"), 2, "quillon-board: " + folder.file("case.yaml") + ":4:5: unknown step 'blink'"},
    };
    for (const Case &c : cases) {
        const RunResult result = runScenario(c.yaml);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.yaml << result.err;
        EXPECT_NE((result.out + result.err).find(c.message), std::string::npos) << result.out << result.err;
    }
}

TEST_F(ScenarioProgramTest, TheJunitReportHasOneCasePerExpectationAndTheFailure)
{
    const RunResult result = runScenario(
        scenarioWith("  - wait-serial: Hello\n  - delay: 10ms\n  - expect-pin: {pin: PA6, value: 0}\n"
                     "  - expect-port: {port: A, value: 0xFF}\n"),
        {"--junit", folder.file("report.xml")});
    ASSERT_EQ(result.exitCode, 1) << result.err;
    // Read by Python's XML parser, as a CI system would read it.
    const char *reader = "import sys, xml.etree.ElementTree as ET\n"
                         "s = ET.parse(sys.argv[1]).getroot()\n"
                         "print(s.tag, s.get('name'), s.get('tests'), s.get('failures'))\n"
                         "for c in s.findall('testcase'):\n"
                         "    f = c.find('failure')\n"
                         "    print(c.get('name').split(':')[-2:], f.get('message') if f is not None else 'ok')\n";
    const RunResult parsed = runToEnd({"/usr/bin/python3", "-c", reader, folder.file("report.xml")});
    ASSERT_EQ(parsed.exitCode, 0) << parsed.err;
    const std::string expected = "testsuite case 3 1\n"
                                 "['4', ' wait-serial \"Hello\"'] ok\n"
                                 "['6', ' expect-pin PA6'] ok\n"
                                 "['7', ' expect-port A'] expect-port A: expected 0xFF under mask 0xFF, seen 0x00, "
                                 "at board time ";
    EXPECT_EQ(parsed.out.substr(0, expected.size()), expected) << parsed.out;
}

} // namespace

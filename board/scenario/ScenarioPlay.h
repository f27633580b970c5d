#pragma once
// Plays a scenario on a board that runs unpaced, step by step, until a step does not hold or the
// scenario's time-out in board time passes; every expectation (wait-serial and the expect-
// steps) is judged and kept for the report.
#include "board/UnpacedBoard.h"
#include "board/scenario/Scenario.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Judgement {
    int line = 0;
    std::string step;      // "expect-pin PA6"
    bool held = false;
    std::string expected;
    std::string seen;
    std::uint64_t cycle = 0;  // the board's clock when it was judged
};

struct ScenarioOutcome {
    std::vector<Judgement> judgements;  // in order; a failure is the last
    std::uint64_t endCycle = 0;

    bool passed() const { return judgements.empty() || judgements.back().held; }
};

ScenarioOutcome playScenario(const Scenario &scenario, UnpacedBoard &board);

// "at board time 1.234567 s (cycle 2469134)"
std::string boardTime(std::uint64_t cycle);
// The judgement that failed in one line, after the file's name and its line number.
std::string failureText(const Judgement &judgement);

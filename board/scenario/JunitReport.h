#pragma once
// A scenario's judgements as a JUnit XML report, the format CI systems and autograders read:
// one test suite for the scenario, one test case per expectation, a failure element with the
// message on the one that failed.
#include "board/scenario/ScenarioPlay.h"

#include <string>

std::string junitReport(const std::string &scenarioName, const std::string &fileName, const ScenarioOutcome &outcome);

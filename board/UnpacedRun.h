#pragma once
// quillon-board with a --program and no --link: the board powered up into the program and run
// as fast as this machine allows, with no pseudo-terminal. With --scenario it plays the
// scenario's steps and ends; without, what the program sends goes to standard output until
// SIGINT or SIGTERM.
#include "board/BoardCommandLine.h"

// What quillon-board exits with after a scenario.
enum ScenarioExit { kScenarioHeld = 0, kScenarioFailed = 1, kScenarioUnreadable = 2 };

// The exit code. Throws Exception when the program or the scenario cannot be read.
int runUnpaced(const BoardCommandLine &line);

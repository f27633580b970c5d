#pragma once
// quillon-board with a --program and no --link: the board powered up into the program and run
// as fast as this machine allows, with no pseudo-terminal; what the program sends goes to
// standard output until SIGINT or SIGTERM.
#include "board/BoardCommandLine.h"

// Throws Exception when the program cannot be read or loaded.
void runUnpaced(const BoardCommandLine &line);

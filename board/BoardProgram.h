#pragma once
// quillon-board's life once its options are known: the board on its pseudo-terminal, the
// link, the state file, and signals and standard input served until SIGINT or SIGTERM. A
// --program is powered up into before the clock starts.
#include "board/BoardCommandLine.h"

// Throws Exception when the board cannot be set up (no pty, a link or file that cannot be
// written at the start or the end).
void runBoardProgram(const BoardCommandLine &line);

#pragma once
// Runs the quillon-board program for a test: its standard input and output on pipes, the
// pty path from its first output line, signals, and its exit with a deadline.
#include "tests/support/ChildProcess.h"

#include <string>
#include <vector>

class BoardProcess : public ChildProcess {
public:
    explicit BoardProcess(const std::vector<std::string> &arguments) : ChildProcess(withProgram(arguments)) {}

private:
    static std::vector<std::string> withProgram(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), QUILLON_BOARD);
        return arguments;
    }
};

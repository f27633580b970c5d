#pragma once
// Runs the project's programs as child processes from end-to-end tests: a long-running one
// (the virtual board) that the test signals and ends, and short ones (the command-line front
// end) whose exit code, output and run time the test checks.
#include <chrono>
#include <string>
#include <vector>
#include <sys/types.h>

struct RunResult {
    int exitCode = -1;  // -1: killed at the deadline
    std::string out;
    std::string err;
    std::chrono::duration<double> took{};
};

// Runs `argv` to its end, or kills it at `deadline`, and collects what it printed.
RunResult runToEnd(const std::vector<std::string> &argv, std::chrono::seconds deadline);

class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string> &argv);
    ~ChildProcess();  // SIGTERM, then waits
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    void signal(int number) const;
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

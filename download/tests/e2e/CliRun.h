#pragma once
// Runs quillon-cli as a separate process, as a user or a script would, and keeps what it said.
#include <string>
#include <vector>

struct TCliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

enum class TStderr { File, Terminal };

// stdinText is what the user types; the program sees end of input after it. With
// TStderr::Terminal the program's stderr is a pseudo-terminal, as in an interactive shell.
TCliRun runCli(const std::vector<std::string> &args, const std::string &stdinText = "",
               TStderr stderrKind = TStderr::File);

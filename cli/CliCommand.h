#pragma once
// The command-line front end's subcommands. Each lives in a file of its own and registers
// itself with a static CliRegistration, so adding one touches nothing else.
#include <string>
#include <vector>

struct CliCommand {
    const char *name;     // the word after the program name
    const char *usage;    // arguments, as shown in the help
    const char *summary;  // one line for the help
    int (*run)(const std::vector<std::string> &args);  // returns the process exit code
};

class CliRegistry {
public:
    static void add(const CliCommand &command);
    static const std::vector<CliCommand> &all();
};

struct CliRegistration {
    explicit CliRegistration(const CliCommand &command) { CliRegistry::add(command); }
};

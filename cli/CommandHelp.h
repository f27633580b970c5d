#pragma once
// What each command's options mean, as `quillon-cli COMMAND --help` says it and as the man page
// says it: one text for both, which a test holds the man page to. Each option with its default.
#include "cli/CliCommand.h"

#include <cstdio>
#include <span>
#include <string_view>

struct TOptionHelp {
    const char *spelling;  // "-p, --port P"
    const char *text;      // what it does, and its default
};

// The options of the command named, in the order its help lists them.
std::span<const TOptionHelp> OptionsOf(std::string_view command);

// The exit codes, said once for every command.
extern const char kExitCodesHelp[];

// The command's help: its usage, what it does, every option with its default, the exit codes.
void PrintCommandHelp(std::FILE *to, const CliCommand &command);

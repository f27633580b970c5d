#pragma once
// A command's help, as `quillon-cli COMMAND --help` and `quillon-cli help COMMAND` print it: its
// usage, what it does, every option with its default (CommandOptions.h, in the man page's words),
// and the exit codes, said once for every command.
#include "cli/CliCommand.h"

#include <cstdio>

extern const char kExitCodesHelp[];

void PrintCommandHelp(std::FILE *to, const CliCommand &command);

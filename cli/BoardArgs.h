#pragma once
// The options every command on the board takes (download, burn, read, erase), as each command's
// own parser meets them among its own.
#include "cli/CliCommand.h"
#include "download/DownloadView.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

// --wait without a number waits this long.
inline constexpr std::chrono::seconds kDefaultWait{60};

struct TBoardArgs {
    std::optional<TPortChoice> port;  // --port P, -p P
    bool yes = false;                 // --yes, -y
    std::chrono::seconds wait{0};     // --wait [SECONDS]; 0 without
    bool plain = false;               // --plain: no fast lane
    bool json = false;                // --json
    std::string log;                  // --log FILE
    // --force: go on where the command would refuse (a file with problems, the console's port).
    bool force = false;
};

// A command's own argument at args[i], with its value (moving i past it): false when it is not
// one of the command's. A wrong value raises EUsage (UsageError.h).
using TOwnArgument = std::function<bool(std::size_t &i)>;

// Walks the arguments: these options go into `parsed`, every other argument to `own`. --wait
// takes the next argument as its seconds when it is a number, 1 to 86400, and waits kDefaultWait
// otherwise; -p is --port, -y --yes. Raises EUsage naming the argument that is wrong: an option's
// value missing or wrong, an option given twice, or an argument `own` did not take.
void takeBoardArguments(const CliArguments &args, TBoardArgs &parsed, const TOwnArgument &own);

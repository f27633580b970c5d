#pragma once
// A command on the board as quillon-cli runs it (download, burn, read, erase), the same way for
// each: the port from the arguments or the settings, the transcript of --log, the outcome on the
// terminal and, with --json, as one JSON object on stdout, and the exit code.
#include "cli/BoardArgs.h"
#include "cli/CliDownloadView.h"
#include "cli/JsonObject.h"
#include "download/BoardCommand.h"
#include "download/DownloadOptions.h"
#include "link/CommandPortMap.h"

#include <functional>
#include <string>

inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitOtherError = 2;

struct TBoardRun {
    const char *command = "";  // as typed: "download", "burn", "read", "erase"
    TBoardArgs args;
    TCliDownloadChoices choices;  // the port and, unless given, the CONFIG value filled in here
    bool wantsConfig = false;     // the command programs CONFIG: its value comes from the settings unless given
    // The command's own check before the set-up question and the port (a read's output file): a
    // failure's message, or nothing.
    std::function<std::optional<std::string>()> before;
    // The work, for the view and the options (the transcript and the wait of the arguments).
    std::function<TDownloadOutcome(TCliView &, const TDownloadOptions &)> work;
    // After the work went through and before the outcome is reported, the command's last step of
    // its own (a read writes its file): a failure's message, or nothing.
    std::function<std::optional<std::string>(TCliView &)> finish;
    // The command's own fields for --json: its file, its ranges.
    std::function<void(const TCliView &, TJsonObject &)> json;
};

// Returns the exit code: kExitDone, kExitFailed when the command failed or was refused with a
// message for the user (the file, even one that cannot be read at all, the board, the port), kExitOtherError for anything else (a
// settings value out of range, an unexpected error), kExitInterrupted (StopSignals.h) when a
// stop signal ended it once it held the port. `port` is the port the command used; a COM number
// is looked up in `ports`, the command's one scan of the machine's ports.
int runOnBoard(const TBoardRun &run, TPortChoice &port, TCommandPortMap &ports);

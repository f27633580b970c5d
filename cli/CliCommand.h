#pragma once
// The command-line front end's subcommands. Each runs in a file of its own (Cmd*.cpp); the table
// in main.cpp names them all, in the order the help lists them.
#include "cli/CommandOptions.h"

#include <span>
#include <string>
#include <vector>

using CliArguments = std::vector<std::string>;  // what follows the subcommand's word

struct CliCommand {
    const char *name;     // the word after the program name
    const char *usage;    // arguments, as shown in the help
    const char *summary;  // one line for the help
    std::span<const TOptionHelp> options;  // every option, as its help describes it
    int (*run)(const CliArguments &args);  // returns the process exit code
};

// The arguments of download and burn, of read, erase and check, and of terminal, as the help and
// each command's own complaint about its arguments show them.
inline constexpr char kDownloadUsage[] =
    "[--port P] [--config HH|keep] [--force-config] [--yes] [--wait [SECONDS]] [--verify] [--force] [--plain] [--json] "
    "[--log FILE] [--terminal] FILE";
inline constexpr char kReadUsage[] =
    "[--port P] [--yes] [--wait [SECONDS]] [--range FIRST-LAST]... [--force] [--plain] [--json] [--log FILE] -o FILE";
inline constexpr char kEraseUsage[] =
    "[--port P] [--yes] [--wait [SECONDS]] [--range FIRST-LAST]... [--force] [--plain] [--json] [--log FILE]";
inline constexpr char kCheckUsage[] = "[--burn] [--json] FILE";
inline constexpr char kTerminalUsage[] =
    "[--port P] [--baud N] [--hex] [--timestamps [delta|clock]] [--eol cr|lf|crlf] [--force]";
// What `ports` lists (TPortMap::Listed), as the help says it.
#ifdef _WIN32
inline constexpr char kPortsSummary[] =
    "list COM1 to COM4 and every other port there: what each is, and whether a download could open it";
#else
inline constexpr char kPortsSummary[] =
    "list COM1 to COM9: the device each stands for, what it is, and whether a download could open it";
#endif

int runRamDownload(const CliArguments &args);  // CmdDownload.cpp
int runBurn(const CliArguments &args);         // CmdDownload.cpp
int runCheck(const CliArguments &args);        // CmdCheck.cpp
int runConfig(const CliArguments &args);       // CmdConfig.cpp
int runErase(const CliArguments &args);        // CmdErase.cpp
int runRead(const CliArguments &args);         // CmdRead.cpp
int runLoad(const CliArguments &args);         // CmdLoad.cpp
int runMonitor(const CliArguments &args);      // CmdMonitor.cpp
int runPorts(const CliArguments &args);        // CmdPorts.cpp
int runTerminal(const CliArguments &args);     // CmdTerminal.cpp

// quillon-cli: the downloader's phases, and tools around them, for scripts and terminals.
#include "base/CommandLine.h"
#include "base/ProgramVersion.h"
#include "cli/CliCommand.h"
#include "cli/CommandHelp.h"
#include "cli/StoredSettings.h"
#include "cli/UsageError.h"
#include "image/S19Reader.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <string_view>

namespace {

// Every subcommand, in the order the help lists them: by name.
constexpr std::array kCommands{
    CliCommand{"burn", kDownloadUsage, "write an S19 program into the MC68HC11's EEPROM", kDownloadOptions, &runBurn},
    CliCommand{"check", kCheckUsage, "show where each block of an S19 file lands on the board, and any problem",
               kCheckOptions, &runCheck},
    CliCommand{"config", "HH", "say what each bit of a CONFIG value does", kHelpOnly, &runConfig},
    CliCommand{"download", kDownloadUsage, "write an S19 program into the board's RAM", kDownloadOptions,
               &runRamDownload},
    CliCommand{"erase", kEraseUsage,
               "erase the EEPROM (all of it, or the ranges) to FF and read it back; CONFIG stays as it is",
               kEraseOptions, &runErase},
    CliCommand{"load", "[--why] FILE", "read an S-record file and show the memory image it gives", kLoadOptions,
               &runLoad},
    CliCommand{"monitor", "", "write the board monitor's 256 bytes to standard output", kHelpOnly, &runMonitor},
    CliCommand{"ports", "[--json]", kPortsSummary, kPortsOptions, &runPorts},
    CliCommand{"read", kReadUsage,
               "save the board's memory (the EEPROM and CONFIG, or the ranges) to an S19 file that burn writes\n"
               "      back; external RAM reads as zeros, as the monitor clears it when it starts",
               kReadOptions, &runRead},
    CliCommand{"terminal", kTerminalUsage, "show what the board sends and send it what you type; Ctrl-] quits",
               kTerminalOptions, &runTerminal},
};
// Checked at compile time: a command added out of name order stops the build. Only the help
// depends on this order, since commandNamed searches from the front.
static_assert(std::ranges::is_sorted(kCommands, {}, [](const CliCommand &c) { return std::string_view(c.name); }));

// The caller picks the stream: stdout when the help was asked for, stderr when it follows a
// mistake, so a script reading stdout gets no help text it did not ask for.
void printHelp(std::FILE *to)
{
    std::fprintf(to, "usage: quillon-cli COMMAND [ARGS...]\n       quillon-cli --version\n\ncommands:\n");
    for (const auto &c : kCommands)
        std::fprintf(to, "  %s %s\n      %s\n", c.name, c.usage, c.summary);
    std::fprintf(to, "\nquillon-cli COMMAND --help (or quillon-cli help COMMAND) describes each option.\n%s\n",
                 kExitCodesHelp);
}

// Matches the whole name, case included, so "Burn" or "down" gives null. The pointer leads into
// kCommands, which lasts as long as the program.
const CliCommand *commandNamed(const std::string &name)
{
    const auto found = std::ranges::find_if(kCommands, [&](const CliCommand &c) { return name == c.name; });
    return found == kCommands.end() ? nullptr : &*found;
}

// Looks at every argument, whatever stands before it, so `download --port --help` asks for help
// too and the word is not taken as the port.
bool asksForHelp(const CliArguments &args)
{
    return std::ranges::any_of(args, [](const std::string &arg) { return arg == "-h" || arg == "--help"; });
}

int unknownCommand(const std::string &name)
{
    std::fprintf(stderr, "quillon-cli: unknown command '%s'\n\n", name.c_str());
    printHelp(stderr);
    return 2;
}

// Turns what a command throws into a message on stderr and an exit code: 2 for a wrong command
// line or settings value, 1 for a failure. The std::exception handler has to stay last, because a
// handler for a derived type placed after it would never be reached.
int run(const CliCommand &c, const CliArguments &args)
{
    try {
        return c.run(args);
    } catch (const EUsage &e) {
        std::fprintf(stderr, "%s\nusage: quillon-cli %s %s\n", e.what(), c.name, c.usage);
        return 2;
    } catch (const ESettingsValue &e) {
        // The message stands alone, with no program name before it and no usage after it;
        // CliSettingsValues compares its first line whole.
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    } catch (const ES19Error &e) {
        std::fprintf(stderr, "quillon-cli: %s\n", e.what());
        if (!e.Reason().empty())
            std::fprintf(stderr, "  %s\n", e.Reason().c_str());
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "quillon-cli: %s\n", e.what());
        return 1;
    }
}

}  // namespace

int main(int argc, char **argv)
{
    showUtf8OnConsole();
    const std::vector<std::string> args = commandLineArguments(argc, argv);
    // args[0] is the program's own name, so fewer than two entries means no command was given. The
    // lines below read args[1] without checking again.
    if (args.size() < 2) {
        printHelp(stderr);
        return 2;
    }
    if (args[1] == "--help" || args[1] == "-h" || (args[1] == "help" && args.size() == 2)) {
        printHelp(stdout);
        return 0;
    }
    if (args[1] == "--version") {
        std::printf("quillon-cli %s\n", kProgramVersion);
        return 0;
    }
    // A bare `help` has already returned above, so args[2] exists here. Words after it are
    // ignored.
    if (args[1] == "help") {
        const CliCommand *command = commandNamed(args[2]);
        if (!command)
            return unknownCommand(args[2]);
        PrintCommandHelp(stdout, *command);
        return 0;
    }
    const CliCommand *command = commandNamed(args[1]);
    if (!command)
        return unknownCommand(args[1]);
    // With only a command given, both iterators are equal and rest is empty.
    const CliArguments rest(args.begin() + 2, args.end());
    // Comes before run, so help is shown even when the other arguments are wrong, as in `burn x
    // --help`.
    if (asksForHelp(rest)) {
        PrintCommandHelp(stdout, *command);
        return 0;
    }
    return run(*command, rest);
}

#include "cli/CommandHelp.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

constexpr TOptionHelp kPort{"-p, --port P",
                            "The COM port: a number 1 to 9 (on Windows 1 to 255; COM3 too) or the path of a serial "
                            "device. Default: the QUILLON_PORT environment variable, else Port in the settings file."};
constexpr TOptionHelp kYes{"-y, --yes", "Do not ask whether the board is ready."};
constexpr TOptionHelp kWait{"--wait [SECONDS]",
                            "Instead of failing at once when the board does not answer, keep offering it the "
                            "bootstrap's start for SECONDS (1 to 86400; default 60), counting down; the set-up "
                            "question is not asked."};
constexpr TOptionHelp kPlain{"--plain",
                             "Keep to the monitor's three commands at 9600 baud, as FastLane=0 in the settings file "
                             "does. Default: the fast lane, at 125000 or 62500 baud where the line takes it."};
constexpr TOptionHelp kJson{"--json",
                            "One JSON object on standard output at the end, as docs/cli-json.schema.json describes "
                            "it; everything else on standard error."};
constexpr TOptionHelp kLog{"--log FILE",
                           "Write every byte on the line to FILE, one a line, as quillon-board --trace writes them."};
constexpr TOptionHelp kConfig{"--config HH|keep",
                              "The wanted CONFIG value in hex (0D, 0x0D or $0D; bare digits are hex), or keep to "
                              "leave CONFIG as the board has it. Default: ConfigReg in the settings file, else 0C."};
constexpr TOptionHelp kForceConfig{"--force-config",
                                   "Program a CONFIG value that clears NOSEC (security) or NOCOP (the COP watchdog) "
                                   "all the same; without it such a value is refused."};
constexpr TOptionHelp kVerify{"--verify",
                              "Read every byte sent back from the board after the blocks, and say how many were "
                              "verified."};
constexpr TOptionHelp kForce{"--force",
                             "Go on where the command would refuse: a file with problems (damaged data records, bytes "
                             "where they cannot land), a port the system console uses."};
constexpr TOptionHelp kTerminal{"--terminal",
                                "After a successful download, show what the program sends: the terminal at 9600 baud "
                                "on the same port."};
constexpr TOptionHelp kRange{"--range FIRST-LAST",
                             "Only these addresses, in hex (0xB600-0xB6FF), as often as needed. Default: the whole "
                             "EEPROM, and for read CONFIG too."};
constexpr TOptionHelp kOutput{"-o FILE", "The S-record file to save what is read in; its folder must take it."};
constexpr TOptionHelp kBurn{"--burn", "Check for a burn into the EEPROM. Default: a download into RAM."};
constexpr TOptionHelp kWhy{"--why", "Also list every line the reader skipped, with its line number and the rule it broke."};
constexpr TOptionHelp kBaud{"--baud N", "The line's rate in baud, any the port takes (115200, 125000). Default: 9600."};
constexpr TOptionHelp kHex{"--hex", "Show every byte in hex, sixteen to a line."};
constexpr TOptionHelp kTimestamps{"--timestamps [delta|clock]",
                                  "Put before each line the time since the line before began (delta, the default) or "
                                  "the time of day (clock)."};
constexpr TOptionHelp kEol{"--eol cr|lf|crlf", "What ends each line sent. Default: cr, as the Enter key sends it."};
constexpr TOptionHelp kHelp{"-h, --help", "Show this help."};

constexpr std::array kDownloadOptions{kPort, kConfig, kForceConfig, kYes, kWait, kVerify, kForce, kPlain, kJson, kLog,
                                      kTerminal, kHelp};
constexpr std::array kReadOptions{kPort, kYes, kWait, kRange, kForce, kPlain, kJson, kLog, kOutput, kHelp};
constexpr std::array kEraseOptions{kPort, kYes, kWait, kRange, kForce, kPlain, kJson, kLog, kHelp};
constexpr std::array kCheckOptions{kBurn, kJson, kHelp};
constexpr std::array kLoadOptions{kWhy, kHelp};
constexpr std::array kTerminalOptions{kPort, kBaud, kHex, kTimestamps, kEol, kForce, kHelp};
constexpr std::array kPortsOptions{kJson, kHelp};
constexpr std::array kHelpOnly{kHelp};

struct TCommandOptions {
    std::string_view command;
    std::span<const TOptionHelp> options;
};

constexpr std::array<TCommandOptions, 10> kTable{{
    {"burn", kDownloadOptions},
    {"check", kCheckOptions},
    {"config", kHelpOnly},
    {"download", kDownloadOptions},
    {"erase", kEraseOptions},
    {"load", kLoadOptions},
    {"monitor", kHelpOnly},
    {"ports", kPortsOptions},
    {"read", kReadOptions},
    {"terminal", kTerminalOptions},
}};

}  // namespace

const char kExitCodesHelp[] = "exit codes: 0 done, 1 failed or refused, 2 usage, 130 stopped";

std::span<const TOptionHelp> OptionsOf(std::string_view command)
{
    const auto found = std::ranges::find(kTable, command, &TCommandOptions::command);
    return found == kTable.end() ? std::span<const TOptionHelp>(kHelpOnly) : found->options;
}

namespace {

constexpr std::size_t kHelpWidth = 80;
constexpr char kTextIndent[] = "      ";

// The text in lines of at most kHelpWidth, each indented under its option.
void printWrapped(std::FILE *to, const std::string &text)
{
    const std::size_t room = kHelpWidth - (sizeof kTextIndent - 1);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.size();
        if (end - start > room) {
            end = text.rfind(' ', start + room);
            if (end == std::string::npos || end <= start)
                end = text.find(' ', start + room);
            if (end == std::string::npos)
                end = text.size();
        }
        std::fprintf(to, "%s%s\n", kTextIndent, text.substr(start, end - start).c_str());
        start = end + 1;
    }
}

}  // namespace

void PrintCommandHelp(std::FILE *to, const CliCommand &command)
{
    std::fprintf(to, "usage: quillon-cli %s %s\n\n%s\n\noptions:\n", command.name, command.usage, command.summary);
    for (const TOptionHelp &option : OptionsOf(command.name)) {
        std::fprintf(to, "  %s\n", option.spelling);
        printWrapped(to, option.text);
    }
    std::fprintf(to, "\n%s\n", kExitCodesHelp);
}

// quillon-cli terminal [--port P] [--baud N] [--hex] [--timestamps [delta|clock]]
// [--eol cr|lf|crlf]: a serial terminal on the port a download would use, to watch what the
// downloaded program sends and to type to it. --timestamps puts before each line the time since
// the line before (delta, the default) or the time of day (clock); --eol says what ends each line
// sent (cr unless told, as the Enter key sends it). Exit codes: 0 the user quit; 1 the port could
// not be opened or failed; 2 bad arguments.
#include "cli/CliCommand.h"
#include "cli/ConsolePort.h"
#include "cli/PortArgument.h"
#include "cli/SerialTerminal.h"
#include "cli/UsageError.h"
#include "settings/IniFile.h"
#include "settings/SettingsPath.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

namespace {

constexpr int kExitPortFailed = 1;  // as runSerialTerminal ends when the port cannot be opened

struct TerminalArgs {
    std::optional<TPortChoice> port;
    TerminalOptions options;
    bool force = false;  // use the console's port all the same
};

std::string lineEndArgument(const std::string &text)
{
    if (text == "cr")
        return "\r";
    if (text == "lf")
        return "\n";
    if (text == "crlf")
        return "\r\n";
    throw EUsage("--eol " + text + ": give cr, lf or crlf");
}

// Any rate the port takes: the system says whether it does when the port opens.
std::uint32_t baudArgument(const std::string &text)
{
    constexpr std::uint32_t kHighest = 4000000;  // beyond every UART an MC68HC11 can talk to
    const bool digits = !text.empty() && text.size() <= 7 &&
                        std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
    const unsigned long baud = digits ? std::stoul(text) : 0;
    if (baud == 0 || baud > kHighest)
        throw EUsage("--baud " + text + ": give a rate in baud, 1 to " + std::to_string(kHighest) +
                     " (9600, 115200, 125000)");
    return static_cast<std::uint32_t>(baud);
}

TerminalArgs parseArgs(const CliArguments &args)
{
    TerminalArgs parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (arg == "--hex") {
            parsed.options.mode = TerminalText::Mode::Hex;
        } else if (arg == "--timestamps") {
            // The kind is optional: the next argument is taken only when it names one.
            const bool named = i + 1 < args.size() && (args[i + 1] == "delta" || args[i + 1] == "clock");
            parsed.options.stamps = named && args[++i] == "clock" ? TerminalStamps::Kind::Clock
                                                                  : TerminalStamps::Kind::SincePrevious;
        } else if (arg == "--eol") {
            parsed.options.lineEnd = lineEndArgument(optionValue(args, i));
        } else if (arg == "--port" || arg == "-p") {
            parsed.port = portArgument(arg, optionValue(args, i));
        } else if (arg == "--force") {
            parsed.force = true;
        } else if (arg == "--baud") {
            parsed.options.baud = baudArgument(optionValue(args, i));
        } else {
            rejectArgument(arg);
        }
    }
    return parsed;
}

}  // namespace

int runTerminal(const CliArguments &args)
{
    const auto parsed = parseArgs(args);
    const std::string settingsPath = settingsFilePath();
    const TDownloadSettings stored = TDownloadSettings::Load(TIniFile(settingsPath));
    TCommandPortMap ports;
    const TPortChoice port = portOrSettings(parsed.port, stored, settingsPath);
    if (const auto refused = parsed.force ? std::nullopt : consolePortRefusal(port, ports)) {
        std::fprintf(stderr, "%s\n", refused->c_str());
        return kExitPortFailed;
    }
    return runSerialTerminal(port, parsed.options, ports);
}

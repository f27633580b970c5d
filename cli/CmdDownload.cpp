// quillon-cli download|burn [--port P] [--config HH|keep] [--force-config] [--yes]
// [--wait [SECONDS]] [--verify] [--force] [--plain] [--json] [--log FILE] [--terminal] FILE: the
// window's download command without the window. The file is read and checked before the set-up
// question; one with damaged data records or bytes where they do not belong (see
// download/PreflightCheck.h) is refused before the port is touched, unless --force. A CONFIG value
// that clears NOSEC or NOCOP is refused before the file is read, unless --force-config; --config
// keep leaves CONFIG as the board has it. A byte at CONFIG's address is the CONFIG value the file
// asks for (download/ConfigInImage.h); --verify reads every byte back; --wait offers the
// bootstrap's start until the board answers; --plain keeps to the monitor's three commands at
// 9600 baud (as the settings file's FastLane=0 does); --json reports the outcome as one JSON
// object on stdout; --log writes every byte on the line to FILE; --terminal then shows what the
// program sends. Exit codes as runOnBoard gives them (BoardRun.h); after a download, --terminal's
// own codes (see SerialTerminal.h).
#include "cli/BoardRun.h"
#include "cli/CliCommand.h"
#include "cli/HexArgument.h"
#include "cli/SerialTerminal.h"
#include "cli/UsageError.h"
#include "download/DownloadFile.h"

#include <cstdio>
#include <memory>

namespace {

struct TDownloadArgs {
    TBoardArgs board;
    std::optional<std::uint8_t> config;
    bool keepConfig = false;   // --config keep
    bool forceConfig = false;  // --force-config
    bool verify = false;
    bool terminal = false;
    std::string file;
};

// --config's word for leaving CONFIG as the board has it.
constexpr char kKeepConfig[] = "keep";

std::uint8_t configArgument(const std::string &text)
{
    const auto config = parseHexByte(text);
    if (!config)
        throw EUsage("--config " + text + ": not a hex byte (00 to FF)");
    return *config;
}

void takeConfig(TDownloadArgs &parsed, const std::string &value)
{
    if (parsed.config || parsed.keepConfig)
        throw EUsage("--config given twice");
    if (value == kKeepConfig)
        parsed.keepConfig = true;
    else
        parsed.config = configArgument(value);
}

TDownloadArgs parseArgs(const std::vector<std::string> &args)
{
    TDownloadArgs parsed;
    takeBoardArguments(args, parsed.board, [&](std::size_t &i) {
        if (args[i] == "--verify")
            parsed.verify = true;
        else if (args[i] == "--terminal")
            parsed.terminal = true;
        else if (args[i] == "--force-config")
            parsed.forceConfig = true;
        else if (args[i] == "--config")
            takeConfig(parsed, optionValue(args, i));
        else
            takeFile(parsed.file, args[i]);
        return true;
    });
    if (parsed.file.empty())
        missingFile("the S19 file to send");
    if (parsed.keepConfig && parsed.forceConfig)
        throw EUsage("--force-config and --config keep do not go together: keep programs nothing");
    // The terminal's output would follow the JSON object on stdout.
    if (parsed.terminal && parsed.board.json)
        throw EUsage("--terminal and --json do not go together");
    return parsed;
}

int runDownload(const std::vector<std::string> &args, bool burn, const char *name)
{
    const auto parsed = parseArgs(args);
    auto mem = std::make_unique<T64k>();
    TBoardRun run;
    run.command = name;
    run.args = parsed.board;
    run.choices.config = parsed.config.value_or(0);
    run.choices.configGiven = parsed.config.has_value();
    run.choices.keepConfig = parsed.keepConfig;
    run.choices.forceConfig = parsed.forceConfig;
    run.choices.file = parsed.file;
    run.choices.burn = burn;
    run.choices.verify = parsed.verify;
    run.choices.force = parsed.board.force;
    run.wantsConfig = true;
    run.work = [&](TCliView &view, const TDownloadOptions &given) {
        TDownloadOptions options = given;
        options.Burn = burn;
        options.Verify = parsed.verify;
        options.KeepConfig = parsed.keepConfig;
        return DownloadFile(view, *mem, options);
    };
    run.json = [&](const TCliView &, TJsonObject &json) { json.String("file", parsed.file); };
    TPortChoice port;
    TCommandPortMap ports;  // one scan of the machine's ports for both phases and the terminal
    if (const int exitCode = runOnBoard(run, port, ports); exitCode != kExitDone || !parsed.terminal)
        return exitCode;
    std::fflush(stdout);
    std::fprintf(stderr, "Reset the Quillon to run the program; what it sends at %u baud follows here.\n",
                 kProgramBaud);
    return runSerialTerminal(port, TerminalOptions{}, ports);
}

}  // namespace

int runRamDownload(const CliArguments &args) { return runDownload(args, false, "download"); }
int runBurn(const CliArguments &args) { return runDownload(args, true, "burn"); }

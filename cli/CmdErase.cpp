// quillon-cli erase [--port P] [--yes] [--wait [SECONDS]] [--range FIRST-LAST]... [--json]
// [--log FILE]: the EEPROM's cells, all of them or those of the ranges (which must lie in the
// EEPROM), burned to 0xFF and read back. CONFIG is left alone. Exit codes as runOnBoard gives them
// (BoardRun.h); a range outside the EEPROM is a bad argument.
#include "cli/BoardRun.h"
#include "cli/CliCommand.h"
#include "cli/RangeArgument.h"
#include "cli/UsageError.h"
#include "download/BoardMemoryMap.h"
#include "download/EraseEeprom.h"

#include <cstdio>
#include <memory>

namespace {

struct TEraseArgs {
    TBoardArgs board;
    std::vector<TAddressRun> ranges;
};

TEraseArgs parseArgs(const CliArguments &args)
{
    TEraseArgs parsed;
    takeBoardArguments(args, parsed.board, [&](std::size_t &i) {
        if (args[i] != "--range")
            return false;
        const std::string &text = optionValue(args, i);
        const TAddressRun range = rangeArgument(text);
        if (range.First < EepromFirst || range.Last > EepromLast)
            throw EUsage("--range " + text + ": reaches beyond the EEPROM (" + RunText({EepromFirst, EepromLast}) +
                         "), the only memory erase erases");
        parsed.ranges.push_back(range);
        return true;
    });
    if (parsed.ranges.empty())
        parsed.ranges = {{EepromFirst, EepromLast}};
    return parsed;
}

}  // namespace

int runErase(const CliArguments &args)
{
    const auto parsed = parseArgs(args);
    auto cells = std::make_unique<T64k>();
    for (const TAddressRun &range : parsed.ranges)
        for (int a = range.First; a <= range.Last; ++a)
            cells->SetByte(static_cast<std::uint16_t>(a), kErasedByte);
    const std::string ranges = RunsText(*cells);
    TBoardRun run;
    run.command = "erase";
    run.args = parsed.board;
    run.choices.verify = true;
    run.choices.work = "erase";
    run.work = [&](TCliView &view, const TDownloadOptions &options) {
        view.SetBytes(cells->UsedCount());
        return EraseEeprom(view, *cells, options);
    };
    run.finish = [&](TCliView &view) -> std::optional<std::string> {
        std::fprintf(view.Out(), "Erased %d bytes (%s): each reads back FF.\n", cells->UsedCount(), ranges.c_str());
        return std::nullopt;
    };
    run.json = [&](const TCliView &, TJsonObject &json) { json.String("ranges", ranges); };
    TPortChoice port;
    TCommandPortMap ports;
    return runOnBoard(run, port, ports);
}

// quillon-cli read [--port P] [--yes] [--wait [SECONDS]] [--range FIRST-LAST]... [--json]
// [--log FILE] -o FILE: the board's memory, through the monitor's read command, into an S-record
// file that `load` reads back byte for byte and `burn` writes back. Without --range: the whole
// EEPROM and CONFIG. CONFIG is read, never programmed: a read changes nothing on the board. The
// monitor clears the external RAM when it starts, so that reads as zeros. The file is written
// only once every byte is in. Exit codes as runOnBoard gives them (BoardRun.h).
#include "cli/BoardRun.h"
#include "cli/CliCommand.h"
#include "cli/OutputFile.h"
#include "cli/RangeArgument.h"
#include "cli/UsageError.h"
#include "base/WholeFile.h"
#include "download/BoardMemoryMap.h"
#include "download/ReadBoard.h"
#include "image/S19Writer.h"

#include <cstdio>
#include <memory>

namespace {

struct TReadArgs {
    TBoardArgs board;
    std::vector<TAddressRun> ranges;
    std::string output;
};

TReadArgs parseArgs(const CliArguments &args)
{
    TReadArgs parsed;
    takeBoardArguments(args, parsed.board, [&](std::size_t &i) {
        if (args[i] == "--range") {
            parsed.ranges.push_back(rangeArgument(optionValue(args, i)));
            return true;
        }
        if (args[i] == "-o") {
            if (!parsed.output.empty())
                throw EUsage("-o given twice");
            parsed.output = optionValue(args, i);
            return true;
        }
        return false;
    });
    if (parsed.output.empty())
        throw EUsage("-o FILE missing: the S19 file to save what is read in");
    if (parsed.ranges.empty())
        parsed.ranges = {{ConfigAddress, ConfigAddress}, {EepromFirst, EepromLast}};
    return parsed;
}

}  // namespace

int runRead(const CliArguments &args)
{
    const auto parsed = parseArgs(args);
    auto mem = std::make_unique<T64k>();
    for (const TAddressRun &range : parsed.ranges)
        for (int a = range.First; a <= range.Last; ++a)
            mem->SetByte(static_cast<std::uint16_t>(a), 0);
    const std::string ranges = RunsText(*mem);
    TBoardRun run;
    run.command = "read";
    run.args = parsed.board;
    run.choices.work = "read";
    run.before = [&]() -> std::optional<std::string> {
        if (const std::string why = whyNotWritable(parsed.output); !why.empty())
            return "Cannot write " + parsed.output + ": " + why;
        return std::nullopt;
    };
    run.work = [&](TCliView &view, const TDownloadOptions &options) {
        view.SetBytes(mem->UsedCount());
        return ReadBoard(view, *mem, options);
    };
    run.finish = [&](TCliView &view) -> std::optional<std::string> {
        if (mem->Used[ConfigAddress])
            view.ConfigReadWith(mem->GetByte(ConfigAddress));
        if (!replaceFileAtomically(parsed.output, S19Text(*mem, "quillon-cli read " + ranges)))
            return "Cannot write " + parsed.output;
        std::fprintf(view.Out(), "Read %d bytes (%s) into %s.\n", mem->UsedCount(), ranges.c_str(),
                     parsed.output.c_str());
        return std::nullopt;
    };
    run.json = [&](const TCliView &, TJsonObject &json) { json.String("file", parsed.output).String("ranges", ranges); };
    TPortChoice port;
    TCommandPortMap ports;
    return runOnBoard(run, port, ports);
}

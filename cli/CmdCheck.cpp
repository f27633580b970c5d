// quillon-cli check [--burn] [--json] FILE: where each block of the file's image lands on the
// board, and what would go wrong for a download into RAM (or, with --burn, a burn into the
// EEPROM): the data records the reader skipped as damaged, and bytes where they cannot land as
// meant. The same check download and burn make before they touch the port, with a byte at
// CONFIG's address taken as the CONFIG value the file asks for, as they take it. --json gives the
// same as one JSON object on stdout. Exit codes: 0 no problems; 1 problems, or a file that gives
// no image; 2 bad arguments.
#include "cli/CliCommand.h"
#include "download/ConfigText.h"
#include "cli/JsonObject.h"
#include "cli/UsageError.h"
#include "download/ConfigInImage.h"
#include "download/PreflightCheck.h"
#include "image/S19Reader.h"

#include <cstdio>
#include <memory>
#include <optional>

namespace {

struct TCheckArgs {
    bool burn = false;
    bool json = false;
    std::string file;
};

TCheckArgs parseArgs(const CliArguments &args)
{
    TCheckArgs parsed;
    for (const std::string &arg : args) {
        if (arg == "--burn")
            parsed.burn = true;
        else if (arg == "--json")
            parsed.json = true;
        else
            takeFile(parsed.file, arg);
    }
    if (parsed.file.empty())
        missingFile("the S19 file to check");
    return parsed;
}

std::string damagedJson(const std::vector<TDamagedRecord> &damaged)
{
    std::string records = "[";
    for (const TDamagedRecord &record : damaged)
        records += (records.size() > 1 ? ", " : "") +
                   TJsonObject().Number("line", record.Line).String("text", record.Text()).Text();
    return records + "]";
}

std::string checkJson(const TCheckArgs &args, const TPreflightCheck &preflight, std::optional<std::uint8_t> config,
                      const char *outcome)
{
    const TLandingCheck &check = preflight.Landing;
    std::string blocks = "[";
    for (const TLandingBlock &block : check.Blocks) {
        std::string places = "[";
        for (const TLandingPiece &piece : block.Pieces)
            places += (places.size() > 1 ? ", " : "") + TJsonObject()
                                                            .Number("first", piece.First)
                                                            .Number("last", piece.Last)
                                                            .String("place", PlaceName(piece.Place))
                                                            .Text();
        blocks += (blocks.size() > 1 ? ", " : "") + TJsonObject()
                                                        .Number("first", block.Run.First)
                                                        .Number("last", block.Run.Last)
                                                        .Number("bytes", block.Run.Size())
                                                        .Raw("places", places + "]")
                                                        .Text();
    }
    std::string problems = "[";
    for (const TImageProblem &problem : check.Problems)
        problems += (problems.size() > 1 ? ", " : "") + TJsonObject()
                                                            .Number("first", problem.First)
                                                            .Number("last", problem.Last)
                                                            .String("text", problem.Text())
                                                            .Text();
    return TJsonObject()
        .String("command", "check")
        .String("file", args.file)
        .Bool("burn", args.burn)
        .String("outcome", outcome)
        .Raw("blocks", blocks + "]")
        .Number("config", config ? std::optional<std::int64_t>(*config) : std::nullopt)
        .Raw("problems", problems + "]")
        .Raw("damaged", damagedJson(preflight.Damaged))
        .Text();
}

}  // namespace

int runCheck(const CliArguments &args)
{
    const auto parsed = parseArgs(args);
    auto mem = std::make_unique<T64k>();
    auto damaged = LoadNotingDamage(*mem, parsed.file);
    const std::optional<std::uint8_t> config = TakeConfigByte(*mem);
    const TPreflightCheck preflight = CheckBeforeSending(std::move(damaged), *mem, parsed.burn);
    const TLandingCheck &check = preflight.Landing;
    const auto problems = preflight.ProblemTexts();
    const bool empty = check.Blocks.empty() && !config;
    const int exitCode = empty || !problems.empty() ? 1 : 0;
    if (parsed.json) {
        std::printf("%s\n",
                    checkJson(parsed, preflight, config, empty ? "empty" : exitCode ? "problems" : "ok").c_str());
        return exitCode;
    }
    std::printf("%s:\n", parsed.file.c_str());
    for (const TLandingBlock &block : check.Blocks)
        std::printf("  %s\n", BlockLine(block).c_str());
    if (config)
        std::printf("CONFIG, the file's byte at 0x%04X: %s\n", ConfigAddress, ConfigSummary(*config).c_str());
    const char *action = parsed.burn ? "a burn into the EEPROM" : "a download into RAM";
    if (empty) {
        std::printf("File has no S1 lines!\n");
    } else if (problems.empty()) {
        std::printf("No problems for %s.\n", action);
    } else {
        std::printf("Problems for %s:\n", action);
        for (const std::string &problem : problems)
            std::printf("  %s\n", problem.c_str());
    }
    return exitCode;
}

// quillon-cli check [--burn] FILE: where each block of the file's image lands on the board, and
// what would go wrong there for a download into RAM (or, with --burn, a burn into the EEPROM):
// the same check download and burn make before they touch the port. Exit codes: 0 no problems;
// 1 problems, or a file that gives no image; 2 bad arguments.
#include "cli/CliCommand.h"
#include "download/LandingCheck.h"
#include "image/S19Reader.h"

#include <cstdio>
#include <memory>

int runCheck(const CliArguments &args)
{
    const bool burn = !args.empty() && args[0] == "--burn";
    if (args.size() != (burn ? 2u : 1u) || args.back().starts_with("--")) {
        std::fprintf(stderr, "usage: quillon-cli check [--burn] FILE\n");
        return 2;
    }
    auto mem = std::make_unique<T64k>();
    S19Load(*mem, args.back());
    const TLandingCheck check = CheckLanding(*mem, burn);
    std::printf("%s:\n", args.back().c_str());
    for (const TLandingBlock &block : check.Blocks)
        std::printf("  %s\n", BlockLine(block).c_str());
    const char *action = burn ? "a burn into the EEPROM" : "a download into RAM";
    if (check.Blocks.empty()) {
        std::printf("File has no S1 lines!\n");
        return 1;
    }
    if (check.Problems.empty()) {
        std::printf("No problems for %s.\n", action);
        return 0;
    }
    std::printf("Problems for %s:\n", action);
    for (const TImageProblem &problem : check.Problems)
        std::printf("  %s\n", problem.Text().c_str());
    return 1;
}

// quillon-cli load [--why] FILE: reads an S-record file the way a download does and shows the
// image: the runs of loaded addresses, then a hex dump of every loaded byte; with --why also
// each line the reader skipped, with its number in the file and the rule it broke.
#include "cli/CliCommand.h"
#include "cli/UsageError.h"
#include "image/AddressRuns.h"
#include "image/S19Reader.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

void printRuns(const T64k &mem)
{
    const auto runs = UsedRuns(mem);
    for (const TAddressRun &run : runs)
        std::printf("  0x%04X-0x%04X  %5d bytes\n", run.First, run.Last, run.Size());
    std::printf("%d bytes in %zu run%s\n", mem.UsedCount(), runs.size(), runs.size() == 1 ? "" : "s");
}

void printDump(const T64k &mem)
{
    for (int line = 0; line < T64k::Size; line += 16) {
        bool any = false;
        for (int i = 0; i < 16; ++i)
            any |= mem.Used[line + i];
        if (!any)
            continue;
        std::printf("%04X ", line);
        for (int i = 0; i < 16; ++i) {
            if (mem.Used[line + i])
                std::printf(" %02X", mem.Data[line + i]);
            else
                std::printf(" ..");
        }
        std::printf("\n");
    }
}

}  // namespace

int runLoad(const CliArguments &args)
{
    bool why = false;
    std::string file;
    for (const std::string &arg : args) {
        if (arg == "--why")
            why = true;
        else
            takeFile(file, arg);
    }
    if (file.empty())
        missingFile("the S-record file to show");
    std::vector<std::string> skipped;
    const auto noteSkipped = [&](int lineNumber, const std::string &, std::string reason) {
        std::replace(reason.begin(), reason.end(), '\r', ' ');
        skipped.push_back("  line " + std::to_string(lineNumber) + ": " + reason);
    };
    auto mem = std::make_unique<T64k>();
    S19Load(*mem, file, why ? TSkippedLineObserver(noteSkipped) : TSkippedLineObserver());
    std::printf("%s:\n", file.c_str());
    printRuns(*mem);
    printDump(*mem);
    if (why) {
        std::printf("%zu line%s skipped%s\n", skipped.size(), skipped.size() == 1 ? "" : "s", skipped.empty() ? "" : ":");
        for (const std::string &line : skipped)
            std::printf("%s\n", line.c_str());
    }
    return mem->UsedCount() == 0 ? 1 : 0;
}

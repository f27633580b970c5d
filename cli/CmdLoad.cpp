// quillon-cli load FILE: reads an S-record file the way a download does and shows the image:
// the runs of loaded addresses, then a hex dump of every loaded byte.
#include "cli/CliCommand.h"
#include "image/S19Reader.h"

#include <cstdio>
#include <memory>

namespace {

void printRuns(const T64k &mem)
{
    int runs = 0;
    for (int a = 0; a < T64k::Size;) {
        if (!mem.Used[a]) {
            ++a;
            continue;
        }
        int end = a;
        while (end < T64k::Size && mem.Used[end])
            ++end;
        std::printf("  0x%04X-0x%04X  %5d bytes\n", a, end - 1, end - a);
        ++runs;
        a = end;
    }
    std::printf("%d bytes in %d run%s\n", mem.UsedCount(), runs, runs == 1 ? "" : "s");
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
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: quillon-cli load FILE\n");
        return 2;
    }
    auto mem = std::make_unique<T64k>();
    S19Load(*mem, args[0]);
    std::printf("%s:\n", args[0].c_str());
    printRuns(*mem);
    printDump(*mem);
    return mem->UsedCount() == 0 ? 1 : 0;
}

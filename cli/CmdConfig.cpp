// quillon-cli config HH: what a CONFIG value means, bit by bit, before it goes into a board.
#include "cli/CliCommand.h"
#include "download/ConfigText.h"
#include "cli/HexArgument.h"
#include "cli/UsageError.h"

#include <cstdio>

int runConfig(const CliArguments &args)
{
    if (args.empty())
        throw EUsage("HH missing: the CONFIG value to explain");
    if (args.size() > 1)
        rejectArgument(args[1]);
    const auto config = parseHexByte(args[0]);
    if (!config)
        throw EUsage(args[0] + ": not a hex byte (00 to FF)");
    std::printf("CONFIG %02X, as the MC68HC11A and E series read it (not the MC68HC811E2);\n"
                "a new value takes effect at the chip's next reset:\n",
                *config);
    for (const std::string &line : ConfigBitLines(*config))
        std::printf("  %s\n", line.c_str());
    return 0;
}

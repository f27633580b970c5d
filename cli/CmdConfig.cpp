// quillon-cli config HH: what a CONFIG value means, bit by bit, before it goes into a board.
#include "cli/CliCommand.h"
#include "cli/ConfigText.h"
#include "cli/HexArgument.h"

#include <cstdio>

int runConfig(const CliArguments &args)
{
    const auto config = args.size() == 1 ? parseHexByte(args[0]) : std::nullopt;
    if (!config) {
        std::fprintf(stderr, "usage: quillon-cli config HH\n");
        return 2;
    }
    std::printf("CONFIG %02X, as the MC68HC11A and E series read it (not the MC68HC811E2);\n"
                "a new value takes effect at the chip's next reset:\n",
                *config);
    for (const std::string &line : ConfigBitLines(*config))
        std::printf("  %s\n", line.c_str());
    return 0;
}

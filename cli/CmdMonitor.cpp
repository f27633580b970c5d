// quillon-cli monitor: writes the 256 bytes the host uploads through the bootstrap to
// standard output, for inspection (m68hc11-objdump -D -b binary -m m68hc11) or other tools.
#include "cli/CliCommand.h"
#include "cli/UsageError.h"
#include "link/monitor/MonitorCode.h"

#include <cstdio>

int runMonitor(const CliArguments &args)
{
    if (!args.empty())
        rejectArgument(args[0]);
    if (std::fwrite(MonitorCode.data(), 1, MonitorCode.size(), stdout) != MonitorCode.size()
        || std::fflush(stdout) != 0) {
        std::perror("quillon-cli monitor");
        return 2;
    }
    return 0;
}

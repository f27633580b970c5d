// quillon-cli: the downloader's phases, and tools around them, for scripts and terminals.
#include "cli/CliCommand.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>

void CliRegistry::add(const CliCommand &command)
{
    auto &list = const_cast<std::vector<CliCommand> &>(all());
    list.push_back(command);
}

const std::vector<CliCommand> &CliRegistry::all()
{
    static std::vector<CliCommand> commands;
    return commands;
}

static void printHelp(std::FILE *to)
{
    std::fprintf(to, "usage: quillon-cli COMMAND [ARGS...]\n\ncommands:\n");
    auto commands = CliRegistry::all();
    std::sort(commands.begin(), commands.end(),
              [](const CliCommand &a, const CliCommand &b) { return std::strcmp(a.name, b.name) < 0; });
    for (const auto &c : commands)
        std::fprintf(to, "  %s %s\n      %s\n", c.name, c.usage, c.summary);
}

int main(int argc, char **argv)
{
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h") ||
        !std::strcmp(argv[1], "help")) {
        printHelp(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    for (const auto &c : CliRegistry::all()) {
        if (std::strcmp(c.name, argv[1]) != 0)
            continue;
        try {
            return c.run(std::vector<std::string>(argv + 2, argv + argc));
        } catch (const std::exception &e) {
            std::fprintf(stderr, "quillon-cli: %s\n", e.what());
            return 1;
        }
    }
    std::fprintf(stderr, "quillon-cli: unknown command '%s'\n\n", argv[1]);
    printHelp(stderr);
    return 2;
}

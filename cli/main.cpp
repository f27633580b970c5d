// quillon-cli: the downloader's phases, and tools around them, for scripts and terminals.
#include "base/CommandLine.h"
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
    showUtf8OnConsole();
    const std::vector<std::string> args = commandLineArguments(argc, argv);
    if (args.size() < 2 || args[1] == "--help" || args[1] == "-h" || args[1] == "help") {
        printHelp(args.size() < 2 ? stderr : stdout);
        return args.size() < 2 ? 2 : 0;
    }
    for (const auto &c : CliRegistry::all()) {
        if (args[1] != c.name)
            continue;
        try {
            return c.run(std::vector<std::string>(args.begin() + 2, args.end()));
        } catch (const std::exception &e) {
            std::fprintf(stderr, "quillon-cli: %s\n", e.what());
            return 1;
        }
    }
    std::fprintf(stderr, "quillon-cli: unknown command '%s'\n\n", args[1].c_str());
    printHelp(stderr);
    return 2;
}

#include "base/CommandLine.h"

std::vector<std::string> commandLineArguments(int argc, char **argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

void showUtf8OnConsole()
{
    // A terminal here shows UTF-8 as it is.
}

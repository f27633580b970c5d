#include "cli/UsageError.h"

const std::string &optionValue(const CliArguments &args, std::size_t &i)
{
    if (i + 1 >= args.size())
        throw EUsage(args[i] + " needs a value");
    return args[++i];
}

void rejectArgument(const std::string &arg)
{
    // A lone "-" names standard input elsewhere; no command here takes it, so it is no option.
    if (arg.size() > 1 && arg[0] == '-')
        throw EUsage("unknown option " + arg);
    throw EUsage("unexpected argument " + arg);
}

void takeFile(std::string &file, const std::string &arg)
{
    if (arg.size() > 1 && arg[0] == '-')
        rejectArgument(arg);
    if (!file.empty())
        throw EUsage("one file expected, got " + file + " and " + arg);
    file = arg;
}

void missingFile(const char *what)
{
    throw EUsage(std::string("FILE missing: ") + what);
}

#include "cli/BoardArgs.h"

#include "cli/PortArgument.h"
#include "cli/UsageError.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

constexpr long kLongestWait = 24 * 60 * 60;

bool isNumber(const std::string &text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::chrono::seconds parseSeconds(const std::string &text)
{
    // Six digits and more are out of range whatever they say, and would not fit a long everywhere.
    const long seconds = text.size() > 6 ? kLongestWait + 1 : std::stol(text);
    if (seconds < 1 || seconds > kLongestWait) {
        char message[64];
        std::snprintf(message, sizeof message, "--wait %s: give 1 to %ld seconds", text.c_str(), kLongestWait);
        throw EUsage(message);
    }
    return std::chrono::seconds(seconds);
}

void notTwice(bool given, const std::string &option)
{
    if (given)
        throw EUsage(option + " given twice");
}

// True when args[i] is one of the options every command on the board takes.
bool takeBoardOption(const CliArguments &args, std::size_t &i, TBoardArgs &parsed)
{
    const std::string &option = args[i];
    if (option == "--yes" || option == "-y") {
        parsed.yes = true;
    } else if (option == "--plain") {
        parsed.plain = true;
    } else if (option == "--force") {
        parsed.force = true;
    } else if (option == "--json") {
        parsed.json = true;
    } else if (option == "--wait") {
        notTwice(parsed.wait.count() != 0, option);
        parsed.wait = kDefaultWait;
        // The number is optional: the next argument is taken only when it is one.
        if (i + 1 < args.size() && isNumber(args[i + 1]))
            parsed.wait = parseSeconds(args[++i]);
    } else if (option == "--log") {
        notTwice(!parsed.log.empty(), option);
        parsed.log = optionValue(args, i);
    } else if (option == "--port" || option == "-p") {
        notTwice(parsed.port.has_value(), option);
        parsed.port = portArgument(option, optionValue(args, i));
    } else {
        return false;
    }
    return true;
}

}  // namespace

void takeBoardArguments(const CliArguments &args, TBoardArgs &parsed, const TOwnArgument &own)
{
    for (std::size_t i = 0; i < args.size(); ++i)
        if (!takeBoardOption(args, i, parsed) && !own(i))
            rejectArgument(args[i]);
}

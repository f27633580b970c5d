#include "cli/CommandHelp.h"

#include <string>

const char kExitCodesHelp[] = "exit codes: 0 done, 1 failed or refused, 2 usage, 130 stopped";

namespace {

constexpr std::size_t kHelpWidth = 80;
constexpr char kTextIndent[] = "      ";

// The text in lines of at most kHelpWidth, each indented under its option.
void printWrapped(std::FILE *to, const std::string &text)
{
    const std::size_t room = kHelpWidth - (sizeof kTextIndent - 1);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.size();
        if (end - start > room) {
            end = text.rfind(' ', start + room);
            if (end == std::string::npos || end <= start)
                end = text.find(' ', start + room);
            if (end == std::string::npos)
                end = text.size();
        }
        std::fprintf(to, "%s%s\n", kTextIndent, text.substr(start, end - start).c_str());
        start = end + 1;
    }
}

}  // namespace

void PrintCommandHelp(std::FILE *to, const CliCommand &command)
{
    std::fprintf(to, "usage: quillon-cli %s %s\n\n%s\n\noptions:\n", command.name, command.usage, command.summary);
    for (const TOptionHelp &option : command.options) {
        std::fprintf(to, "  %s\n", option.spelling);
        printWrapped(to, option.text);
    }
    std::fprintf(to, "\n%s\n", kExitCodesHelp);
}

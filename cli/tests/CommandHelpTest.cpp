// Every command's help, as a user asks for it: on standard output with exit code 0, every option
// of its usage line described, and each description in the man page's own words, so the help
// and the man page cannot drift apart.
#include "tests/support/ChildProcess.h"
#include "tests/support/FileContents.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char *const kCommands[] = {"burn", "check", "config", "download", "erase",
                                 "load", "monitor", "ports", "read",   "terminal"};
const std::string kExitCodes = "exit codes: 0 done, 1 failed or refused, 2 usage, 130 stopped\n";

struct OptionHelp {
    std::string spelling;
    std::string text;
};

// The options section of a command's help: each spelling on its line, its text indented under it.
std::vector<OptionHelp> optionsIn(const std::string &help)
{
    std::vector<OptionHelp> options;
    std::istringstream lines(help.substr(help.find("\noptions:\n") + 10));
    std::string line;
    while (std::getline(lines, line) && !line.empty()) {
        if (line.starts_with("      "))
            options.back().text += (options.back().text.empty() ? "" : " ") + line.substr(6);
        else
            options.push_back({line.substr(2), ""});
    }
    return options;
}

// The options a usage line names: "--port", "-o", ...
std::set<std::string> optionsOfUsage(const std::string &usage)
{
    std::set<std::string> options;
    const std::regex option(R"((^|[ \[])(--?[a-z][a-z-]*))");
    for (auto m = std::sregex_iterator(usage.begin(), usage.end(), option); m != std::sregex_iterator(); ++m)
        options.insert((*m)[2]);
    return options;
}

// The man page's running text, its requests left out and its escaped hyphens plain, in one line.
std::string manPageText()
{
    std::istringstream lines(fileText(std::string(QUILLON_SOURCE_DIR) + "/packaging/man/quillon-cli.1"));
    std::string text, line;
    while (std::getline(lines, line))
        if (!line.starts_with("."))
            text += line + " ";
    return std::regex_replace(text, std::regex(R"(\\-)"), "-");
}

RunResult cli(const std::vector<std::string> &args)
{
    std::vector<std::string> argv{QUILLON_CLI};
    argv.insert(argv.end(), args.begin(), args.end());
    return runToEnd(argv);
}

class CommandHelp : public testing::TestWithParam<const char *> {};

TEST_P(CommandHelp, DescribesEveryOptionInTheManPagesWords)
{
    const std::string command = GetParam();
    const RunResult help = cli({command, "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.err, "");
    ASSERT_TRUE(help.out.starts_with("usage: quillon-cli " + command + " ")) << help.out;
    EXPECT_TRUE(help.out.ends_with("\n" + kExitCodes)) << help.out;
    for (const auto &spelling : {std::vector<std::string>{command, "-h"}, {"help", command}, {command, "x", "--help"}})
        EXPECT_EQ(cli(spelling).out, help.out) << spelling[0] << " " << spelling[1];

    const auto options = optionsIn(help.out);
    std::set<std::string> described;
    for (const OptionHelp &option : options) {
        const std::regex word(R"(--?[a-z][a-z-]*)");
        for (auto m = std::sregex_iterator(option.spelling.begin(), option.spelling.end(), word);
             m != std::sregex_iterator(); ++m)
            described.insert(m->str());
    }
    const std::string usage = help.out.substr(0, help.out.find('\n'));
    for (const std::string &option : optionsOfUsage(usage))
        EXPECT_TRUE(described.contains(option)) << command << " --help does not describe " << option;
    EXPECT_TRUE(described.contains("--help"));

    const std::string man = manPageText();
    for (const OptionHelp &option : options)
        EXPECT_NE(man.find(option.text), std::string::npos)
            << "the man page does not say of " << option.spelling << ": " << option.text;
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandHelp, testing::ValuesIn(kCommands));

// The list of commands says the exit codes once, and where each command's help is.
TEST(ProgramHelp, ListsTheExitCodesOnce)
{
    const RunResult help = cli({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.ends_with(kExitCodes)) << help.out;
    EXPECT_EQ(help.out.find("exit codes"), help.out.rfind("exit codes"));
    const RunResult unknown = cli({"help", "frob"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.err.starts_with("quillon-cli: unknown command 'frob'")) << unknown.err;
}

}  // namespace

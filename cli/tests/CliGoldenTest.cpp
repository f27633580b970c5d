// quillon-cli's own commands, whole output against golden files (cli/tests/golden): what each
// prints on stdout and stderr and the exit code it ends with. The program runs as a copy in a
// scratch folder, beside a settings file of the test's own, so `ports` reports devices the test
// chose; the scratch folder and the examples' folder show as $FOLDER and $EXAMPLES.
#include "cli/tests/GoldenFile.h"
#include "examples/ExamplePrograms.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/JsonSchemaCheck.h"
#include "tests/support/PseudoTerminalPair.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Every COM port leads where the test says, so nothing depends on the machine's own ports.
constexpr const char *kSettings = R"([Ports]
COM1=$FOLDER/no-such-tty
COM2=$FOLDER/plain-file
COM3=$PTY
COM4=$FOLDER
COM5=/dev/null
COM6=$FOLDER/tty6
COM7=$FOLDER/tty7
COM8=$FOLDER/tty8
COM9=$FOLDER/tty9
)";

// An S-record file with a header record and nothing that loads.
constexpr const char *kHeaderOnly = "S00600004844521B\n";
// What `read` saves: CONFIG (0D) and the first bytes of the EEPROM.
constexpr const char *kBackup = "S00600004844521B\r\n"
                                "S104103F0D9F\r\n"
                                "S113B6008E00FF8630B7102B860CB7102DF6102E47\r\n"
                                "S9030000FC\r\n";
// A backup of a board whose CONFIG had security on (NOSEC=0).
constexpr const char *kSecuredBackup = "S104103F05A7\r\n"
                                       "S9030000FC\r\n";
// Two good records among lines the reader skips, one for each of its rules.
constexpr const char *kDamaged = "S00600004844521B\n"
                                 "S1058000AABB15\n"
                                 "s1058002AABB13\n"
                                 "S1058002CCDD00\n"
                                 "S105\n"
                                 "S1058002GGDD00\n"
                                 "S1058002CCDDCF\r\n"
                                 "S9030000FC\n";

enum class Shown { AsText, AsHex };

struct GoldenCase {
    const char *golden;             // the file under golden/ (without ".txt"); also the test's name
    std::vector<std::string> args;  // after the program's name
    Shown stdoutShown = Shown::AsText;
};

void PrintTo(const GoldenCase &c, std::ostream *os)
{
    *os << c.golden;
}

void replaceAll(std::string &text, const std::string &from, const std::string &to)
{
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::string hexDump(const std::string &bytes)
{
    std::string dump;
    char cell[24];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i % 16 == 0) {
            std::snprintf(cell, sizeof cell, "%04zX ", i);
            dump += cell;
        }
        std::snprintf(cell, sizeof cell, " %02X", static_cast<unsigned char>(bytes[i]));
        dump += cell;
        if (i % 16 == 15 || i + 1 == bytes.size())
            dump += '\n';
    }
    return dump;
}

// One stream in the transcript; a missing last line break is said, as diff says it.
std::string section(const std::string &title, const std::string &text)
{
    std::string shown = "--- " + title + "\n" + text;
    if (!text.empty() && text.back() != '\n')
        shown += "\n\\ no line break at the end\n";
    return shown;
}

class CliGolden : public testing::TestWithParam<GoldenCase> {
protected:
    static void SetUpTestSuite()
    {
        scratch_.emplace();
        folder_ = scratch_->path();
        pty_.emplace();
        pty_->closeSlave();  // free: no process holds it
        // The program reads the settings file beside its executable, so it runs as a copy here.
        fs::copy_file(QUILLON_CLI, folder_ / "quillon-cli");
        scratch_->write("Tarn_XP.ini", expanded(kSettings));
        scratch_->write("plain-file", "not a serial port\n");
        scratch_->write("header-only.s19", kHeaderOnly);
        scratch_->write("damaged.s19", kDamaged);
        scratch_->write("backup.s19", kBackup);
        scratch_->write("secured.s19", kSecuredBackup);
    }
    static void TearDownTestSuite()
    {
        scratch_.reset();
        pty_.reset();
    }

    static std::string expanded(std::string text)
    {
        replaceAll(text, "$FOLDER", folder_.string());
        replaceAll(text, "$EXAMPLES", examplesFolder());
        replaceAll(text, "$PTY", pty_->path());
        return text;
    }
    static std::string placeheld(std::string text)
    {
        replaceAll(text, pty_->path(), "$PTY");
        replaceAll(text, folder_.string(), "$FOLDER");
        replaceAll(text, examplesFolder(), "$EXAMPLES");
        return text;
    }
    static std::string examplesFolder() { return fs::path(kHelloExample.s19).parent_path().string(); }

    // The run as the golden file shows it: the command, both streams and the exit code.
    static std::string transcript(const std::vector<std::string> &args, Shown stdoutShown = Shown::AsText)
    {
        std::vector<std::string> argv{(folder_ / "quillon-cli").string()};
        std::string command = "$ quillon-cli";
        for (const auto &arg : args) {
            argv.push_back(expanded(arg));
            command += " " + arg;
        }
        const RunResult run = runToEnd(argv);
        const std::string out = stdoutShown == Shown::AsHex
                                     ? section("stdout (" + std::to_string(run.out.size()) + " bytes, in hex)",
                                               hexDump(run.out))
                                     : section("stdout", placeheld(run.out));
        return command + "\n" + out + section("stderr", placeheld(run.err)) +
               "--- exit code " + std::to_string(run.exitCode) + "\n";
    }

    static inline std::optional<ScratchFolder> scratch_;
    static inline std::optional<PseudoTerminalPair> pty_;
    static inline fs::path folder_;
};

TEST_P(CliGolden, OutputAndExitCodeAsInTheGoldenFile)
{
    const GoldenCase &c = GetParam();
    if (std::ranges::find(c.args, "--json") != c.args.end()) {
        std::vector<std::string> argv{(folder_ / "quillon-cli").string()};
        for (const auto &arg : c.args)
            argv.push_back(expanded(arg));
        EXPECT_TRUE(matchesCliJsonSchema(runToEnd(argv).out));
    }
    EXPECT_TRUE(matchesGoldenFile(transcript(c.args, c.stdoutShown),
                                  fs::path(CLI_GOLDEN_DIR) / (std::string(c.golden) + ".txt"), folder_));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CliGolden,
    testing::Values(GoldenCase{"help", {"--help"}},
                    GoldenCase{"check-hello", {"check", "$EXAMPLES/hello.s19"}},
                    GoldenCase{"check-burn-hello", {"check", "--burn", "$EXAMPLES/hello.s19"}},
                    GoldenCase{"check-burn-echo", {"check", "--burn", "$EXAMPLES/echo.s19"}},
                    GoldenCase{"check-header-only", {"check", "$FOLDER/header-only.s19"}},
                    GoldenCase{"check-usage", {"check", "--burn"}},
                    GoldenCase{"check-backup", {"check", "--burn", "$FOLDER/backup.s19"}},
                    GoldenCase{"check-json", {"check", "--json", "$EXAMPLES/hello.s19"}},
                    GoldenCase{"check-damaged", {"check", "$FOLDER/damaged.s19"}},
                    GoldenCase{"check-damaged-json", {"check", "--json", "$FOLDER/damaged.s19"}},
                    // Refused before the set-up question and the port (COM6 is not there).
                    GoldenCase{"download-damaged", {"download", "--port", "6", "$FOLDER/damaged.s19"}},
                    GoldenCase{"download-damaged-json", {"download", "--port", "6", "--json", "$FOLDER/damaged.s19"}},
                    GoldenCase{"download-missing-file", {"burn", "--port", "6", "$FOLDER/no-such.s19"}},
                    GoldenCase{"download-folder-as-file", {"download", "--port", "6", "$FOLDER"}},
                    GoldenCase{"read-no-folder", {"read", "--port", "6", "-o", "$FOLDER/no-such-folder/out.s19"}},
                    GoldenCase{"burn-config-disagrees",
                               {"burn", "--port", "6", "--config", "0C", "--yes", "$FOLDER/backup.s19"}},
                    GoldenCase{"burn-config-keep-disagrees",
                               {"burn", "--port", "6", "--config", "keep", "--yes", "$FOLDER/backup.s19"}},
                    GoldenCase{"burn-config-secured", {"burn", "--port", "6", "--yes", "$FOLDER/secured.s19"}},
                    GoldenCase{"read-usage", {"read", "--range", "0xB7FF-0xB600", "-o", "$FOLDER/out.s19"}},
                    GoldenCase{"erase-usage", {"erase", "--range", "0x8000-0x80FF"}},
                    GoldenCase{"config-0C", {"config", "0C"}},
                    GoldenCase{"config-F1", {"config", "F1"}},
                    GoldenCase{"config-usage", {"config", "100"}},
                    GoldenCase{"no-command", {}},
                    GoldenCase{"unknown-command", {"frob"}},
                    GoldenCase{"load-hello", {"load", "$EXAMPLES/hello.s19"}},
                    GoldenCase{"load-echo", {"load", "$EXAMPLES/echo.s19"}},
                    GoldenCase{"load-header-only", {"load", "$FOLDER/header-only.s19"}},
                    GoldenCase{"load-missing-file", {"load", "$FOLDER/no-such.s19"}},
                    GoldenCase{"load-usage", {"load"}},
                    GoldenCase{"load-why", {"load", "--why", "$FOLDER/damaged.s19"}},
                    GoldenCase{"monitor", {"monitor"}, Shown::AsHex},
                    GoldenCase{"monitor-usage", {"monitor", "extra"}},
                    GoldenCase{"ports", {"ports"}},
                    GoldenCase{"ports-json", {"ports", "--json"}},
                    GoldenCase{"ports-usage", {"ports", "extra"}},
                    GoldenCase{"download-port-missing", {"download", "--port", "6", "--yes", "$EXAMPLES/hello.s19"}},
                    GoldenCase{"download-port-not-serial",
                               {"download", "--port", "$FOLDER/plain-file", "--yes", "$EXAMPLES/hello.s19"}},
                    GoldenCase{"terminal-usage", {"terminal", "--baud", "fast"}},
                    GoldenCase{"terminal-eol-usage", {"terminal", "--eol", "tab"}},
                    GoldenCase{"terminal-no-port", {"terminal", "--port", "1"}},
                    GoldenCase{"download-usage", {"download", "--terminal"}}),
    [](const testing::TestParamInfo<GoldenCase> &info) {
        std::string name = info.param.golden;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

// The other spellings of the help print what --help prints.
TEST_F(CliGolden, HelpSpellingsAgree)
{
    const std::string help = transcript({"--help"});
    for (const char *spelling : {"-h", "help"}) {
        std::string same = transcript({spelling});
        replaceAll(same, std::string("$ quillon-cli ") + spelling + "\n", "$ quillon-cli --help\n");
        EXPECT_EQ(same, help) << spelling;
    }
}

}  // namespace

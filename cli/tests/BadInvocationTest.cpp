// Command lines a user gets wrong, each run as the program: the exit code, a first line on
// standard error that names the argument and what is wrong with it, then the command's usage.
// Nothing is asked and no port is opened for any of them: the settings file sends every COM
// port to a device that does not exist, so a command that went that far would say so.
#include "tests/support/ChildProcess.h"
#include "tests/support/JsonSchemaCheck.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One row of the table: a command line and what the program must answer to it.
struct BadInvocation {
    std::vector<std::string> args;  // after the program's name; $FOLDER is the scratch folder
    // Compared whole, without its line break, after the scratch folder's path has been turned back
    // into $FOLDER.
    std::string firstLine;
    // Rows refused for what a value would do, not for how it is written, set 1 here; the test then
    // expects no usage line.
    int exitCode = 2;
};

// GoogleTest finds this by its name and the argument's type, and shows the command line for a
// failing row instead of the struct's raw bytes.
void PrintTo(const BadInvocation &row, std::ostream *os)
{
    for (const auto &arg : row.args)
        *os << arg << ' ';
}

// Replaces every occurrence, working on its own copy of the text. The search goes on after the
// inserted text, so a replacement that contains the searched word is not replaced again. The
// searched word must not be empty: it would be found at every position and the loop would not end.
std::string replaced(std::string text, const std::string &from, const std::string &to)
{
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// All rows share one scratch folder, made before the first and removed after the last, so a row
// must not leave anything behind that changes the outcome of another.
class CliBadInvocation : public testing::TestWithParam<BadInvocation> {
protected:
    static void SetUpTestSuite()
    {
        scratch_.emplace();
        // The program reads the settings file beside its executable, so it has to run as a copy
        // next to the Tarn_XP.ini written below.
        fs::copy_file(QUILLON_CLI, scratch_->path() / "quillon-cli");
        std::string ports = "[Ports]\n";
        for (int n = 1; n <= 9; ++n)
            ports += "COM" + std::to_string(n) + "=" + scratch_->file("no-such-tty") + "\n";
        scratch_->write("Tarn_XP.ini", ports);
        // A good record, so no row fails because of the file itself: count 05, address 8000, data
        // AA BB. The bytes 05+80+00+AA+BB add up to 1EA, and the complement of the low byte EA is
        // the checksum 15.
        scratch_->write("x.s19", "S1058000AABB15\n");
    }
    static void TearDownTestSuite() { scratch_.reset(); }

    // Expands $FOLDER in each argument and starts the copy directly with the list, so a value such
    // as $05 arrives as written, with no shell to expand it.
    static RunResult run(const std::vector<std::string> &args)
    {
        std::vector<std::string> argv{scratch_->file("quillon-cli")};
        for (const auto &arg : args)
            argv.push_back(replaced(arg, "$FOLDER", scratch_->path().string()));
        return runToEnd(argv);
    }
    static std::string folder() { return scratch_->path().string(); }

    // An optional, so that the folder is made in SetUpTestSuite and not while the test program's
    // static objects are being set up.
    static inline std::optional<ScratchFolder> scratch_;
};

TEST_P(CliBadInvocation, NamesTheArgumentOnTheFirstLineThenShowsTheUsage)
{
    const BadInvocation &row = GetParam();
    const RunResult result = run(row.args);
    // The folder's path differs from run to run; with the placeholder back in place the text can
    // be compared with the row.
    const std::string err = replaced(result.err, folder(), "$FOLDER");
    EXPECT_EQ(result.exitCode, row.exitCode) << err;
    // Without a line break, find gives npos and substr returns the whole text, so a message of one
    // unfinished line is still compared.
    EXPECT_EQ(err.substr(0, err.find('\n')), row.firstLine) << err;
    // args[0] is the command, so the usage shown must be that command's own. The leading line
    // break keeps it off the first line. The trailing space is there even for `monitor`, whose
    // usage text is empty, because the program's format prints one after the name.
    if (row.exitCode == 2) {
        EXPECT_NE(err.find("\nusage: quillon-cli " + row.args[0] + " "), std::string::npos) << err;
    }
    EXPECT_EQ(result.out, "");
    // The set-up question and the port's failure message: either one would show that the command
    // went on past its arguments.
    EXPECT_EQ(err.find("Is the Quillon ready"), std::string::npos) << err;
    EXPECT_EQ(err.find("Cannot Open Port"), std::string::npos) << err;
}

// Keeps the placeholder because the table is built before SetUpTestSuite has made the folder; run
// puts the path in.
const std::string kFile = "$FOLDER/x.s19";
#ifdef _WIN32
const std::string kComNumbers = "COM numbers are 1 to 255, or give a device path";
#else
// Numbers are held to their plain spelling too: 01 is refused although its value is in range.
const std::string kComNumbers = "COM numbers on Linux are 1 to 9, or give a device path";
#endif
// Follows the option and the value as typed. 100 is refused because it is read as hex, 256, one
// more than FF.
const std::string kNotAByte = "not a hex byte (00 to FF)";

INSTANTIATE_TEST_SUITE_P(
    Table, CliBadInvocation,
    testing::Values(
        BadInvocation{{"download", "--config", "ZZ", kFile}, "--config ZZ: " + kNotAByte},
        BadInvocation{{"burn", "--config", "100", kFile}, "--config 100: " + kNotAByte},
        BadInvocation{{"download", "--config", "0x", kFile}, "--config 0x: " + kNotAByte},
        BadInvocation{{"download", "--config"}, "--config needs a value"},
        BadInvocation{{"download", "--wait", "0", kFile}, "--wait 0: give 1 to 86400 seconds"},
        BadInvocation{{"download", "--wait", "100000", kFile}, "--wait 100000: give 1 to 86400 seconds"},
        BadInvocation{{"download", "--wait", "99999999999999999999", kFile},
                      "--wait 99999999999999999999: give 1 to 86400 seconds"},
        BadInvocation{{"download", "--wait", "5", "--wait", kFile}, "--wait given twice"},
        BadInvocation{{"read", "--range", "0xB610-0xB600", "-o", "$FOLDER/out.s19"},
                      "--range 0xB610-0xB600: the first address is above the last"},
        BadInvocation{{"read", "--range", "0xB6-ZZ", "-o", "$FOLDER/out.s19"},
                      "--range 0xB6-ZZ: not an address range (FIRST-LAST in hex, as 0xB600-0xB7FF)"},
        BadInvocation{{"read", "--range", "0x10000", "-o", "$FOLDER/out.s19"},
                      "--range 0x10000: not an address range (FIRST-LAST in hex, as 0xB600-0xB7FF)"},
        BadInvocation{{"download", "--port", "12", kFile}, "--port 12: " + kComNumbers},
        BadInvocation{{"download", "--port", "0", kFile}, "--port 0: " + kComNumbers},
        BadInvocation{{"download", "--port", "01", kFile}, "--port 01: " + kComNumbers},
        BadInvocation{{"download", "-p", "COM12", kFile}, "-p COM12: " + kComNumbers},
        BadInvocation{{"download", "--port", "", kFile}, "--port needs a value"},
        BadInvocation{{"download", "--port", "1", "-p", "2", kFile}, "-p given twice"},
        BadInvocation{{"download", "--port"}, "--port needs a value"},
        BadInvocation{{"burn", "--bogus", kFile}, "unknown option --bogus"},
        BadInvocation{{"download", "-x", kFile}, "unknown option -x"},
        BadInvocation{{"download", kFile, "$FOLDER/extra.s19"}, "one file expected, got " + kFile + " and $FOLDER/extra.s19"},
        BadInvocation{{"download", "--yes"}, "FILE missing: the S19 file to send"},
        BadInvocation{{"download", "--log", "a.log", "--log", "b.log", kFile}, "--log given twice"},
        BadInvocation{{"download", "--json", "--terminal", kFile}, "--terminal and --json do not go together"},
        BadInvocation{{"read", "--yes"}, "-o FILE missing: the S19 file to save what is read in"},
        BadInvocation{{"read", "-o", "a.s19", "-o", "b.s19"}, "-o given twice"},
        BadInvocation{{"read", "-o", "$FOLDER/out.s19", kFile}, "unexpected argument " + kFile},
        BadInvocation{{"erase", "--range", "0x8000-0x80FF"},
                      "--range 0x8000-0x80FF: reaches beyond the EEPROM (0xB600-0xB7FF), the only memory erase erases"},
        BadInvocation{{"erase", kFile}, "unexpected argument " + kFile},
        BadInvocation{{"check"}, "FILE missing: the S19 file to check"},
        BadInvocation{{"check", "--burn", kFile, kFile}, "one file expected, got " + kFile + " and " + kFile},
        BadInvocation{{"check", "--verbose", kFile}, "unknown option --verbose"},
        BadInvocation{{"load", "--bogus", kFile}, "unknown option --bogus"},
        BadInvocation{{"load"}, "FILE missing: the S-record file to show"},
        BadInvocation{{"config", "100"}, "100: " + kNotAByte},
        BadInvocation{{"config"}, "HH missing: the CONFIG value to explain"},
        BadInvocation{{"config", "0C", "0D"}, "unexpected argument 0D"},
        BadInvocation{{"ports", "--all"}, "unknown option --all"},
        BadInvocation{{"monitor", "extra"}, "unexpected argument extra"},
        BadInvocation{{"terminal", "--baud", "fast"}, "--baud fast: give a rate in baud, 1 to 4000000 (9600, 115200, 125000)"},
        BadInvocation{{"terminal", "--baud", "0"}, "--baud 0: give a rate in baud, 1 to 4000000 (9600, 115200, 125000)"},
        BadInvocation{{"terminal", "--eol", "tab"}, "--eol tab: give cr, lf or crlf"},
        BadInvocation{{"terminal", "--port", "10"}, "--port 10: " + kComNumbers},
        BadInvocation{{"terminal", "--eol"}, "--eol needs a value"},
        BadInvocation{{"download", "--config", "0D", "--config", "keep", kFile}, "--config given twice"},
        BadInvocation{{"download", "--config", "keep", "--force-config", kFile},
                      "--force-config and --config keep do not go together: keep programs nothing"},
        // CONFIG values that turn on security or the watchdog are refused by their value, before
        // the file is read (it does not exist here) and the port is opened.
        BadInvocation{{"download", "--config", "13", "$FOLDER/missing.s19"},
                      "Not sent: CONFIG 13 clears NOSEC and NOCOP, which the chip takes at its next reset:", 1},
        BadInvocation{{"burn", "--config", "$05", "$FOLDER/missing.s19"},
                      "Not sent: CONFIG 05 clears NOSEC, which the chip takes at its next reset:", 1},
        BadInvocation{{"download", "--config", "0x08", "$FOLDER/missing.s19"},
                      "Not sent: CONFIG 08 clears NOCOP, which the chip takes at its next reset:", 1}));

// Every spelling of a CONFIG byte gives the same value (bare digits are hex, as the window's
// entry takes them); --force-config lets a risky one through to the file, named on the way.
TEST(CliConfigForms, EverySpellingGivesTheSameValue)
{
    ScratchFolder scratch;
    fs::copy_file(QUILLON_CLI, scratch.path() / "quillon-cli");
    scratch.write("Tarn_XP.ini", "[Ports]\nCOM1=" + scratch.file("no-such-tty") + "\n");
    // Never created: a CONFIG value that is accepted lets the command go on to the file, and
    // failing there shows that it was accepted.
    const std::string missing = scratch.file("missing.s19");
    // Upper and lower case, a single digit, and the prefixes 0x, 0X and $, all meaning hex 0D.
    for (const char *form : {"0D", "0x0D", "$0D", "d", "0X0d", "$d"}) {
        const RunResult run =
            runToEnd({scratch.file("quillon-cli"), "download", "--port", "1", "--json", "--config", form, missing});
        // 1 is the failure to open the file; a spelling that was refused would give 2.
        EXPECT_EQ(run.exitCode, 1) << form << ": " << run.err;
        // JSON shows the byte in decimal, so 0D is 13. The comma in the searched text keeps 130
        // from matching.
        EXPECT_NE(run.out.find("\"config\": {\"wanted\": 13, "), std::string::npos) << form << ": " << run.out;
        EXPECT_TRUE(run.err.starts_with("Cannot Open File: ")) << form << ": " << run.err;
        EXPECT_TRUE(matchesCliJsonSchema(run.out));
    }
    // This 13 is hex, 0001 0011, the value the table above sees refused without --force-config; it
    // is not the decimal 13 of the JSON.
    const RunResult forced =
        runToEnd({scratch.file("quillon-cli"), "download", "--port", "1", "--config", "13", "--force-config", missing});
    EXPECT_EQ(forced.exitCode, 1) << forced.err;
    EXPECT_TRUE(forced.err.starts_with("Programming CONFIG 13 all the same (--force-config); at the chip's next reset:\n"
                                       "  NOSEC=0: security on: "))
        << forced.err;
    // The warning comes first and the file's failure after it, so the value is announced before
    // the file is opened.
    EXPECT_NE(forced.err.find("\nCannot Open File: "), std::string::npos) << forced.err;
}

// A value the settings file holds out of range is refused naming the file, the section and the
// key, before anything is asked or opened; the command line's own value stands in for it.
TEST(CliSettingsValues, NameTheFileTheSectionAndTheKey)
{
    ScratchFolder scratch;
    fs::copy_file(QUILLON_CLI, scratch.path() / "quillon-cli");
    // Both values are out of range, 15 above 9 and 300 above 255, so each run below shows which of
    // them it read. The path that write returns is the one the messages must begin with.
    const std::string settings = scratch.write("Tarn_XP.ini", "[Settings]\nPort=15\nConfigReg=300\n[Ports]\nCOM1=" +
                                                                 scratch.file("no-such-tty") + "\n");
    const std::string file = scratch.write("x.s19", "S1058000AABB15\n");
    const std::string cli = scratch.file("quillon-cli");
    struct Row {
        std::vector<std::string> args;
        std::string firstLine;
    };
    // Each download gives one of the two values on the command line, which leaves the other to be
    // refused. `terminal` is given neither and complains of Port alone.
    const Row rows[] = {
        {{cli, "download", "--port", "1", file}, settings + " [Settings] ConfigReg=300: not a CONFIG value (0 to 255); "
                                                            "correct it, or give --config"},
        {{cli, "download", "--config", "0C", file}, settings + " [Settings] Port=15: not a COM port number (1 to 9); "
                                                                "correct it, or give --port"},
        {{cli, "terminal"}, settings + " [Settings] Port=15: not a COM port number (1 to 9); correct it, or give --port"},
    };
    for (const Row &row : rows) {
        const RunResult result = runToEnd(row.args);
        EXPECT_EQ(result.exitCode, 2) << result.err;
        EXPECT_EQ(result.err.substr(0, result.err.find('\n')), row.firstLine) << result.err;
    }
    // Given on the command line, neither value is read.
    const RunResult given = runToEnd({cli, "download", "--port", "1", "--config", "0C", "--yes", file});
    // Getting as far as the port shows that Port=15 and ConfigReg=300 were both passed over: COM1
    // leads to a device that does not exist, so opening it is what fails.
    EXPECT_EQ(given.err.substr(0, given.err.find('\n')), "Cannot Open Port") << given.err;
}

}  // namespace

namespace {

// QUILLON_PORT names the port between the settings file and --port, checked as --port is.
TEST(CliPortVariable, StandsBetweenTheSettingsFileAndPort)
{
    ScratchFolder scratch;
    fs::copy_file(QUILLON_CLI, scratch.path() / "quillon-cli");
    // Out of range on purpose: a run that fell back on this value would be refused and would not
    // report a port from the variable or the option.
    scratch.write("Tarn_XP.ini", "[Settings]\nPort=15\n");
    const std::string file = scratch.write("x.s19", "S1058000AABB15\n");
    // Neither device exists, so the runs cannot reach a real port; the JSON still names the port
    // that was chosen.
    const std::string fromVariable = scratch.file("tty-from-variable");
    const std::string fromOption = scratch.file("tty-from-option");
    // Everything but the port is the same in each run. The extra arguments go in before the file.
    const auto download = [&](std::vector<std::string> extra) {
        std::vector<std::string> argv{scratch.file("quillon-cli"), "download", "--yes", "--json", "--config", "0C"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        argv.push_back(file);
        return runToEnd(argv);
    };
    ::setenv("QUILLON_PORT", fromVariable.c_str(), 1);
    const RunResult variable = download({});
    // The variable is still set here, so this run shows --port winning over it.
    const RunResult option = download({"--port", fromOption});
    ::setenv("QUILLON_PORT", "12", 1);
    // 12 is outside 1 to 9. The variable is removed right after this run, so that programs started
    // by later tests in this process do not inherit it.
    const RunResult wrong = download({});
    ::unsetenv("QUILLON_PORT");

    EXPECT_NE(variable.out.find("\"port\": \"" + fromVariable + "\""), std::string::npos) << variable.out;
    EXPECT_NE(option.out.find("\"port\": \"" + fromOption + "\""), std::string::npos) << option.out;
    EXPECT_TRUE(matchesCliJsonSchema(variable.out + option.out));
    EXPECT_EQ(wrong.exitCode, 2);
    // The message names the variable, not --port, so the user knows which of the two to correct.
    EXPECT_TRUE(wrong.err.starts_with("QUILLON_PORT 12: ")) << wrong.err;
}

}  // namespace

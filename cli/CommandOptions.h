#pragma once
// What each command's options mean, as `quillon-cli COMMAND --help` says it and as the man page
// says it: one text for both, which a test holds the man page to. Each option with its default;
// the command table in main.cpp gives each command its list.
#include <array>

struct TOptionHelp {
    const char *spelling; // "-p, --port P"
    const char *text;     // what it does, and its default
};

inline constexpr TOptionHelp kPort{
    "-p, --port P", "The COM port: a number 1 to 9 (on Windows 1 to 255; COM3 too) or the path of a serial "
                    "device. Default: the QUILLON_PORT environment variable, else Port in the settings file."};
inline constexpr TOptionHelp kYes{"-y, --yes", "Do not ask whether the board is ready."};
inline constexpr TOptionHelp kWait{"--wait [SECONDS]",
                                   "Instead of failing at once when the board does not answer, keep offering it the "
                                   "bootstrap's start for SECONDS (1 to 86400; default 60), counting down; the set-up "
                                   "question is not asked."};
inline constexpr TOptionHelp kPlain{
    "--plain", "Keep to the monitor's three commands at 9600 baud, as FastLane=0 in the settings file "
               "does. Default: the fast lane, at 125000 or 62500 baud where the line takes it."};
inline constexpr TOptionHelp kJson{
    "--json", "One JSON object on standard output at the end, as docs/cli-json.schema.json describes "
              "it; everything else on standard error."};
inline constexpr TOptionHelp kLog{
    "--log FILE", "Write every byte on the line to FILE, one a line, as quillon-board --trace writes them."};
inline constexpr TOptionHelp kConfig{
    "--config HH|keep", "The wanted CONFIG value in hex (0D, 0x0D or $0D; bare digits are hex), or keep to "
                        "leave CONFIG as the board has it. Default: ConfigReg in the settings file, else 0C."};
inline constexpr TOptionHelp kForceConfig{
    "--force-config", "Program a CONFIG value that clears NOSEC (security) or NOCOP (the COP watchdog) "
                      "all the same; without it such a value is refused."};
inline constexpr TOptionHelp kVerify{"--verify",
                                     "Read every byte sent back from the board after the blocks, and say how many were "
                                     "verified. The fast lane confirms every page by checksums the chip computes as it "
                                     "stores them, so there it adds nothing."};
inline constexpr TOptionHelp kForce{
    "--force", "Go on where the command would refuse: a file with problems (damaged data records, bytes "
               "where they cannot land), a port the system console uses."};
inline constexpr TOptionHelp kTerminal{
    "--terminal", "After a successful download, show what the program sends: the terminal at 9600 baud "
                  "on the same port."};
inline constexpr TOptionHelp kRange{
    "--range FIRST-LAST", "Only these addresses, in hex (0xB600-0xB6FF), as often as needed. Default: the whole "
                          "EEPROM, and for read CONFIG too."};
inline constexpr TOptionHelp kOutput{"-o FILE", "The S-record file to save what is read in; its folder must take it."};
inline constexpr TOptionHelp kBurn{"--burn", "Check for a burn into the EEPROM. Default: a download into RAM."};
inline constexpr TOptionHelp kWhy{
    "--why", "Also list every line the reader skipped, with its line number and the rule it broke."};
inline constexpr TOptionHelp kBaud{"--baud N",
                                   "The line's rate in baud, any the port takes (115200, 125000). Default: 9600."};
inline constexpr TOptionHelp kHex{"--hex", "Show every byte in hex, sixteen to a line."};
inline constexpr TOptionHelp kTimestamps{
    "--timestamps [delta|clock]", "Put before each line the time since the line before began (delta, the default) or "
                                  "the time of day (clock)."};
inline constexpr TOptionHelp kEol{"--eol cr|lf|crlf",
                                  "What ends each line sent. Default: cr, as the Enter key sends it."};
inline constexpr TOptionHelp kHelp{"-h, --help", "Show this help."};

inline constexpr std::array kDownloadOptions{kPort,  kConfig, kForceConfig, kYes, kWait,     kVerify,
                                             kForce, kPlain,  kJson,        kLog, kTerminal, kHelp};
inline constexpr std::array kReadOptions{kPort, kYes, kWait, kRange, kForce, kPlain, kJson, kLog, kOutput, kHelp};
inline constexpr std::array kEraseOptions{kPort, kYes, kWait, kRange, kForce, kPlain, kJson, kLog, kHelp};
inline constexpr std::array kCheckOptions{kBurn, kJson, kHelp};
inline constexpr std::array kLoadOptions{kWhy, kHelp};
inline constexpr std::array kTerminalOptions{kPort, kBaud, kHex, kTimestamps, kEol, kForce, kHelp};
inline constexpr std::array kPortsOptions{kJson, kHelp};
inline constexpr std::array kHelpOnly{kHelp};

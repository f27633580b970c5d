// How soon quillon-cli download asks its set-up question for a 16 KiB file: from the start of the
// process to the question's first line on its output, which comes only after the file has been
// read and checked (damaged records, landing, CONFIG), so that a bad file is refused before the
// user goes through the board's power-up steps. Runs the program 30 times on a pseudo-terminal's
// path (nothing opens it before the answer) and reports the median and the slowest start.
//   goal: median < 50 ms
//   build-<you>/bench/first_question_bench
#include "tests/support/ChildProcess.h"
#include "tests/support/PseudoTerminalPair.h"
#include "tests/support/ScratchFolder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRuns = 30;
constexpr int kFirst = 0xC000;  // external RAM, above the EEPROM's window: a file with no problem
constexpr int kBytes = 16 * 1024;
constexpr int kRecordBytes = 32;
const std::string kQuestionStart = "Set up the Quillon by:";

// 16 KiB in S1 records of 32 data bytes, as a linker writes them, with a header and an end record.
std::string sixteenKiB()
{
    std::string text = "S00600004844521B\n";
    char record[96];
    for (int address = kFirst; address < kFirst + kBytes; address += kRecordBytes) {
        unsigned sum = kRecordBytes + 3 + (address >> 8) + (address & 0xFF);
        int at = std::snprintf(record, sizeof record, "S1%02X%04X", kRecordBytes + 3, address);
        for (int i = 0; i < kRecordBytes; ++i) {
            const unsigned byte = (address + i) & 0xFF;
            sum += byte;
            at += std::snprintf(record + at, sizeof record - at, "%02X", byte);
        }
        std::snprintf(record + at, sizeof record - at, "%02X\n", ~sum & 0xFF);
        text += record;
    }
    return text + "S9030000FC\n";
}

}  // namespace

int main()
{
    ScratchFolder folder;
    const std::string file = folder.write("16k.s19", sixteenKiB());
    PseudoTerminalPair line;
    std::vector<double> ms;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        ChildProcess cli({QUILLON_CLI, "download", "--port", line.path(), "--config", "0C", file});
        const std::string first = cli.firstLine(std::chrono::seconds(10));
        const auto took = std::chrono::steady_clock::now() - start;
        if (first != kQuestionStart) {
            std::fprintf(stderr, "the program said \"%s\" instead of the question\n", first.c_str());
            return 1;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(took).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("start to the set-up question, 16 KiB file, %d runs: median %.1f ms, slowest %.1f ms (goal: median < 50 ms)\n",
                kRuns, ms[ms.size() / 2], ms.back());
    return 0;
}

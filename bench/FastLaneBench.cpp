// The fast lane against the plain transfer, in the same run, on the virtual board running in
// real time with the real monitor and helper, behind a USB adapter's latency timer of 0 and
// 16 ms (quillon-board --latency). Each row times both phases (bootstrap upload and transfer)
// the plain way and by the fast lane, and sets the fast lane's time against its goal:
//   RAM 16 KiB                 fast lane at most 3.98 s behind 0 ms, 4.10 s behind 16 ms: 1.05 times
//                              the 3.79 s and 3.90 s it took before it confirmed every page
//   RAM 16 KiB, read back      the same: --verify adds nothing to the fast lane
//   burn 512 bytes, erased     fast / plain at most 0.64
//   burn over other contents   fast / plain at most 0.67 (every row covered)
//   (both 0.62 and 0.65 while the helper's pulse was 10.15 ms; it is 10.5 ms, 3.4 % longer, so
//   that a crystal a little fast still gives the cells their 10 ms)
//   burn, the same file again  fast / plain at most 0.22
//   fall-back (drivers garble both fast rates), RAM 16 KiB: fast / plain at most 1.03
//   build/bench/fast_lane_bench [ROW-NAME-PART]...   (only the rows whose names contain one)
#include "bench/DownloadBenchSupport.h"
#include "download/DownloadMonitor.h"
#include "download/DownloadProgram.h"
#include "download/EDownload.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <random>

namespace {

using Seconds = std::chrono::duration<double>;

struct Row {
    const char *name;
    std::function<std::unique_ptr<T64k>()> image;
    bool burn;
    bool verify;
    // What the EEPROM holds before the burn: nothing given is erased.
    std::function<std::optional<std::array<std::uint8_t, Eeprom::kSize>>(const T64k &)> eepromBefore;
    std::optional<unsigned> maxBaud;
    double goal;         // behind no latency
    double goalBehind16; // behind 16 ms of latency
    bool goalIsRatio;  // the goal is fast / plain; otherwise the fast lane's seconds
};

std::optional<std::array<std::uint8_t, Eeprom::kSize>> erased(const T64k &) { return std::nullopt; }

std::optional<std::array<std::uint8_t, Eeprom::kSize>> otherContents(const T64k &)
{
    std::mt19937 random(7);
    std::array<std::uint8_t, Eeprom::kSize> cells;
    for (auto &cell : cells)
        cell = static_cast<std::uint8_t>(random());
    return cells;
}

std::optional<std::array<std::uint8_t, Eeprom::kSize>> sameFile(const T64k &mem)
{
    std::array<std::uint8_t, Eeprom::kSize> cells;
    for (int i = 0; i < Eeprom::kSize; ++i)
        cells[i] = mem.GetByte(static_cast<std::uint16_t>(Eeprom::kBase + i));
    return cells;
}

std::optional<Seconds> timeDownload(const Row &row, const T64k &mem, int latencyMs, bool fastLane)
{
    BoardOptions options;
    options.config = kBenchConfig;
    options.maxBaud = row.maxBaud;
    RunnerOptions runnerOptions;
    runnerOptions.latency = std::chrono::milliseconds(latencyMs);
    VirtualBoardRunner board(options, runnerOptions);
    if (const auto cells = row.eepromBefore(mem))
        board.restoreNonVolatile(*cells, kBenchConfig);
    board.start();
    TBenchView view(board.devicePath(), kBenchConfig);
    TDownloadOptions download{row.burn, row.verify};
    download.FastLane = fastLane;
    const auto start = std::chrono::steady_clock::now();
    try {
        DownloadMonitor(view);
        DownloadProgram(view, mem, download);
    } catch (const EDownload &failure) {
        std::printf("%-34s %2d ms  %s failed: %s\n", row.name, latencyMs, fastLane ? "fast lane" : "plain",
                    failure.what());
        return std::nullopt;
    }
    return Seconds(std::chrono::steady_clock::now() - start);
}

bool selected(const char *name, int argc, char **argv)
{
    if (argc < 2)
        return true;
    for (int i = 1; i < argc; ++i)
        if (std::strstr(name, argv[i]))
            return true;
    return false;
}

}  // namespace

int main(int argc, char **argv)
{
    const Row rows[] = {
        {"RAM 16 KiB", ramBenchImage, false, false, erased, std::nullopt, 3.98, 4.10, false},
        {"RAM 16 KiB, read back", ramBenchImage, false, true, erased, std::nullopt, 3.98, 4.10, false},
        {"burn 512 bytes, erased", eepromBenchImage, true, false, erased, std::nullopt, 0.64, 0.64, true},
        {"burn 512 bytes, other contents", eepromBenchImage, true, false, otherContents, std::nullopt, 0.67, 0.67, true},
        {"burn 512 bytes, same file again", eepromBenchImage, true, false, sameFile, std::nullopt, 0.22, 0.22, true},
        {"fall-back, RAM 16 KiB", ramBenchImage, false, false, erased, 9600u, 1.03, 1.03, true},
    };
    std::printf("%-34s %5s  %9s  %9s  %6s  %s\n", "row", "lat", "plain", "fast lane", "ratio", "goal");
    for (const int latencyMs : {0, 16}) {
        for (const Row &row : rows) {
            if (!selected(row.name, argc, argv))
                continue;
            const auto mem = row.image();
            const auto plain = timeDownload(row, *mem, latencyMs, false);
            const auto fast = timeDownload(row, *mem, latencyMs, true);
            if (!plain || !fast)
                continue;
            const double ratio = *fast / *plain;
            const double goal = latencyMs == 0 ? row.goal : row.goalBehind16;
            const bool met = row.goalIsRatio ? ratio <= goal : fast->count() <= goal;
            std::printf("%-34s %2d ms  %7.2f s  %7.2f s  %6.3f  %s %.2f%s: %s\n", row.name, latencyMs, plain->count(),
                        fast->count(), ratio, row.goalIsRatio ? "ratio <=" : "fast <=", goal,
                        row.goalIsRatio ? "" : " s", met ? "met" : "MISSED");
            std::fflush(stdout);
        }
    }
    return 0;
}

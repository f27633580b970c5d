// How close a whole download comes to what the protocol allows, on the virtual board running
// in real time with the real monitor, behind a USB adapter's latency timer of 0, 1 and 16 ms
// (quillon-board --latency), and what the host spends on it. For each case:
//   wall / minimum = wall time of both phases / the protocol's minimum with one burned byte in
//                    flight (goal <= 1.01 for RAM; <= 0.95 for EEPROM, which the host beats by
//                    keeping two burned bytes in flight)
//   host CPU share = CPU time of the thread that runs the download / wall time (goal <= 1%)
//   per burned byte = the steady pace of the burn, from the program gauge's steps
// The minimum: the bootstrap upload's 257 characters at 1200 baud (the host has read the last
// echo it checks when that much has crossed the line), the 200 ms quiet wait before the first
// command, then every character of the CONFIG read, the frames and their data and the final
// CONFIG read at 9600 baud, the 1 ms pause after the CONFIG read, and for every burned byte
// its echo and the monitor's two 10.5 ms programming delays.
//   build-<you>/bench/download_bench
#include "board/VirtualBoardRunner.h"
#include "download/DownloadMonitor.h"
#include "download/DownloadProgram.h"
#include "download/EDownload.h"
#include "examples/ExamplePrograms.h"
#include "image/S19Reader.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>

namespace {

using Seconds = std::chrono::duration<double>;

constexpr double kCharacterBits = 10;  // start, 8 data, stop
constexpr Seconds kBootstrapCharacter{kCharacterBits / 1200};
constexpr Seconds kMonitorCharacter{kCharacterBits / 9600};
constexpr Seconds kQuietWait{0.200};
constexpr Seconds kConfigPause{0.001};
constexpr Seconds kBurnDelays{2 * 0.0105};
constexpr int kUploadCharacters = 257;
constexpr int kConfigReadCharacters = 4;  // three out, one back
constexpr int kFrameHeader = 5;
constexpr std::uint8_t kConfig = 0x0F;  // EEON set, so the EEPROM is in the memory map

// Keeps when each position was first shown: the burn's steps of 64 bytes give its pace.
class TTimingGauge final : public TProgressGauge {
public:
    void SetMax(int) override {}
    void SetPosition(int position) override { shownAt_.try_emplace(position, std::chrono::steady_clock::now()); }

    // Seconds per byte between the first and the last full step, or 0 with fewer than two.
    double secondsPerByte() const
    {
        std::map<int, std::chrono::steady_clock::time_point> steps;
        for (const auto &[position, at] : shownAt_)
            if (position > 0 && position % 64 == 0)
                steps.emplace(position, at);
        if (steps.size() < 2)
            return 0;
        const Seconds between = steps.rbegin()->second - steps.begin()->second;
        return between.count() / (steps.rbegin()->first - steps.begin()->first);
    }

private:
    std::map<int, std::chrono::steady_clock::time_point> shownAt_;
};

class TBenchView final : public TDownloadView {
public:
    explicit TBenchView(std::string device) : device_(std::move(device)) {}
    TPortChoice SelectedPort() override { return device_; }
    std::uint8_t ConfigReg() override { return kConfig; }
    TProgressGauge &MonitorGauge() override { return monitorGauge_; }
    TProgressGauge &ProgramGauge() override { return programGauge_; }
    void ShowArea(TDownloadArea) override {}
    std::optional<std::string> ChooseFile() override { return std::nullopt; }
    bool ConfirmReady(const std::string &) override { return true; }
    bool SendDespite(const std::vector<std::string> &) override { return true; }
    void ShowMessage(const std::string &) override {}
    const TTimingGauge &Program() const { return programGauge_; }

private:
    std::string device_;
    TTimingGauge monitorGauge_;
    TTimingGauge programGauge_;
};

// Characters of the block frames and the wait on the burn delays; the image's runs are few
// and long here, so they are counted as the transfer counts them.
Seconds protocolMinimum(const T64k &mem, bool burn)
{
    int frames = 0;
    for (int a = 1; a < T64k::Size; ++a)
        if (mem.Used[a] && !mem.Used[a - 1])
            ++frames;
    const int data = mem.UsedCount() - (mem.Used[0] ? 1 : 0);
    Seconds minimum = kUploadCharacters * kBootstrapCharacter + kQuietWait + kConfigPause;
    minimum += (2 * kConfigReadCharacters + frames * kFrameHeader + data) * kMonitorCharacter;
    if (burn)
        minimum += data * (kMonitorCharacter + kBurnDelays);
    return minimum;
}

Seconds threadCpuTime()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return Seconds(now.tv_sec + now.tv_nsec / 1e9);
}

void measure(const char *name, const T64k &mem, bool burn, int latencyMs)
{
    BoardOptions options;
    options.config = kConfig;
    RunnerOptions runnerOptions;
    runnerOptions.latency = std::chrono::milliseconds(latencyMs);
    VirtualBoardRunner board(options, runnerOptions);
    board.start();
    TBenchView view(board.devicePath());

    const auto cpuStart = threadCpuTime();
    const auto start = std::chrono::steady_clock::now();
    try {
        DownloadMonitor(view);
        DownloadProgram(view, mem, burn);
    } catch (const EDownload &failure) {
        std::printf("%-28s %2d ms  failed: %s\n", name, latencyMs, failure.what());
        return;
    }
    const Seconds wall = std::chrono::steady_clock::now() - start;
    const Seconds cpu = threadCpuTime() - cpuStart;

    const Seconds minimum = protocolMinimum(mem, burn);
    std::printf("%-28s %2d ms  %6d bytes  wall %7.3f s  minimum %7.3f s  wall/minimum %.4f  host CPU %.3f%%", name,
                latencyMs, mem.UsedCount(), wall.count(), minimum.count(), wall / minimum, 100 * cpu / wall);
    if (burn)
        std::printf("  per burned byte %.3f ms", 1000 * view.Program().secondsPerByte());
    std::printf("\n");
}

}  // namespace

int main()
{
    auto ram = std::make_unique<T64k>();
    for (int a = 0x8000; a < 0x8000 + 16384; ++a)
        ram->SetByte(static_cast<std::uint16_t>(a), static_cast<std::uint8_t>(a * 13 + 7));
    auto eeprom = std::make_unique<T64k>();
    for (int a = 0xB600; a < 0xB800; ++a)
        eeprom->SetByte(static_cast<std::uint16_t>(a), static_cast<std::uint8_t>(a * 29 + 3));
    auto example = std::make_unique<T64k>();
    S19Load(*example, kHelloExample.s19);

    measure("RAM, the example program", *example, false, 0);
    for (const int latencyMs : {0, 1, 16}) {
        measure("RAM, 16 KiB in one block", *ram, false, latencyMs);
        measure("EEPROM, 512 bytes burned", *eeprom, true, latencyMs);
    }
    return 0;
}

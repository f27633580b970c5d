// How closely the port's writes follow the line, and what holding them back costs.
// Writes 4,800 bytes at 9600 baud (8N1) to a pseudo-terminal whose far end a thread drains at
// once, then reports:
//   line utilisation = line time of the bytes that have left the line / wall time   (goal >= 99%)
//   CPU share        = the process's CPU time / wall time                            (goal <= 1%)
// A write returns while up to the output queue's worth of bytes is still ahead on the line, so
// those bytes are left out of the line time; otherwise a writer running ahead would score
// above 100%.
//   build-<you>/bench/comm_write_bench
#include "link/CommCode.h"
#include "tests/support/PseudoTerminalPair.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <thread>

namespace {

constexpr int Bytes = 4800;
constexpr int Speed = 9600;
constexpr int FrameBits = 10;  // start, 8 data, stop
constexpr std::chrono::milliseconds DrainPoll{100};

std::chrono::microseconds processCpuTime()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto toMicros = [](const timeval &t) { return std::int64_t{t.tv_sec} * 1'000'000 + t.tv_usec; };
    return std::chrono::microseconds(toMicros(usage.ru_utime) + toMicros(usage.ru_stime));
}

std::chrono::nanoseconds threadCpuTime()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

}  // namespace

int main()
{
    PseudoTerminalPair pty;
    TCommCode port;
    port.Open(pty.path(), Speed, 8, 0, 0);

    std::atomic<std::size_t> drained{0};
    std::thread drain([&] {
        while (drained < Bytes)
            drained += pty.master().receive(Bytes - drained, DrainPoll).size();
    });

    const auto cpuBefore = processCpuTime();
    const auto writerCpuBefore = threadCpuTime();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Bytes; ++i)
        port.WriteByte(static_cast<std::uint8_t>(i));
    const auto wall = std::chrono::steady_clock::now() - start;
    const auto cpu = processCpuTime() - cpuBefore;
    const auto writerCpu = threadCpuTime() - writerCpuBefore;
    drain.join();

    const double wallSeconds = std::chrono::duration<double>(wall).count();
    const double lineSeconds = double(Bytes - TCommCode::OutputQueueBytes) * FrameBits / Speed;
    const double cpuSeconds = std::chrono::duration<double>(cpu).count();
    std::printf("%d bytes at %d baud: wall %.3f s, line time %.3f s, drained %zu bytes\n", Bytes, Speed, wallSeconds,
                lineSeconds, drained.load());
    std::printf("line utilisation %.2f %% (goal >= 99 %%)\n", 100.0 * lineSeconds / wallSeconds);
    std::printf("CPU share        %.3f %% (goal <= 1 %%), %.1f ms of CPU, %.1f ms of it in the writing thread\n",
                100.0 * cpuSeconds / wallSeconds, cpuSeconds * 1000,
                std::chrono::duration<double, std::milli>(writerCpu).count());
    return 0;
}

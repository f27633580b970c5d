// The MC68HC11 emulator's speed: emulated E cycles per second of host time on one core, running
// cpu_mix.s (loops, memory traffic, subroutines, MUL/IDIV, bit instructions) from a RAM-only bus.
// The goal is 100 times real time at E = 2 MHz, 200 million cycles per second: see the
// cycles_per_second counter. Run: build/bench/cpu_bench
// Two buses: one that answers every access through its virtual read()/write() (the board's
// register block and EEPROM go that way) and one that hands all its pages out as plain memory.
#include "board/Bus.h"
#include "board/cpu/Cpu.h"

#include <benchmark/benchmark.h>

#include <array>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

constexpr std::uint16_t kProgramBase = 0x8000;
constexpr std::uint64_t kCyclesPerIteration = 1'000'000;

class BenchBus : public Bus {
public:
    explicit BenchBus(bool plain)
    {
        std::ifstream in(CPU_MIX_BIN, std::ios::binary);
        const std::vector<char> program{std::istreambuf_iterator<char>(in), {}};
        if (program.empty())
            throw std::runtime_error("cannot read " CPU_MIX_BIN);
        std::copy(program.begin(), program.end(), memory_.begin() + kProgramBase);
        memory_[0xFFFE] = kProgramBase >> 8;
        memory_[0xFFFF] = kProgramBase & 0xFF;
        if (plain)
            for (unsigned page = 0; page < 256; ++page)
                mapPlainPage(static_cast<std::uint8_t>(page), &memory_[page * 256], true);
    }

    std::uint8_t read(std::uint16_t address, std::uint64_t) override { return memory_[address]; }
    void write(std::uint16_t address, std::uint8_t value, std::uint64_t) override { memory_[address] = value; }

private:
    std::array<std::uint8_t, 0x10000> memory_{};
};

void runMix(benchmark::State &state, bool plain)
{
    BenchBus bus(plain);
    Cpu cpu(bus);
    cpu.reset();
    std::uint64_t cycles = 0;
    for (auto _ : state) {
        const std::uint64_t end = cpu.cycles() + kCyclesPerIteration;
        while (cpu.cycles() < end)
            cpu.step();
        cycles += kCyclesPerIteration;
    }
    state.counters["cycles_per_second"] = benchmark::Counter(static_cast<double>(cycles), benchmark::Counter::kIsRate);
}

void BM_CpuMixThroughBus(benchmark::State &state) { runMix(state, false); }
void BM_CpuMixPlainMemory(benchmark::State &state) { runMix(state, true); }

}  // namespace

BENCHMARK(BM_CpuMixThroughBus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CpuMixPlainMemory)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

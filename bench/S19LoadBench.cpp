// S19Load against libsrecord's Motorola reader on the same file: 64 KiB in S1 records of
// 32 data bytes each (2,048 records), both storing every data byte into a T64k.
#include "image/S19Reader.h"

#include <benchmark/benchmark.h>
#include <srecord/input.h>
#include <srecord/record.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace srecord {
// Debian's package ships the library's Motorola reader but not its header.
class input_file_motorola {
public:
    static input::pointer create(const std::string &file_name);
};
}  // namespace srecord

namespace {

const std::string &fullImageFile()
{
    static const std::string path = [] {
        const auto file = std::filesystem::temp_directory_path() / ("bench-full-" + std::to_string(::getpid()) + ".s19");
        std::ofstream out(file, std::ios::binary);
        for (unsigned address = 0; address < 0x10000; address += 32) {
            unsigned sum = 35 + (address >> 8) + (address & 0xFF);
            char line[80];
            int n = std::snprintf(line, sizeof line, "S123%04X", address);
            for (unsigned i = 0; i < 32; ++i) {
                const unsigned value = (address * 7 + i * 13) & 0xFF;
                sum += value;
                n += std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n), "%02X", value);
            }
            std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n), "%02X\n", ~sum & 0xFF);
            out << line;
        }
        std::atexit([] { std::filesystem::remove(fullImageFile()); });
        return file.string();
    }();
    return path;
}

void BM_S19Load(benchmark::State &state)
{
    auto mem = std::make_unique<T64k>();
    for (auto _ : state) {
        S19Load(*mem, fullImageFile());
        benchmark::DoNotOptimize(mem->Data[0xFFFF]);
    }
    if (mem->UsedCount() != 65536)
        state.SkipWithError("image not full");
    state.SetBytesProcessed(state.iterations() * 65536);
}
BENCHMARK(BM_S19Load)->Unit(benchmark::kMicrosecond);

void BM_LibSrecordMotorola(benchmark::State &state)
{
    auto mem = std::make_unique<T64k>();
    for (auto _ : state) {
        mem->Clear();
        auto in = srecord::input_file_motorola::create(fullImageFile());
        srecord::record record;
        while (in->read(record)) {
            if (record.get_type() != srecord::record::type_data)
                continue;
            for (std::size_t i = 0; i < record.get_length(); ++i)
                mem->SetByte(static_cast<std::uint16_t>(record.get_address() + i), record.get_data(i));
        }
        benchmark::DoNotOptimize(mem->Data[0xFFFF]);
    }
    if (mem->UsedCount() != 65536)
        state.SkipWithError("image not full");
    state.SetBytesProcessed(state.iterations() * 65536);
}
BENCHMARK(BM_LibSrecordMotorola)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

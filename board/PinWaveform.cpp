#include "board/PinWaveform.h"

#include "base/Exception.h"
#include "board/Chip.h"

#include <cmath>

namespace {

constexpr const char *kNames[] = {"TxD", "RxD", "PA0", "PA1", "PA2", "PA3", "PA4", "PA5", "PA6", "PA7",
                                  "PD0", "PD1", "PD2", "PD3", "PD4", "PD5", "STOP", "reset"};
constexpr unsigned kPortDPins = 6;
constexpr unsigned kFrameBits = 10;
// VCD allows timescales of 1, 10 or 100 units only, and GTKWave turns "500 ns" into 10 ns: the
// file counts in 100 ns, five to an E cycle.
constexpr std::uint64_t kUnitsPerCycle = 5;

// VCD's short identifiers: one printable character each.
char code(unsigned signal)
{
    return static_cast<char>('!' + signal);
}

} // namespace

PinWaveform::PinWaveform(const std::string &path, std::uint8_t portA, std::uint8_t portD)
    : out_(path), portA_(portA), portD_(portD)
{
    if (!out_)
        throw EInOutError("cannot create " + path);
    writeHeader(portA, portD);
}

PinWaveform::~PinWaveform()
{
    settle(~std::uint64_t{0});
}

void PinWaveform::writeHeader(std::uint8_t portA, std::uint8_t portD)
{
    out_ << "$version quillon-board $end\n$timescale 100 ns $end\n$scope module board $end\n";
    for (unsigned signal = 0; signal < kSignals; ++signal)
        out_ << "$var wire 1 " << code(signal) << ' ' << kNames[signal] << " $end\n";
    out_ << "$upscope $end\n$enddefinitions $end\n#0\n$dumpvars\n";
    const auto level = [&](unsigned signal) {
        if (signal == kTxD || signal == kRxD)
            return 1;
        if (signal >= kPortA && signal < kPortD)
            return (portA >> (signal - kPortA)) & 1;
        if (signal >= kPortD && signal < kPortD + kPortDPins)
            return (portD >> (signal - kPortD)) & 1;
        return 0;
    };
    for (unsigned signal = 0; signal < kSignals; ++signal)
        out_ << level(signal) << code(signal) << '\n';
    out_ << "$end\n";
}

void PinWaveform::frame(unsigned signal, std::uint8_t value, std::uint64_t startCycle, double bitCycles)
{
    for (unsigned bit = 0; bit < kFrameBits; ++bit) {
        // Start bit 0, data bits from the lowest, stop bit 1.
        const bool level = bit == 0 ? false : bit == kFrameBits - 1 ? true : (value >> (bit - 1)) & 1;
        change(signal, level, startCycle + static_cast<std::uint64_t>(std::llround(bit * bitCycles)));
    }
}

void PinWaveform::portChanged(const PortChange &change)
{
    std::uint8_t &previous = change.port == Port::A ? portA_ : portD_;
    const unsigned first = change.port == Port::A ? kPortA : kPortD;
    const unsigned pins = change.port == Port::A ? 8 : kPortDPins;
    for (unsigned bit = 0; bit < pins; ++bit)
        if (((previous ^ change.value) >> bit) & 1)
            this->change(first + bit, (change.value >> bit) & 1, change.cycle);
    previous = change.value;
}

void PinWaveform::resetPulse(std::uint64_t cycle)
{
    change(kReset, true, cycle);
    change(kReset, false, cycle + Chip::kInternalResetCycles);
}

void PinWaveform::settle(std::uint64_t cycle)
{
    const auto end = pending_.lower_bound(cycle);
    for (auto it = pending_.begin(); it != end; ++it) {
        if (it->first != written_)
            out_ << '#' << it->first * kUnitsPerCycle << '\n';
        written_ = it->first;
        out_ << it->second.level << code(it->second.signal) << '\n';
    }
    pending_.erase(pending_.begin(), end);
}

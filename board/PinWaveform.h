#pragma once
// The board's pins as a Value Change Dump for GTKWave and sigrok: TxD and RxD at bit level
// (start, data and stop bits at the line's rate), the output pins of ports A and D (PA0-PA7,
// PD0-PD5), the STOP button and the reset (1 while asserted). Times are to the E cycle (500 ns),
// written in units of 100 ns (GTKWave knows no 500 ns unit), so that `sigrok-cli -i FILE -I vcd
// -P uart:rx=TxD:baudrate=9600` decodes the program's text and GTKWave shows true times.
// Changes come in out of order (a character's bits are known when it starts, a pin's change
// once the instruction that made it has run), so they wait in time order until settle() says
// that nothing earlier can come any more.
#include "board/PortChange.h"

#include <cstdint>
#include <fstream>
#include <map>
#include <string>

class PinWaveform {
public:
    // Throws EInOutError when the file cannot be created. Every pin starts idle: the lines at
    // mark (1), the ports' pins as given.
    PinWaveform(const std::string &path, std::uint8_t portA, std::uint8_t portD);
    ~PinWaveform();
    PinWaveform(const PinWaveform &) = delete;
    PinWaveform &operator=(const PinWaveform &) = delete;

    // A character's frame (8N1) from `startCycle`, one bit every `bitCycles` (a fraction for
    // the host's rate).
    void boardSends(std::uint8_t value, std::uint64_t startCycle, double bitCycles) { frame(kTxD, value, startCycle, bitCycles); }
    void hostSends(std::uint8_t value, std::uint64_t startCycle, double bitCycles) { frame(kRxD, value, startCycle, bitCycles); }
    void portChanged(const PortChange &change);
    // The STOP button held (or released) and the reset pulse, from `cycle`.
    void stopButton(bool held, std::uint64_t cycle) { change(kStop, held, cycle); }
    void resetPulse(std::uint64_t cycle);
    // Writes every change before `cycle`: no change before it will come any more.
    void settle(std::uint64_t cycle);

private:
    // Signal numbers: TxD, RxD, PA0-PA7, PD0-PD5, STOP, reset.
    static constexpr unsigned kTxD = 0, kRxD = 1, kPortA = 2, kPortD = 10, kStop = 16, kReset = 17, kSignals = 18;

    void frame(unsigned signal, std::uint8_t value, std::uint64_t startCycle, double bitCycles);
    void change(unsigned signal, bool level, std::uint64_t cycle) { pending_.emplace(cycle, Change{signal, level}); }
    void writeHeader(std::uint8_t portA, std::uint8_t portD);

    struct Change {
        unsigned signal;
        bool level;
    };
    std::ofstream out_;
    std::multimap<std::uint64_t, Change> pending_;
    std::uint8_t portA_, portD_;
    std::uint64_t written_ = 0;
};

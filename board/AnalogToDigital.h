#pragma once
// The MC68HC11E's A/D converter, with eight inputs that the board's user sets (quillon-board
// --adc, or a line "adc CH VALUE"): a write to ADCTL starts a sequence of four conversions, one
// each 32 E cycles, filling ADR1 to ADR4 in turn; CCF rises with the fourth, 128 cycles after the
// write. MULT = 0 converts the one channel CD:CA four times, MULT = 1 the group of four that CD:CC
// select; SCAN = 1 goes on converting, each result register updated every 128 cycles. A write
// during a sequence starts a new one. The internal channels read as the manual has them: 1100
// V_RH (0xFF), 1101 V_RL (0x00), 1110 V_RH / 2 (0x80 here); the reserved ones read 0x00.
// Not modelled: OPTION's ADPU and CSEL (the converter always runs, on the E clock), the sample
// taken 12 cycles into each conversion (an input changes a result only at its conversion's end).
#include <array>
#include <cstdint>
#include <optional>

class AnalogToDigital {
public:
    static constexpr unsigned kInputs = 8;
    static constexpr std::uint64_t kConversionCycles = 32;

    void reset();
    void setInput(unsigned channel, std::uint8_t value) { inputs_.at(channel) = value; }
    std::uint8_t input(unsigned channel) const { return inputs_.at(channel); }

    // `address` is ADCTL or ADR1 to ADR4.
    std::uint8_t read(std::uint16_t address, std::uint64_t cycle);
    void write(std::uint16_t address, std::uint8_t value, std::uint64_t cycle);

    void advanceTo(std::uint64_t cycle);
    // When CCF next rises, if a sequence is under way.
    std::optional<std::uint64_t> nextChange() const;
    std::uint64_t eventCount() const { return events_; }

private:
    std::uint8_t convert(unsigned slot) const;

    std::array<std::uint8_t, kInputs> inputs_{};
    std::array<std::uint8_t, 4> results_{};
    std::uint8_t adctl_ = 0;
    bool converting_ = false;
    std::uint64_t started_ = 0;
    std::uint64_t done_ = 0;  // conversions of this sequence whose results are in
    std::uint64_t events_ = 0;
};

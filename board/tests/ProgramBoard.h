#pragma once
// A board with one of the assembled test programs (programs/*.s, linked at 0x8000) in its
// battery-backed external RAM, ready to be powered up into it: a test points the reset vector
// and any interrupt vectors at labels, powers up, and runs to a label, reading the board's
// clock there.
#include "board/Board.h"
#include "tests/support/Hc11Symbols.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>

class ProgramBoard {
public:
    static constexpr std::uint16_t kProgramBase = 0x8000;

    // The downloader's usual CONFIG, 0x0C: with ROMON clear the vectors come from external RAM.
    static BoardOptions romOff()
    {
        BoardOptions options;
        options.config = 0x0C;
        return options;
    }

    explicit ProgramBoard(const std::string &program, const BoardOptions &options = romOff()) : board(options)
    {
        const std::string base = std::string(BOARD_TEST_PROGRAMS) + "/" + program;
        std::ifstream binary(base + ".bin", std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(binary), {}};
        if (bytes.empty())
            throw std::runtime_error("cannot read " + base + ".bin");
        std::copy(bytes.begin(), bytes.end(), externalRam(kProgramBase));
        symbols_ = readHc11Symbols(base + ".sym");
    }

    std::uint16_t symbol(const std::string &name) const
    {
        const auto found = symbols_.find(name);
        if (found == symbols_.end())
            throw std::runtime_error("no symbol " + name);
        return found->second;
    }
    void setWord(std::uint16_t address, std::uint16_t value)
    {
        *externalRam(address) = static_cast<std::uint8_t>(value >> 8);
        *externalRam(static_cast<std::uint16_t>(address + 1)) = static_cast<std::uint8_t>(value);
    }
    void setByte(const std::string &label, std::uint8_t value) { *externalRam(symbol(label)) = value; }
    void setWord(const std::string &label, std::uint16_t value) { setWord(symbol(label), value); }
    void setVector(std::uint16_t vector, const std::string &label) { setWord(vector, symbol(label)); }
    std::uint8_t byteAt(std::uint16_t address) { return *externalRam(address); }
    std::uint8_t byteAt(const std::string &label) { return byteAt(symbol(label)); }

    // Powers up with the reset vector at `label`; returns R, the cycle of the vector fetch.
    std::uint64_t powerUpAt(const std::string &label)
    {
        setVector(Vector::Reset, label);
        const std::uint64_t reset = board.cycles();
        board.powerUp();
        return reset;
    }
    // Runs until an instruction is about to start at `label`; returns the board's cycle then.
    std::uint64_t runTo(const std::string &label, std::uint64_t maxCycles = 10'000'000)
    {
        const std::uint16_t address = symbol(label);
        const std::uint64_t end = board.cycles() + maxCycles;
        while (board.cycles() < end) {
            // A waiting CPU can go straight to what ends the wait.
            const auto next = board.cpu()->waiting() ? board.nextEventCycle() : std::nullopt;
            board.runUntil(std::max(board.cycles() + 1, next.value_or(0)));
            const Cpu *cpu = board.cpu();
            if (cpu->registers().pc == address && !cpu->waiting())
                return board.cycles();
        }
        ADD_FAILURE() << "the program did not reach " << label;
        return 0;
    }
    // The interrupt frame just above SP: CCR, B, A, X, Y, return address.
    struct Frame {
        std::uint8_t ccr, b, a;
        std::uint16_t x, y, pc;
    };
    Frame frame()
    {
        const std::uint16_t sp = board.cpu()->registers().sp;
        const auto &ram = board.chip().ram();
        auto word = [&](unsigned at) { return static_cast<std::uint16_t>(ram.at(at) << 8 | ram.at(at + 1)); };
        return {ram.at(sp + 1u), ram.at(sp + 2u), ram.at(sp + 3u), word(sp + 4u), word(sp + 6u), word(sp + 8u)};
    }

    Board board;

private:
    std::uint8_t *externalRam(std::uint16_t address)
    {
        return &board.chip().externalRam().at(address - Chip::kExternalBase);
    }

    std::map<std::string, std::uint16_t> symbols_;
};

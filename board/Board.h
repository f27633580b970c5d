#pragma once
// The virtual Quillon board, synchronous and unpaced: the chip, its CPU, the bootstrap loader
// that runs after every reset with the STOP button held, the program the CPU runs after a
// power-up without it, and the serial line to the host with its injected faults and the highest
// rate its drivers carry.
// Time is the E-cycle count; nothing here sleeps, starts threads or touches a terminal, so
// tests can drive it cycle-exactly and the real-time runner only has to feed it.
//
// Between two instructions the board brings the chip up to the last cycle of the one that
// ended, and an interrupt request that is pending by then and unmasked is taken before the
// next: the CPU stacks, the chip names the highest-priority source one cycle before the vector
// fetch (the manual resolves priority after the decision to stack, so a source that rises
// during the stacking can win), and the CPU fetches that source's vector. A COP time-out resets
// the chip; the COP vector is fetched six cycles later (the RESET pin driven low four cycles,
// sampled two after), at the first instruction boundary from then on. In the bootstrap session
// (the pins select bootstrap mode) a COP reset restarts the bootstrap loader.
// Not modelled: the clocks stopping in STOP (the peripherals run on; only XIRQ, IRQ or a reset
// end a STOP, and nothing on the board drives XIRQ or IRQ) and the restart delay after it.
//
// A typical unpaced test:
//     Board board;
//     board.hostSendsByte(0xFF, {1200});
//     board.runUntil(board.cycles() + 20'000);
//     for (SentChar c : board.takeSent()) ...
#include "board/BoardOptions.h"
#include "board/BoardSnapshot.h"
#include "board/BootstrapLoader.h"
#include "board/Chip.h"
#include "board/MarginalLineDirection.h"
#include "board/PollingLoopSkipper.h"
#include "board/SerialFrame.h"
#include "board/cpu/Cpu.h"

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

class Board {
public:
    explicit Board(const BoardOptions &options = {});
    Board(const Board &) = delete;
    Board &operator=(const Board &) = delete;

    // The user's reset with the STOP button held, the board staying powered: bootstrap mode,
    // RAM and external RAM keep what they held (so a dump after it still shows the last
    // download), EEPROM and CONFIG too. Characters still on the line are lost; the clock runs on.
    void reset();
    // Power off and on into bootstrap mode: as reset, but RAM and external RAM hold random bytes.
    void powerCycle();
    // Power off and on without the STOP button: normal expanded mode, internal RAM random, the
    // battery-backed external RAM kept, CONFIG shaping the map, and the CPU fetching the reset
    // vector now and running the program it points at.
    void powerUp();
    // Since the last powerUp, and until the next reset into bootstrap mode.
    bool poweredUp() const { return poweredUp_; }

    // The host starts a character now, or right after the ones it sent before if they are
    // still on the line; it reaches the SCI when its frame at the host's speed has ended.
    void hostSendsByte(std::uint8_t value, const LineSettings &hostLine);
    // When the last character the host sent will have fully arrived.
    std::uint64_t hostLineFreeAt() const { return hostLineFreeAt_; }

    // Runs the board until its clock reaches `cycle` (it may pass it by part of an instruction).
    void runUntil(std::uint64_t cycle);
    std::uint64_t cycles() const { return now_; }
    // The cycle up to which the board must run for the next thing that happens by itself: a
    // line event, a peripheral changing what the program sees, an interrupt that ends a WAI.
    std::optional<std::uint64_t> nextEventCycle() const;
    // True when nothing will change before that cycle or the next host character: the loader
    // is waiting, the CPU waits or has stopped, or it is in a polling loop that is being skipped.
    bool idle() const;

    // Characters the board put on the line since the last call, in order, after the faults.
    std::vector<SentChar> takeSent();
    // Changes of ports A and D since the last call, in time order.
    std::vector<PortChange> takePortChanges() { return chip_.takePortChanges(); }

    bool programRunning() const { return cpu_.has_value(); }
    // How many characters the host has sent since the loaded program started.
    std::uint64_t hostBytesToProgram() const { return hostBytesToProgram_; }
    // The unplug fault has fired: the link is gone for good.
    bool unplugged() const { return unplugged_; }

    BoardSnapshot snapshot() const;
    // Contents that survive across runs of the program (--state).
    void restoreNonVolatile(const std::array<std::uint8_t, Eeprom::kSize> &eeprom, std::uint8_t config);

    Chip &chip() { return chip_; }
    const Chip &chip() const { return chip_; }
    // The CPU, once the loaded program runs (nullptr while the bootstrap loader has the chip).
    Cpu *cpu() { return cpu_ ? &*cpu_ : nullptr; }

private:
    // The CPU counts its own cycles from 0; the board's clock is that count plus an offset
    // that grows when waiting is skipped instead of run.
    class CpuBus : public Bus {
    public:
        // Internal RAM, where the monitor runs, and the external RAM that nothing overlays are
        // plain memory: the CPU reads them directly. Stores still come through write(), which
        // counts them for the polling-loop skipper.
        explicit CpuBus(Board &board) : board_(board) { remap(); }
        void remap()
        {
            for (unsigned page = 0; page < 256; ++page)
                if (std::uint8_t *memory = board_.chip_.plainMemoryPage(static_cast<std::uint8_t>(page)))
                    mapPlainPage(static_cast<std::uint8_t>(page), memory, false);
                else
                    unmapPlainPage(static_cast<std::uint8_t>(page));
        }
        std::uint8_t read(std::uint16_t address, std::uint64_t cycle) override
        {
            return board_.chip_.read(address, cycle + board_.cpuOffset_);
        }
        void write(std::uint16_t address, std::uint8_t value, std::uint64_t cycle) override
        {
            board_.chip_.write(address, value, cycle + board_.cpuOffset_);
        }
        std::uint16_t vectorAddress(std::uint16_t vector) const override { return board_.chip_.vectorAddress(vector); }

    private:
        Board &board_;
    };

    void startSession(bool poweredUp);
    void startCpu();
    void syncClock();
    void runLoader(std::uint64_t target);
    void startProgram();
    void runProgram(std::uint64_t target);
    void catchUpChip();
    void refreshChipState();
    void readChipState();
    std::optional<std::uint16_t> chooseVector(std::uint8_t ccr) const;
    bool takeInterrupt();
    void copReset(std::uint64_t timeout);
    void skipTo(std::uint64_t cycle);
    std::uint64_t changeCount() const;
    void collectSent();
    // Whether a character at `baud` crosses the line's drivers unharmed (BoardOptions::maxBaud).
    bool lineCarries(unsigned baud) const;
    void sendNoise(std::uint64_t cycle);

    BoardOptions options_;
    Chip chip_;
    CpuBus cpuBus_{*this};
    std::optional<Cpu> cpu_;
    BootstrapLoader loader_;
    PollingLoopSkipper skipper_;
    std::mt19937 random_;
    MarginalLineDirection marginalToBoard_;
    MarginalLineDirection marginalToHost_;
    std::uint64_t now_ = 0;
    std::uint64_t cpuOffset_ = 0;
    bool poweredUp_ = false;
    // What the chip showed when its state version was last seen, so that the instruction loop
    // asks it again only after something changed.
    std::uint64_t chipVersionSeen_ = ~std::uint64_t{0};
    std::uint64_t mapVersionSeen_ = 0;
    std::optional<std::uint64_t> nextChange_;
    std::optional<std::uint16_t> pendingMaskable_;
    std::optional<std::uint64_t> copTimeout_;
    bool skipping_ = false;
    std::uint64_t changesAtSkip_ = 0;
    std::uint64_t hostLineFreeAt_ = 0;
    std::uint64_t hostBytes_ = 0;
    std::uint64_t hostBytesToProgram_ = 0;
    std::uint64_t boardBytes_ = 0;
    bool unplugged_ = false;
    bool noiseSent_ = false;
    std::vector<SentChar> sent_;
};

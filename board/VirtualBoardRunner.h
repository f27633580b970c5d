#pragma once
// Runs a Board in real time on a pseudo-terminal, on a thread of its own: the E clock keeps in
// step with the wall clock, what the host writes goes onto the board's line at the speed the
// host set, and what the board sends reaches the host when its last bit would have, or, with a
// latency set, when a USB serial adapter would pass it on (see AdapterLatency).
// It sleeps between events (a character due in or out, the host writing, a request from
// another thread); while the loaded program computes it runs in short slices, and while the
// program only polls the serial port the board skips ahead, so an idle board costs next to
// nothing. A thread that the machine kept from running takes the host's bytes as of the cycle
// it was due at, then catches up with the wall clock: the board hears them in its own time as
// the line would have brought them, and snapshot() says how late it was at worst. Every public
// method may be called from any thread.
#include "base/FileDescriptor.h"
#include "board/AdapterLatency.h"
#include "board/Board.h"
#include "board/BoardOptions.h"
#include "board/BoardSnapshot.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct RunnerOptions {
    // Reset whenever the host closes the port after the loaded program has heard from it.
    bool autoReset = false;
    // Power up into the downloaded program whenever the host closes the port after the
    // monitor has heard from it, and go back into bootstrap mode when the host, its line at
    // 1200 baud, sends the bootstrap start byte to the program.
    bool autoRun = false;
    // When set, every byte is logged there with its time and direction, and every change of
    // ports A and D.
    std::string tracePath;
    // The latency timer of the USB serial adapter that the host's bytes come through; 0 for a
    // plain UART.
    std::chrono::milliseconds latency{0};
};

class ByteTrace;
class PseudoTerminal;

class VirtualBoardRunner {
public:
    explicit VirtualBoardRunner(const BoardOptions &board = {}, const RunnerOptions &options = {});
    ~VirtualBoardRunner();
    VirtualBoardRunner(const VirtualBoardRunner &) = delete;
    VirtualBoardRunner &operator=(const VirtualBoardRunner &) = delete;

    // Creates the pseudo-terminal and starts the clock. Throws Exception without a pty.
    void start();
    // Stops the thread; the board's state stays readable.
    void stop();
    // The slave device the host opens, e.g. /dev/pts/3.
    std::string devicePath() const;

    // The STOP-button reset into bootstrap mode (see Board::reset), and how many there were.
    void reset();
    std::uint64_t resets() const { return resets_; }
    // The power-up into the program (see Board::powerUp), and how many there were.
    void powerUp();
    std::uint64_t powerUps() const { return powerUps_; }
    // What A/D input `channel` (0 to 7) reads from now on.
    void setAnalogInput(unsigned channel, std::uint8_t value);
    // The board's snapshot, with how far the board fell behind the wall clock at worst.
    BoardSnapshot snapshot() const;
    // Runs `inspect(board)` with the board held still, for a look at anything the snapshot
    // leaves out (cycles, the CPU's registers, a peripheral register).
    template <typename Inspect>
    auto withBoard(Inspect inspect)
    {
        std::lock_guard lock(mutex_);
        return inspect(board_);
    }
    // EEPROM and CONFIG for --state: restored before start, and CONFIG as programmed (not as a
    // stuck CONFIG fault makes it read).
    void restoreNonVolatile(const std::array<std::uint8_t, Eeprom::kSize> &eeprom, std::uint8_t config);
    std::uint8_t programmedConfig() const;
    // The unplug fault has fired and the pseudo-terminal is gone.
    bool unplugged() const;

private:
    void run();
    void resetLocked();
    void powerUpLocked();
    void serviceLine(bool hostOpenedOrClosed, std::uint64_t arrivedBy);
    void actOnHostClosing();
    const LineSettings &hostLine();
    void deliverToHost();
    void takeFromHost();
    bool isBootstrapRequest(std::uint8_t value, const LineSettings &hostLine) const;
    std::optional<std::uint64_t> dueCycle() const;
    std::optional<std::chrono::nanoseconds> sleepTime(std::optional<std::uint64_t> due) const;
    void noteLag(std::uint64_t due, std::uint64_t served);
    std::uint64_t runSlice() const;
    std::uint64_t wallCycle() const;
    void wake();

    mutable std::mutex mutex_;
    Board board_;
    RunnerOptions options_;
    std::unique_ptr<PseudoTerminal> pty_;
    std::unique_ptr<ByteTrace> trace_;
    std::vector<SentChar> toHost_;
    // The host's line settings, once asked for in the current turn.
    std::optional<LineSettings> hostLineThisTurn_;
    AdapterLatency adapter_;
    std::thread thread_;
    FileDescriptor wakeFd_;
    std::atomic<bool> stopping_{false};
    std::atomic<std::uint64_t> resets_{0};
    std::atomic<std::uint64_t> powerUps_{0};
    // How late the thread woke for the cycle it had asked for, at worst: how far a busy
    // machine kept the board behind the wall clock.
    std::atomic<std::uint64_t> worstLagMicroseconds_{0};
    std::chrono::steady_clock::time_point startTime_;
    std::uint64_t startCycle_ = 0;
};

#include "board/VirtualBoardRunner.h"

#include "board/ByteTrace.h"
#include "board/PseudoTerminal.h"
#include "board/RealTimePriority.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <ctime>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {
// While the loaded program computes, the board catches up with the wall clock in slices. With
// the SCI's transmitter on, a slice is nine tenths of a character at the SCI's rate (0.94 ms at
// 9600 baud), though never under 0.5 ms: a byte the program starts sending is then found
// before its last bit is due, so it reaches the host on time (a burn waits for every echo).
// Above about 18000 baud (125000: a character every 80 us) the floor wins, and such a byte
// reaches the host up to half a millisecond late, which keeps a computing program's wake-ups
// as few as at 9600; bytes the program sends from a loop that waits on the SCI are on time at
// every rate, as the board then sleeps until the line's next event. With the transmitter off nothing the program does can reach the host, so it computes in
// longer slices, which keeps a board that runs flat out cheap; only the first bytes after the
// program turns the transmitter on can then be late, by a slice at most.
constexpr std::uint64_t kSliceTenthsOfACharacter = 9;
constexpr std::chrono::microseconds kShortestRunSlice{500};
constexpr std::chrono::microseconds kQuietRunSlice{5000};
constexpr std::uint64_t kShortestRunSliceCycles = kEClockHz * kShortestRunSlice.count() / 1'000'000;
constexpr std::uint64_t kQuietRunSliceCycles = kEClockHz * kQuietRunSlice.count() / 1'000'000;
// How much the host may have written that we take in one go.
constexpr std::size_t kReadChunk = 256;
// What the host sends to start a download: the bootstrap start byte, at the bootstrap's speed.
constexpr std::uint8_t kBootstrapStartByte = 0xFF;
constexpr unsigned kBootstrapBaud = 1200;

} // namespace

VirtualBoardRunner::VirtualBoardRunner(const BoardOptions &board, const RunnerOptions &options)
    : board_(board), options_(options),
      adapter_(static_cast<std::uint64_t>(options.latency.count()) * kEClockHz / 1000)
{
}

VirtualBoardRunner::~VirtualBoardRunner()
{
    stop();
}

void VirtualBoardRunner::start()
{
    std::lock_guard lock(mutex_);
    if (thread_.joinable())
        return;
    pty_ = std::make_unique<PseudoTerminal>();
    if (!options_.tracePath.empty())
        trace_ = std::make_unique<ByteTrace>(options_.tracePath);
    wakeFd_.reset(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
    startTime_ = std::chrono::steady_clock::now();
    startCycle_ = board_.cycles();
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
}

void VirtualBoardRunner::stop()
{
    if (!thread_.joinable())
        return;
    stopping_ = true;
    wake();
    thread_.join();
    std::lock_guard lock(mutex_);
    if (trace_)
        trace_->flush();
    wakeFd_.reset();
}

std::string VirtualBoardRunner::devicePath() const
{
    std::lock_guard lock(mutex_);
    return pty_ ? pty_->devicePath() : std::string();
}

void VirtualBoardRunner::reset()
{
    {
        std::lock_guard lock(mutex_);
        resetLocked();
    }
    wake();
}

// The reset also stops whatever was still going out on the line.
void VirtualBoardRunner::resetLocked()
{
    board_.reset();
    toHost_.clear();
    ++resets_;
}

void VirtualBoardRunner::powerUp()
{
    {
        std::lock_guard lock(mutex_);
        powerUpLocked();
    }
    wake();
}

// A power cycle cuts off what was still going out on the line, as a reset does.
void VirtualBoardRunner::powerUpLocked()
{
    board_.powerUp();
    toHost_.clear();
    ++powerUps_;
}

void VirtualBoardRunner::setAnalogInput(unsigned channel, std::uint8_t value)
{
    std::lock_guard lock(mutex_);
    board_.chip().analog().setInput(channel, value);
}

BoardSnapshot VirtualBoardRunner::snapshot() const
{
    std::lock_guard lock(mutex_);
    BoardSnapshot snapshot = board_.snapshot();
    snapshot.worstLagMicroseconds = worstLagMicroseconds_;
    return snapshot;
}

void VirtualBoardRunner::restoreNonVolatile(const std::array<std::uint8_t, Eeprom::kSize> &eeprom,
                                            std::uint8_t config)
{
    std::lock_guard lock(mutex_);
    board_.restoreNonVolatile(eeprom, config);
}

std::uint8_t VirtualBoardRunner::programmedConfig() const
{
    std::lock_guard lock(mutex_);
    return board_.chip().eeprom().programmedConfig();
}

bool VirtualBoardRunner::unplugged() const
{
    std::lock_guard lock(mutex_);
    return pty_ && !pty_->connected();
}

void VirtualBoardRunner::wake()
{
    const std::uint64_t one = 1;
    if (wakeFd_.valid())
        (void)!write(wakeFd_.get(), &one, sizeof one);
}

std::uint64_t VirtualBoardRunner::wallCycle() const
{
    const auto elapsed = std::chrono::steady_clock::now() - startTime_;
    return startCycle_ + static_cast<std::uint64_t>(
                             std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count() *
                             (double(kEClockHz) / 1e9));
}

void VirtualBoardRunner::run()
{
    runBeforeOrdinaryThreads();
    // What the last wait saw of the host opening or closing the port; that is read only then.
    bool hostOpenedOrClosed = true;
    // The cycle the board asked to be served at in the last turn.
    std::optional<std::uint64_t> due;
    while (!stopping_) {
        pollfd fds[3] = {{wakeFd_.get(), POLLIN, 0}, {-1, POLLIN, 0}, {-1, POLLIN, 0}};
        {
            std::lock_guard lock(mutex_);
            // A thread served later than it asked was kept from running (a busy machine): what
            // the host wrote meanwhile may have come any time since then.
            const std::uint64_t now = wallCycle();
            if (due && now > *due)
                noteLag(*due, now);
            serviceLine(hostOpenedOrClosed, due ? std::min(now, *due) : now);
            due = dueCycle();
            if (pty_->connected()) {
                fds[1].fd = pty_->masterFd();
                fds[2].fd = pty_->watchFd();
            }
        }
        const std::optional<std::chrono::nanoseconds> timeout = sleepTime(due);
        timespec sleep{};
        if (timeout) {
            sleep.tv_sec = static_cast<time_t>(timeout->count() / 1'000'000'000);
            sleep.tv_nsec = static_cast<long>(timeout->count() % 1'000'000'000);
        }
        ppoll(fds, 3, timeout ? &sleep : nullptr, nullptr);
        if (fds[0].revents & POLLIN) {
            std::uint64_t count;
            (void)!read(wakeFd_.get(), &count, sizeof count);
        }
        hostOpenedOrClosed = fds[2].revents != 0;
    }
}

void VirtualBoardRunner::noteLag(std::uint64_t due, std::uint64_t served)
{
    const std::uint64_t microseconds = (served - due) * 1'000'000 / kEClockHz;
    std::uint64_t worst = worstLagMicroseconds_.load();
    while (microseconds > worst && !worstLagMicroseconds_.compare_exchange_weak(worst, microseconds)) {
    }
}

// One turn of the loop, with the lock held: take what the host wrote at the time it came (as
// far as a pseudo-terminal lets that be known: by `arrivedBy`), bring the board up to the wall
// clock, pass the board's bytes on, and act on the host closing the port and on the unplug
// fault. A board kept from running thus hears the host's bytes in its own time as the line
// would have brought them, before its program's time-outs run on past them, and catches up
// with the wall clock afterwards. The host's bytes are looked for in every turn: a turn that
// the wait's time-out began may find bytes that came while the thread waited for the CPU.
void VirtualBoardRunner::serviceLine(bool hostOpenedOrClosed, std::uint64_t arrivedBy)
{
    const bool hostClosed = hostOpenedOrClosed && pty_->hostClosedPort();
    if (hostClosed)
        adapter_.clear();  // the next open resets the adapter, emptying its buffer
    hostLineThisTurn_.reset();
    board_.runUntil(arrivedBy);
    deliverToHost();
    // The close came before any byte of the host's next opening: those find the board as the
    // close left it.
    if (hostClosed && !board_.unplugged())
        actOnHostClosing();
    takeFromHost();
    board_.runUntil(wallCycle());
    deliverToHost();
    if (trace_)
        trace_->flush();

    if (board_.unplugged() && pty_->connected()) {
        pty_->disconnect();
        toHost_.clear();
    }
}

// A download ends by closing the port once the monitor has answered: --auto-reset gets the
// board ready for the next one, --auto-run starts the program it brought. A program that runs
// after a power-up keeps running whoever opens and closes the port.
void VirtualBoardRunner::actOnHostClosing()
{
    const bool afterTalkingToTheProgram = board_.programRunning() && board_.hostBytesToProgram() > 0;
    if (options_.autoReset && afterTalkingToTheProgram)
        resetLocked();
    else if (options_.autoRun && afterTalkingToTheProgram && !board_.poweredUp())
        powerUpLocked();
}

// The host's speed and frame matter only for bytes that pass; asking costs a system call, so
// it is asked once in a turn, and only then.
const LineSettings &VirtualBoardRunner::hostLine()
{
    if (!hostLineThisTurn_)
        hostLineThisTurn_ = pty_->hostLineSettings();
    return *hostLineThisTurn_;
}

// Hands the adapter each character whose last bit has crossed the line by now, and the host
// what the adapter passes on; logs the characters and the port changes up to now in time order.
void VirtualBoardRunner::deliverToHost()
{
    for (const SentChar &character : board_.takeSent())
        toHost_.push_back(character);
    const std::vector<PortChange> portChanges = board_.takePortChanges();
    auto nextChange = portChanges.begin();
    auto traceChangesBefore = [&](std::uint64_t cycle) {
        for (; nextChange != portChanges.end() && nextChange->cycle < cycle; ++nextChange)
            if (trace_)
                trace_->portChanged(*nextChange);
    };
    std::size_t due = 0;
    while (due < toHost_.size() && toHost_[due].endCycle() <= board_.cycles())
        ++due;
    // The host's receiver runs at the host's speed: the board's rate must match it. Its bit
    // time is no whole number of E cycles (208.33 at 9600 baud, 15.6 at 128000): rounded, it
    // would stray from the board's by more than the tolerance at the highest rates.
    const double hostBitCycles = due > 0 ? double(kEClockHz) / hostLine().baud : 0;
    for (std::size_t i = 0; i < due; ++i) {
        const SentChar &character = toHost_[i];
        const LineSettings boardLine{baudFromBitCycles(character.bitCycles)};
        const std::uint8_t value = receiveFrame(character.value, boardLine, hostBitCycles).value;
        traceChangesBefore(character.endCycle());
        if (trace_)
            trace_->boardToHost(character.endCycle(), value);
        // With nobody listening the byte is lost, as on a line.
        if (pty_->hostHasPortOpen())
            adapter_.received(value, character.endCycle());
    }
    traceChangesBefore(UINT64_MAX);
    toHost_.erase(toHost_.begin(), toHost_.begin() + static_cast<std::ptrdiff_t>(due));
    // With the host's buffer full a byte is lost too.
    for (const std::uint8_t value : adapter_.takeDelivered(board_.cycles()))
        pty_->writeToHost(value);
}

// Puts everything the host has written onto the board's line, at the host's speed.
void VirtualBoardRunner::takeFromHost()
{
    std::uint8_t buffer[kReadChunk];
    while (const std::size_t got = pty_->readFromHost(buffer, sizeof buffer)) {
        for (std::size_t i = 0; i < got; ++i) {
            if (isBootstrapRequest(buffer[i], hostLine()))
                resetLocked();  // what the user would do by hand before a download
            if (trace_)
                trace_->hostToBoard(board_.cycles(), buffer[i]);
            board_.hostSendsByte(buffer[i], hostLine());
        }
    }
}

std::uint64_t VirtualBoardRunner::runSlice() const
{
    const Sci &sci = board_.chip().sci();
    if (!sci.transmitterEnabled())
        return kQuietRunSliceCycles;
    return std::clamp(std::uint64_t{sci.bitCycles()} * kSliceTenthsOfACharacter, kShortestRunSliceCycles,
                      kQuietRunSliceCycles);
}

bool VirtualBoardRunner::isBootstrapRequest(std::uint8_t value, const LineSettings &hostLine) const
{
    return options_.autoRun && board_.poweredUp() && value == kBootstrapStartByte && hostLine.baud == kBootstrapBaud;
}

// The cycle at which the board next needs the thread, if anything will need it before the host
// or another thread wakes it.
std::optional<std::uint64_t> VirtualBoardRunner::dueCycle() const
{
    std::optional<std::uint64_t> next;
    const auto consider = [&next](std::optional<std::uint64_t> due) {
        if (due)
            next = std::min(next.value_or(*due), *due);
    };
    consider(board_.nextEventCycle());
    if (!toHost_.empty())
        consider(toHost_.front().endCycle());
    consider(adapter_.nextPacketCycle());
    if (!board_.idle())
        consider(board_.cycles() + runSlice());
    return next;
}

// How long the thread may sleep until `due` (none: until woken).
std::optional<std::chrono::nanoseconds> VirtualBoardRunner::sleepTime(std::optional<std::uint64_t> due) const
{
    if (!due)
        return std::nullopt;
    const std::uint64_t now = wallCycle();
    if (*due <= now)
        return std::chrono::nanoseconds(0);
    // To the nanosecond, rounded up so we wake after the event, not just before it: a
    // whole-millisecond wake-up would hold every byte the board sends for up to 1 ms, which a
    // burn pays once per byte.
    return std::chrono::nanoseconds((*due - now) * 1'000'000'000 / kEClockHz + 1);
}

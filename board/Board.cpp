#include "board/Board.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {
// What the noise fault sends: anything but the first monitor byte 0x8E, which a host takes as
// the start of the echo.
constexpr std::uint8_t kNoisePattern[] = {0x00, 0xF0, 0x55, 0xFF};
// The corrupt-tx fault flips every bit of the byte it hits.
constexpr std::uint8_t kCorruption = 0xFF;
// The garble-rx fault turns the byte's first data bit over.
constexpr std::uint8_t kGarbledBit = 0x01;
// The two directions of a marginal line draw apart.
constexpr std::uint32_t kToBoard = 0;
constexpr std::uint32_t kToHost = 1;
} // namespace

Board::Board(const BoardOptions &options)
    : options_(options), chip_(options.faults), random_(options.seed),
      marginalToBoard_(options.faults.marginalLine, options.seed, kToBoard),
      marginalToHost_(options.faults.marginalLine, options.seed, kToHost)
{
    chip_.eeprom().setConfig(options.config);
    for (unsigned channel = 0; channel < options.analogInputs.size(); ++channel)
        chip_.analog().setInput(channel, options.analogInputs[channel]);
    powerCycle();
}

void Board::reset()
{
    cpu_.reset();
    startSession(false);
    chip_.reset(now_);
    loader_.start(chip_, now_);
}

void Board::powerCycle()
{
    chip_.powerOn(now_, random_);
    reset();
}

void Board::powerUp()
{
    startSession(true);
    chip_.powerUpExpanded(now_, random_);
    startCpu();
    syncClock();
}

// A reset or a power-up: no loop is being skipped, and the program has heard nothing yet.
void Board::startSession(bool poweredUp)
{
    skipper_.forget();
    skipping_ = false;
    poweredUp_ = poweredUp;
    hostBytesToProgram_ = 0;
}

// A new CPU out of reset, its clock counting from now.
void Board::startCpu()
{
    cpu_.emplace(cpuBus_);
    cpuOffset_ = now_;
    cpu_->reset();
}

// The board's clock follows the CPU's after an instruction, an interrupt or a reset.
void Board::syncClock()
{
    now_ = cpu_->cycles() + cpuOffset_;
}

void Board::restoreNonVolatile(const std::array<std::uint8_t, Eeprom::kSize> &eeprom, std::uint8_t config)
{
    chip_.eeprom().setCells(eeprom);
    chip_.eeprom().setConfig(config);
    powerCycle();
}

void Board::hostSendsByte(std::uint8_t value, const LineSettings &hostLine)
{
    if (unplugged_)
        return;
    ++hostBytes_;
    if (cpu_)
        ++hostBytesToProgram_;
    const std::uint64_t start = std::max(now_, hostLineFreeAt_);
    hostLineFreeAt_ = start + hostLine.frameCycles();
    if (hostBytes_ == options_.faults.garbleRx)
        value ^= kGarbledBit;
    value = marginalToBoard_.cross(value, hostLine.baud);
    if (hostBytes_ != options_.faults.dropRx)
        chip_.scheduleArrival(value, hostLine, hostLineFreeAt_, !lineCarries(hostLine.baud));
    if (hostBytes_ == options_.faults.unplugAfterRx)
        unplugged_ = true;
}

void Board::runUntil(std::uint64_t cycle)
{
    if (!cpu_)
        runLoader(cycle);
    if (cpu_)
        runProgram(cycle);
    collectSent();
}

void Board::runLoader(std::uint64_t target)
{
    const bool awaitingStart = loader_.state() == BootstrapLoader::State::AwaitingStartByte;
    const auto programStart = loader_.runUntil(chip_, target);
    if (awaitingStart && loader_.state() != BootstrapLoader::State::AwaitingStartByte)
        sendNoise(loader_.startByteCycle());
    if (programStart) {
        now_ = *programStart;
        startProgram();
    } else {
        now_ = std::max(now_, target);
    }
}

// The loader's jump to 0x0000: registers as after reset, then PC at the loaded program.
void Board::startProgram()
{
    collectSent();  // the echoes so far go out ahead of anything the program sends
    startCpu();
    cpuOffset_ = now_ - cpu_->cycles();
    cpu_->registers().pc = 0x0000;
}

void Board::runProgram(std::uint64_t target)
{
    skipping_ = false;
    while (now_ < target) {
        catchUpChip();
        if (copTimeout_ && *copTimeout_ < now_) {
            copReset(*copTimeout_);
            continue;
        }
        // XIRQ ends a STOP even when X masks it.
        const bool maybeInterrupt = chooseVector(cpu_->registers().ccr) || chip_.xirqPending();
        if (maybeInterrupt && takeInterrupt())
            continue;
        if (cpu_->stopped() || cpu_->waiting()) {
            // On to the boundary after the next thing that could end the wait.
            chip_.advanceTo(now_ - 1);
            const auto wake = chip_.nextWake();
            skipTo(std::min(target, wake ? std::max(*wake + 1, now_ + 1) : target));
            continue;
        }
        const std::uint16_t pcBefore = cpu_->registers().pc;
        cpu_->step();
        syncClock();
        // A pass is skipped only when nothing changed since the loop's head, so the next change
        // seen before this step still holds then.
        const std::uint64_t limit = std::min(target, nextChange_.value_or(target));
        const std::uint64_t skip = skipper_.afterStep(pcBefore, cpu_->registers(), now_, changeCount(), limit);
        if (skip > 0) {
            skipTo(now_ + skip);
            skipping_ = true;
            changesAtSkip_ = changeCount();
        }
    }
    chip_.advanceTo(now_ - 1);
}

// Everything due up to the last cycle of the instruction that just ended. Once the chip has
// gone past its next change, that change is asked for again even if the state version did not
// grow: an event that altered nothing (a compare setting a pin already set, a CFORC on a pin no
// compare drives) still moves the next change on.
void Board::catchUpChip()
{
    refreshChipState();
    if (nextChange_ && *nextChange_ < now_) {
        chip_.advanceTo(now_ - 1);
        readChipState();
    }
}

void Board::refreshChipState()
{
    if (chip_.stateVersion() != chipVersionSeen_)
        readChipState();
}

void Board::readChipState()
{
    chipVersionSeen_ = chip_.stateVersion();
    if (chip_.mapVersion() != mapVersionSeen_) {
        mapVersionSeen_ = chip_.mapVersion();
        cpuBus_.remap();
    }
    nextChange_ = chip_.nextChange();
    pendingMaskable_ = chip_.pendingMaskable();
    copTimeout_ = chip_.copTimeout();
}

// The request that the masks in `ccr` let through, as its vector: XIRQ unless X is set, else
// the highest-priority maskable one unless I is set.
std::optional<std::uint16_t> Board::chooseVector(std::uint8_t ccr) const
{
    if (chip_.xirqPending() && !(ccr & Ccr::X))
        return Vector::Xirq;
    if (pendingMaskable_ && !(ccr & Ccr::I))
        return *pendingMaskable_;
    return std::nullopt;
}

// Takes the pending interrupt that the masks let through, if any; XIRQ with X set still ends a
// STOP, and the program goes on after it.
bool Board::takeInterrupt()
{
    const std::uint8_t ccr = cpu_->registers().ccr;
    const std::optional<std::uint16_t> decided = chooseVector(ccr);
    if (!decided) {
        if (cpu_->stopped() && chip_.xirqPending())
            cpu_->leaveStop();
        return false;
    }
    const std::uint64_t vectorFetch = cpu_->beginInterrupt() + cpuOffset_;
    chip_.advanceTo(vectorFetch - 1);
    refreshChipState();
    const std::uint16_t vector = chooseVector(ccr).value_or(*decided);
    cpu_->fetchInterruptVector(vector, vector == Vector::Xirq);
    syncClock();
    skipper_.forget();
    return true;
}

// In the bootstrap session the pins select bootstrap mode, whose reset the loader answers.
void Board::copReset(std::uint64_t timeout)
{
    if (!poweredUp_) {
        reset();
        return;
    }
    skipTo(std::max(now_, timeout + Chip::kInternalResetCycles));
    chip_.internalReset(now_);
    cpu_->reset(Vector::CopFailure);
    syncClock();
    skipper_.forget();
}

// A pass of a polling loop only repeats itself while neither the program nor a peripheral has
// changed anything: a character delivered after the pass read SCSR would go unnoticed.
std::uint64_t Board::changeCount() const
{
    return chip_.sideEffectCount() + chip_.eventCount();
}

void Board::skipTo(std::uint64_t cycle)
{
    cpuOffset_ += cycle - now_;
    now_ = cycle;
}

// An event in cycle e takes effect at the instruction boundary after it, e + 1, and a run up to
// a cycle stops short of what would start in it: so the board must run up to e + 2.
std::optional<std::uint64_t> Board::nextEventCycle() const
{
    std::optional<std::uint64_t> next;
    if (!cpu_)
        next = chip_.sci().nextEvent();
    else if (cpu_->stopped() || cpu_->waiting())
        next = chip_.nextWake();
    else
        next = chip_.nextChange();
    if (next)
        *next += 2;
    return next;
}

bool Board::idle() const
{
    return !cpu_ || cpu_->stopped() || cpu_->waiting() || (skipping_ && changeCount() == changesAtSkip_);
}

void Board::sendNoise(std::uint64_t cycle)
{
    if (noiseSent_ || options_.faults.silent || unplugged_)
        return;
    noiseSent_ = true;
    const unsigned bitCycles = chip_.sci().bitCycles();
    for (unsigned i = 0; i < options_.faults.noiseBytes; ++i)
        sent_.push_back({kNoisePattern[i % std::size(kNoisePattern)], cycle, bitCycles});
}

void Board::collectSent()
{
    for (SentChar character : chip_.sci().takeSent()) {
        ++boardBytes_;
        if (options_.faults.silent || unplugged_)
            continue;
        if (boardBytes_ == options_.faults.corruptTx)
            character.value ^= kCorruption;
        character.value = marginalToHost_.cross(character.value, baudFromBitCycles(character.bitCycles));
        if (!lineCarries(baudFromBitCycles(character.bitCycles)))
            character.value = garbledFrame(character.value).value;
        sent_.push_back(character);
    }
}

bool Board::lineCarries(unsigned baud) const
{
    return !options_.maxBaud || rateAtMost(baud, *options_.maxBaud);
}

std::vector<SentChar> Board::takeSent()
{
    return std::exchange(sent_, {});
}

BoardSnapshot Board::snapshot() const
{
    BoardSnapshot snapshot;
    snapshot.config = chip_.eeprom().config();
    snapshot.mode = modeName(chip_.mode());
    snapshot.ram = chip_.ram();
    snapshot.eeprom = chip_.eeprom().cells();
    snapshot.extram = chip_.externalRam();
    snapshot.portA = chip_.portA();
    snapshot.portD = chip_.portD();
    snapshot.eepromPulses = chip_.eeprom().activity().pulses;
    snapshot.pprogRuleBreaks = chip_.eeprom().activity().ruleBreaks;
    return snapshot;
}

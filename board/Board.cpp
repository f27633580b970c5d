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
} // namespace

Board::Board(const BoardOptions &options)
    : options_(options), chip_(options.faults.configStuck, options.faults.eepromDead), random_(options.seed)
{
    chip_.eeprom().setConfig(options.config);
    powerCycle();
}

void Board::reset()
{
    cpu_.reset();
    skipper_.forget();
    skipping_ = false;
    hostBytesToProgram_ = 0;
    chip_.reset(now_);
    loader_.start(chip_, now_);
}

void Board::powerCycle()
{
    chip_.powerOn(now_, random_);
    reset();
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
    if (hostBytes_ != options_.faults.dropRx)
        chip_.sci().scheduleArrival(value, hostLine, hostLineFreeAt_);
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
    cpu_.emplace(cpuBus_);
    cpuOffset_ = now_;
    cpu_->reset();
    cpuOffset_ = now_ - cpu_->cycles();
    cpu_->registers().pc = 0x0000;
}

void Board::runProgram(std::uint64_t target)
{
    skipping_ = false;
    while (now_ < target) {
        if (cpu_->stopped() || cpu_->waiting()) {
            // Nothing the board models can wake it: no interrupt sources.
            skipTo(target);
            break;
        }
        const std::uint16_t pcBefore = cpu_->registers().pc;
        cpu_->step();
        now_ = cpu_->cycles() + cpuOffset_;
        const std::uint64_t limit = std::min(target, nextEventCycle().value_or(target));
        const std::uint64_t skip = skipper_.afterStep(pcBefore, cpu_->registers(), now_, changeCount(), limit);
        if (skip > 0) {
            skipTo(now_ + skip);
            skipping_ = true;
            changesAtSkip_ = changeCount();
        }
    }
    chip_.sci().advanceTo(now_);
}

// A pass of a polling loop only repeats itself while neither the program nor the line has
// changed anything: a character delivered after the pass read SCSR would go unnoticed.
std::uint64_t Board::changeCount() const
{
    return chip_.sideEffectCount() + chip_.sci().eventCount();
}

void Board::skipTo(std::uint64_t cycle)
{
    cpuOffset_ += cycle - now_;
    now_ = cycle;
}

std::optional<std::uint64_t> Board::nextEventCycle() const
{
    return chip_.sci().nextEvent();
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
        sent_.push_back(character);
    }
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
    return snapshot;
}

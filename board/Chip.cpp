#include "board/Chip.h"

#include "board/ClockChain.h"
#include "board/EarliestCycle.h"

#include <algorithm>
#include <utility>

using namespace hc11;

// A maskable interrupt source: its vector, the PSEL code that moves it to the top of the
// priorities, and what asks for it.
enum class Asker : std::uint8_t { IrqPin, Timer1, Timer2, Nothing, Sci };
struct MaskableSource {
    std::uint16_t vector;
    std::uint8_t psel;
    Asker asker;
    std::uint8_t flag;  // the flag in TFLG1 or TFLG2, for the timer's sources
};

namespace {
// HPRIO after reset: special bootstrap mode (RBOOT, SMOD) or normal expanded mode (MDA), and
// PSEL = 0101 either way.
constexpr std::uint8_t kHprioBootstrap = RBOOT | SMOD | PSEL2 | PSEL0;
constexpr std::uint8_t kHprioExpanded = MDA | PSEL2 | PSEL0;
// Where the boot ROM sits; the bootstrap loader itself is native, so it reads as zeros.
constexpr std::uint16_t kBootRomBase = 0xBF40;
constexpr std::uint16_t kBootRomEnd = 0xBFFF;
// The special modes' vector table lies in the page below the boot ROM's end.
constexpr std::uint16_t kSpecialVectorPage = 0xBF00;
// Nothing drives the data bus at an unused address; an enabled ROM reads as erased.
constexpr std::uint8_t kOpenBus = 0xFF;
constexpr std::uint8_t kRomContents = 0xFF;
// OPTION out of reset: only DLY set. IRQE, DLY and CR1:CR0 are time-protected.
constexpr std::uint8_t kOptionReset = DLY;
constexpr std::uint8_t kOptionProtected = IRQE | DLY | CR1 | CR0;
constexpr std::uint8_t kOptionBits = ADPU | CSEL | IRQE | DLY | CME | CR1 | CR0;
// Port D has six pins; with the SCI on, PD0 is RxD and PD1 TxD.
constexpr std::uint8_t kPortDPins = 0x3F;
// A/D input levels that a read of PORTE sees as 1.
constexpr std::uint8_t kDigitalHigh = 0x80;

// The maskable sources in their fixed priority order (PSEL 0101 is reserved and leaves IRQ on
// top).
constexpr MaskableSource kMaskableSources[] = {
    {0xFFF2, 0x6, Asker::IrqPin, 0},      {0xFFF0, 0x7, Asker::Timer2, RTIF},   // IRQ, RTI
    {0xFFEE, 0x8, Asker::Timer1, IC1F},   {0xFFEC, 0x9, Asker::Timer1, IC2F},   // input captures
    {0xFFEA, 0xA, Asker::Timer1, IC3F},   {0xFFE8, 0xB, Asker::Timer1, OC1F},   // output compares
    {0xFFE6, 0xC, Asker::Timer1, OC2F},   {0xFFE4, 0xD, Asker::Timer1, OC3F},
    {0xFFE2, 0xE, Asker::Timer1, OC4F},   {0xFFE0, 0xF, Asker::Timer1, I4O5F},
    {0xFFDE, 0x0, Asker::Timer2, TOF},    {0xFFDC, 0x1, Asker::Timer2, PAOVF},  // overflow, pulse acc.
    {0xFFDA, 0x2, Asker::Timer2, PAIF},   {0xFFD8, 0x3, Asker::Nothing, 0},     // the SPI: not modelled
    {0xFFD6, 0x4, Asker::Sci, 0},
};
constexpr std::uint8_t kIrqPsel = 0x6;
constexpr std::uint8_t kReservedPsel = 0x5;

// Memory as a power-up leaves it: whatever each cell settled to.
template <typename Memory>
void fillRandom(Memory &memory, std::mt19937 &random)
{
    std::generate(memory.begin(), memory.end(), [&random] { return static_cast<std::uint8_t>(random()); });
}

// Registers a polling loop may read without making a pass different from the one before.
bool changesOnlyByEvents(std::uint16_t address)
{
    return address == SCSR || address == TFLG1 || address == TFLG2 || address == PORTA || address == ADCTL;
}

}  // namespace

std::string modeName(ChipMode mode)
{
    switch (mode) {
    case ChipMode::SingleChip: return "single chip";
    case ChipMode::Expanded: return "expanded";
    case ChipMode::Bootstrap: return "bootstrap";
    case ChipMode::SpecialTest: return "special test";
    }
    return "?";
}

void Chip::powerOn(std::uint64_t cycle, std::mt19937 &random)
{
    fillRandom(ram_, random);
    fillRandom(externalRam_, random);
    reset(cycle);
}

void Chip::reset(std::uint64_t cycle)
{
    followsConfig_ = false;
    resetRegisters(cycle, kHprioBootstrap);
}

void Chip::powerUpExpanded(std::uint64_t cycle, std::mt19937 &random)
{
    fillRandom(ram_, random);
    followsConfig_ = true;
    resetRegisters(cycle, kHprioExpanded);
}

void Chip::internalReset(std::uint64_t cycle)
{
    resetRegisters(cycle, followsConfig_ ? kHprioExpanded : kHprioBootstrap);
}

void Chip::resetRegisters(std::uint64_t cycle, std::uint8_t hprio)
{
    // The peripherals count their events afresh from the reset: what they counted so far
    // moves into the chip's own count, so the state version never goes back to a value the
    // board has already seen.
    stateChanges_ += eventCount() + 1;
    ++mapChanges_;
    const bool special = hprio & SMOD;
    plainRegisters_.fill(0);
    hprio_ = hprio;
    option_ = kOptionReset;
    optionLocked_ = false;
    test1_ = special ? DISR : 0;
    portD_ = ddrD_ = 0;
    resetCycle_ = cycle;
    configAtReset_ = eeprom_.config();
    sci_.reset();
    eeprom_.reset(cycle);
    timer_.reset(cycle, special);
    analog_.reset();
    cop_.reset(cycle, !(configAtReset_ & NOCOP));
    portDMayHaveChanged(cycle);
}

ChipMode Chip::mode() const
{
    const bool smod = hprio_ & SMOD;
    const bool mda = hprio_ & MDA;
    if (smod)
        return mda ? ChipMode::SpecialTest : ChipMode::Bootstrap;
    return mda ? ChipMode::Expanded : ChipMode::SingleChip;
}

std::uint8_t *Chip::plainMemoryPage(std::uint8_t page)
{
    const auto first = static_cast<std::uint16_t>(page << 8);
    const auto last = static_cast<std::uint16_t>(first | 0xFF);
    if (page == 0x00)
        return ram_.data();
    const bool overlaid = (Eeprom::contains(first) || Eeprom::contains(last)) ? eepromInMap()
                          : last >= kBootRomBase && first <= kBootRomEnd ? bootRomInMap()
                                                                          : romInMap(first);
    if (!externalInMap(first) || overlaid)
        return nullptr;
    return &externalRam_[first - kExternalBase];
}

std::uint16_t Chip::vectorAddress(std::uint16_t vector) const
{
    return specialMode() ? static_cast<std::uint16_t>(kSpecialVectorPage | (vector & 0x00FF)) : vector;
}

std::uint8_t Chip::read(std::uint16_t address, std::uint64_t cycle)
{
    if (address < kRamSize)
        return ram_[address];
    if (inRegisterBlock(address))
        return readRegister(address, cycle);
    if (Eeprom::contains(address) && eepromInMap())
        return eeprom_.readCell(address);
    if (address >= kBootRomBase && address <= kBootRomEnd && bootRomInMap())
        return 0x00;
    if (romInMap(address))
        return kRomContents;
    if (externalInMap(address))
        return externalRam_[address - kExternalBase];
    return kOpenBus;
}

void Chip::write(std::uint16_t address, std::uint8_t value, std::uint64_t cycle)
{
    ++sideEffects_;
    if (address < kRamSize)
        ram_[address] = value;
    else if (inRegisterBlock(address))
        writeRegister(address, value, cycle);
    else if (Eeprom::contains(address) && eepromInMap())
        eeprom_.writeCell(address, value);
    else if ((address >= kBootRomBase && address <= kBootRomEnd && bootRomInMap()) || romInMap(address))
        return;
    else if (externalInMap(address))
        externalRam_[address - kExternalBase] = value;
}

std::uint8_t Chip::readRegister(std::uint16_t address, std::uint64_t cycle)
{
    if (!changesOnlyByEvents(address)) {
        ++sideEffects_;
        ++stateChanges_;
    }
    if (Timer::owns(address))
        return timer_.read(address, cycle);
    switch (address) {
    case BAUD:
    case SCCR1:
    case SCCR2:
    case SCSR:
    case SCDR: return sci_.read(address, cycle);
    case ADCTL:
    case ADR1:
    case ADR2:
    case ADR3:
    case ADR4: return analog_.read(address, cycle);
    case PORTD: return portD_ & ddrD_;
    case DDRD: return ddrD_;
    case PORTE: {
        std::uint8_t levels = 0;
        for (unsigned channel = 0; channel < AnalogToDigital::kInputs; ++channel)
            levels |= (analog_.input(channel) >= kDigitalHigh ? 1 : 0) << channel;
        return levels;
    }
    case BPROT: return eeprom_.bprot();
    case PPROG: return eeprom_.pprog();
    case CONFIG: return eeprom_.config();
    case OPTION: return option_;
    case HPRIO: return hprio_;
    case TEST1: return test1_;
    default: return plainRegisters_[address - kRegisterBlock];
    }
}

void Chip::writeRegister(std::uint16_t address, std::uint8_t value, std::uint64_t cycle)
{
    ++stateChanges_;
    if (Timer::owns(address)) {
        timer_.write(address, value, cycle);
        return;
    }
    switch (address) {
    case BAUD:
    case SCCR1:
    case SCSR:
    case SCDR: sci_.write(address, value, cycle); break;
    case SCCR2:
        // TE and RE take PD1 and PD0 over from port D.
        sci_.write(address, value, cycle);
        portDMayHaveChanged(cycle);
        break;
    case ADCTL:
    case ADR1:
    case ADR2:
    case ADR3:
    case ADR4: analog_.write(address, value, cycle); break;
    case PORTD:
        portD_ = value & kPortDPins;
        portDMayHaveChanged(cycle);
        break;
    case DDRD:
        ddrD_ = value & kPortDPins;
        portDMayHaveChanged(cycle);
        break;
    case BPROT: eeprom_.writeBprot(value, cycle, specialMode()); break;
    case PPROG: eeprom_.writePprog(value, cycle); break;
    case CONFIG: eeprom_.writeCell(CONFIG, value); break;
    case OPTION: writeOption(value, cycle); break;
    case COPRST: cop_.write(value, cycle); break;
    case HPRIO: writeHprio(value); break;
    case TEST1:
        if (specialMode())
            test1_ = value & DISR;
        break;
    default: plainRegisters_[address - kRegisterBlock] = value; break;
    }
}

void Chip::writeHprio(std::uint8_t value)
{
    ++mapChanges_;
    constexpr std::uint8_t kPsel = PSEL3 | PSEL2 | PSEL1 | PSEL0;
    if (!specialMode()) {
        hprio_ = (hprio_ & ~kPsel) | (value & kPsel);
        return;
    }
    // In special modes every bit is writable. SMOD is set here, so a write can only keep or
    // clear it: a program leaves the special modes for good until the next reset.
    hprio_ = value;
}

// In normal modes the protected bits take only the first OPTION write, and only within 64
// cycles of reset.
void Chip::writeOption(std::uint8_t value, std::uint64_t cycle)
{
    const bool mayProtected = specialMode() || (!optionLocked_ && cycle - resetCycle_ < kProtectedWindowCycles);
    optionLocked_ = true;
    const std::uint8_t protectedBits = (mayProtected ? value : option_) & kOptionProtected;
    option_ = static_cast<std::uint8_t>((value & kOptionBits & ~kOptionProtected) | protectedBits);
    cop_.setRate(option_ & (CR1 | CR0));
}

std::uint8_t Chip::portD() const
{
    std::uint8_t pins = portD_ & ddrD_;
    if (sci_.receiverEnabled())
        pins &= static_cast<std::uint8_t>(~0x01);
    if (sci_.transmitterEnabled())
        pins &= static_cast<std::uint8_t>(~0x02);
    return pins;
}

void Chip::portDMayHaveChanged(std::uint64_t cycle)
{
    const std::uint8_t pins = portD();
    if (pins == reportedD_)
        return;
    reportedD_ = pins;
    portChanges_.push_back({cycle, Port::D, pins});
}

std::vector<PortChange> Chip::takePortChanges()
{
    std::vector<PortChange> changes = std::exchange(portChanges_, {});
    const std::vector<PortChange> fromTimer = timer_.takePortChanges();
    changes.insert(changes.end(), fromTimer.begin(), fromTimer.end());
    std::stable_sort(changes.begin(), changes.end(),
                     [](const PortChange &a, const PortChange &b) { return a.cycle < b.cycle; });
    return changes;
}

void Chip::advanceTo(std::uint64_t cycle)
{
    sci_.advanceTo(cycle);
    timer_.advanceTo(cycle);
    analog_.advanceTo(cycle);
}

std::optional<std::uint64_t> Chip::copTimeout() const
{
    if (test1_ & DISR)
        return std::nullopt;
    return cop_.timeout();
}

std::optional<std::uint64_t> Chip::nextChange() const
{
    std::optional<std::uint64_t> best = sci_.nextEvent();
    earliest(best, timer_.nextChange());
    earliest(best, analog_.nextChange());
    earliest(best, copTimeout());
    return best;
}

std::optional<std::uint64_t> Chip::nextWake() const
{
    std::optional<std::uint64_t> best = sci_.nextEvent();
    earliest(best, timer_.nextRequest());
    earliest(best, copTimeout());
    return best;
}

bool Chip::requests(const MaskableSource &source) const
{
    switch (source.asker) {
    case Asker::IrqPin: return irqLow_;
    case Asker::Timer1: return timer_.requests1() & source.flag;
    case Asker::Timer2: return timer_.requests2() & source.flag;
    case Asker::Sci: return sci_.interruptRequested();
    case Asker::Nothing: return false;
    }
    return false;
}

std::optional<std::uint16_t> Chip::pendingMaskable() const
{
    std::uint8_t elevated = hprio_ & (PSEL3 | PSEL2 | PSEL1 | PSEL0);
    if (elevated == kReservedPsel)
        elevated = kIrqPsel;
    for (const MaskableSource &source : kMaskableSources)
        if (source.psel == elevated && requests(source))
            return source.vector;
    for (const MaskableSource &source : kMaskableSources)
        if (requests(source))
            return source.vector;
    return std::nullopt;
}

#include "board/Chip.h"

#include <algorithm>

using namespace hc11;

namespace {
// HPRIO after reset into special bootstrap mode: RBOOT and SMOD set, MDA clear, PSEL = 0101.
constexpr std::uint8_t kHprioBootstrap = RBOOT | SMOD | PSEL2 | PSEL0;
// Where the boot ROM would sit; the bootstrap loader itself is native, so it reads as zeros.
constexpr std::uint16_t kBootRomBase = 0xBF40;
// Nothing drives the data bus at an unused address.
constexpr std::uint8_t kOpenBus = 0xFF;
} // namespace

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
    auto randomByte = [&random] { return static_cast<std::uint8_t>(random()); };
    std::generate(ram_.begin(), ram_.end(), randomByte);
    std::generate(externalRam_.begin(), externalRam_.end(), randomByte);
    reset(cycle);
}

void Chip::reset(std::uint64_t cycle)
{
    plainRegisters_.fill(0);
    hprio_ = kHprioBootstrap;
    sci_.reset();
    eeprom_.reset(cycle);
}

ChipMode Chip::mode() const
{
    const bool smod = hprio_ & SMOD;
    const bool mda = hprio_ & MDA;
    if (smod)
        return mda ? ChipMode::SpecialTest : ChipMode::Bootstrap;
    return mda ? ChipMode::Expanded : ChipMode::SingleChip;
}

std::uint8_t Chip::read(std::uint16_t address, std::uint64_t cycle)
{
    if (address < kRamSize)
        return ram_[address];
    if (inRegisterBlock(address))
        return readRegister(address, cycle);
    if (Eeprom::contains(address))
        return eeprom_.readCell(address);
    if (address >= kBootRomBase && bootRomInMap())
        return 0x00;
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
    else if (Eeprom::contains(address))
        eeprom_.writeCell(address, value);
    else if (address >= kBootRomBase && bootRomInMap())
        return;
    else if (externalInMap(address))
        externalRam_[address - kExternalBase] = value;
}

std::uint8_t Chip::readRegister(std::uint16_t address, std::uint64_t cycle)
{
    if (address != SCSR)
        ++sideEffects_;
    switch (address) {
    case BAUD:
    case SCCR1:
    case SCCR2:
    case SCSR:
    case SCDR: return sci_.read(address, cycle);
    case BPROT: return eeprom_.bprot();
    case PPROG: return eeprom_.pprog();
    case CONFIG: return eeprom_.config();
    case HPRIO: return hprio_;
    default: return plainRegisters_[address - kRegisterBlock];
    }
}

void Chip::writeRegister(std::uint16_t address, std::uint8_t value, std::uint64_t cycle)
{
    switch (address) {
    case BAUD:
    case SCCR1:
    case SCCR2:
    case SCSR:
    case SCDR: sci_.write(address, value, cycle); break;
    case BPROT: eeprom_.writeBprot(value, cycle, specialMode()); break;
    case PPROG: eeprom_.writePprog(value, cycle); break;
    case CONFIG: eeprom_.writeCell(CONFIG, value); break;
    case HPRIO: writeHprio(value); break;
    default: plainRegisters_[address - kRegisterBlock] = value; break;
    }
}

void Chip::writeHprio(std::uint8_t value)
{
    constexpr std::uint8_t kPsel = PSEL3 | PSEL2 | PSEL1 | PSEL0;
    if (!specialMode()) {
        hprio_ = (hprio_ & ~kPsel) | (value & kPsel);
        return;
    }
    // In special modes every bit is writable. SMOD is set here, so a write can only keep or
    // clear it: a program leaves the special modes for good until the next reset.
    hprio_ = value;
}

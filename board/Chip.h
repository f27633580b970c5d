#pragma once
// The MC68HC11 on the Quillon board as its program sees it through the bus: the memory map by
// operating mode, the register block with the SCI, EEPROM control and HPRIO, and the external
// RAM the board carries at 0x8000-0xFFFF.
// Modelled: internal RAM 0x0000-0x00FF, registers 0x1000-0x103F (those without a model below
// simply keep what is stored, so the store to 0x1001 stays readable), EEPROM 0xB600-0xB7FF
// (always, see Eeprom.h), external RAM only in expanded modes, and HPRIO's mode
// bits with their write rules (RBOOT, SMOD and MDA writable only in special modes, SMOD only
// towards 0). Not modelled: timers, ports, A/D, COP, interrupts, INIT remapping, the ROM
// (ROMON is ignored), and the boot ROM's contents (the bootstrap loader is native code).
#include "board/Bus.h"
#include "board/Eeprom.h"
#include "board/RegisterMap.h"
#include "board/Sci.h"

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

enum class ChipMode { SingleChip, Expanded, Bootstrap, SpecialTest };

std::string modeName(ChipMode mode);

class Chip : public Bus {
public:
    static constexpr std::uint16_t kRamSize = 0x100;
    static constexpr std::uint16_t kExternalBase = 0x8000;
    static constexpr std::size_t kExternalSize = 0x8000;

    explicit Chip(std::optional<std::uint8_t> configStuck = std::nullopt, bool eepromDead = false)
        : eeprom_(configStuck, eepromDead)
    {
    }

    // Power on in special bootstrap mode: RAM and external RAM hold random bytes, then as reset.
    void powerOn(std::uint64_t cycle, std::mt19937 &random);
    // Reset into special bootstrap mode: the registers take their reset values; RAM, external
    // RAM, EEPROM and CONFIG keep their contents.
    void reset(std::uint64_t cycle);

    std::uint8_t read(std::uint16_t address, std::uint64_t cycle) override;
    void write(std::uint16_t address, std::uint8_t value, std::uint64_t cycle) override;

    ChipMode mode() const;
    bool specialMode() const { return hprio_ & hc11::SMOD; }
    bool bootRomInMap() const { return hprio_ & hc11::RBOOT; }

    Sci &sci() { return sci_; }
    const Sci &sci() const { return sci_; }
    Eeprom &eeprom() { return eeprom_; }
    const Eeprom &eeprom() const { return eeprom_; }
    std::array<std::uint8_t, kRamSize> &ram() { return ram_; }
    const std::array<std::uint8_t, kRamSize> &ram() const { return ram_; }
    const std::vector<std::uint8_t> &externalRam() const { return externalRam_; }

    // Counts the accesses a polling loop must not make if it is to be skipped over: every
    // store, and every register read but SCSR (whose value only the SCI's own events change).
    std::uint64_t sideEffectCount() const { return sideEffects_; }

private:
    static bool inRegisterBlock(std::uint16_t address)
    {
        return address >= hc11::kRegisterBlock && address < hc11::kRegisterBlock + hc11::kRegisterBlockSize;
    }
    std::uint8_t readRegister(std::uint16_t address, std::uint64_t cycle);
    void writeRegister(std::uint16_t address, std::uint8_t value, std::uint64_t cycle);
    void writeHprio(std::uint8_t value);
    bool externalInMap(std::uint16_t address) const
    {
        return address >= kExternalBase && (hprio_ & hc11::MDA);
    }

    std::array<std::uint8_t, kRamSize> ram_{};
    std::array<std::uint8_t, hc11::kRegisterBlockSize> plainRegisters_{};
    std::vector<std::uint8_t> externalRam_ = std::vector<std::uint8_t>(kExternalSize);
    std::uint8_t hprio_ = 0;
    Sci sci_;
    Eeprom eeprom_;
    std::uint64_t sideEffects_ = 0;
};

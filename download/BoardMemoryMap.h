#pragma once
// The board's memory as a download finds it: the monitor running in the chip's internal RAM,
// the register block, the EEPROM lying over the external RAM (the chip answers for
// 0xB600-0xB7FF, so the RAM beneath is out of reach), and nothing anywhere else.
#include <array>
#include <cstdint>

enum class TMemoryPlace { MonitorCode, FreeInternalRam, MonitorStack, Nothing, RegisterBlock, ExternalRam, Eeprom };

struct TMemoryRegion {
    std::uint16_t First;
    std::uint16_t Last;  // inclusive
    TMemoryPlace Place;
};

constexpr std::uint16_t RegisterBlockFirst = 0x1000;
constexpr std::uint16_t RegisterBlockLast = 0x103F;
constexpr std::uint16_t ConfigAddress = 0x103F;
constexpr std::uint16_t ExternalRamFirst = 0x8000;
constexpr std::uint16_t EepromFirst = 0xB600;
constexpr std::uint16_t EepromLast = 0xB7FF;

// Every address from 0x0000 to 0xFFFF, in order, each in exactly one region.
const std::array<TMemoryRegion, 9> &BoardMemoryMap();

// "external RAM", "EEPROM", "internal RAM, the monitor's code", ...
const char *PlaceName(TMemoryPlace place);

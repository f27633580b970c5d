#pragma once
// What the CPU sees of the rest of the chip: every read and write goes through here with the
// E-clock cycle at which it happens, so peripheral registers can keep time and have side effects.
//
// Plain memory (RAM, ROM: no side effects, no timing) may additionally be handed to the CPU one
// 256-byte page at a time; the CPU then reaches it directly instead of calling read() or write().
// That keeps the virtual call off the hot path for the memory a program spends its time in. A page
// that is not mapped (the default) always goes through read() and write().
#include <array>
#include <cstdint>

class Bus {
public:
    virtual ~Bus() = default;
    virtual std::uint8_t read(std::uint16_t address, std::uint64_t cycle) = 0;
    virtual void write(std::uint16_t address, std::uint8_t value, std::uint64_t cycle) = 0;
    // Where the CPU fetches a vector that the normal modes keep at 0xFFC0-0xFFFF (the special
    // modes move the table).
    virtual std::uint16_t vectorAddress(std::uint16_t vector) const { return vector; }

    // The memory behind a 256-byte page, or null when accesses to it must go through read()/write().
    std::uint8_t *plainReadPage(std::uint8_t page) const { return plainRead_[page]; }
    std::uint8_t *plainWritePage(std::uint8_t page) const { return plainWrite_[page]; }

protected:
    // memory must hold 256 bytes and outlive the mapping. A read-only page (ROM, or EEPROM whose
    // writes need the programming logic) passes writable = false: its writes still call write().
    void mapPlainPage(std::uint8_t page, std::uint8_t *memory, bool writable)
    {
        plainRead_[page] = memory;
        plainWrite_[page] = writable ? memory : nullptr;
    }
    void unmapPlainPage(std::uint8_t page)
    {
        plainRead_[page] = nullptr;
        plainWrite_[page] = nullptr;
    }

private:
    std::array<std::uint8_t *, 256> plainRead_{};
    std::array<std::uint8_t *, 256> plainWrite_{};
};

#pragma once
// T64k: the program to be written into the board, as an image of the whole 16-bit address
// space with a flag per address that says whether the loaded file supplied that byte.
#include <cstdint>

class T64k {
public:
    static constexpr std::int32_t Size = 65536;

    // Public on purpose: the image transfer scans Used directly to find runs of loaded bytes.
    // Invariant: where Used[a] is false, Data[a] is 0.
    std::uint8_t Data[Size];
    bool Used[Size];

    T64k();
    void Clear();
    std::uint8_t GetByte(std::uint16_t address) const { return Data[address]; }
    void SetByte(std::uint16_t address, std::uint8_t value)
    {
        Data[address] = value;
        Used[address] = true;
    }
    std::int32_t UsedCount() const;
};

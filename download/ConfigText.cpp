#include "download/ConfigText.h"

#include <array>
#include <cstdio>

namespace {

struct TConfigBit {
    const char *name;
    int bit;
    const char *set;    // what the bit set means, short
    const char *clear;  // and clear
    const char *why;    // what it does, for the whole story
    // Clear, it changes what the chip does at every reset in a way that can lock a user out: a
    // secured chip's bootstrap wipes the EEPROM, a watchdog resets a program not written for it.
    bool hazardWhenClear;
};

constexpr std::array<TConfigBit, 4> kBits{{
    {"NOSEC", 3, "security off", "security on",
     "on parts made with the security option, security on makes the bootstrap erase the EEPROM and RAM "
     "before it loads anything",
     true},
    {"NOCOP", 2, "COP watchdog off", "COP watchdog on",
     "with the watchdog on, a program that does not service it regularly is reset",
     true},
    {"ROMON", 1, "internal ROM on", "internal ROM off",
     "the chip's ROM (0xD000-0xFFFF on an E9, 0xE000-0xFFFF on an A8) covers external memory while on", false},
    {"EEON", 0, "EEPROM on", "EEPROM off", "the EEPROM answers at 0xB600-0xB7FF only while on", false},
}};
constexpr std::uint8_t kUnusedBits = 0xF0;

bool isSet(std::uint8_t config, const TConfigBit &bit)
{
    return config & (1u << bit.bit);
}

}  // namespace

std::vector<std::string> ConfigBitLines(std::uint8_t config)
{
    std::vector<std::string> lines;
    char text[256];
    if (config & kUnusedBits) {
        std::snprintf(text, sizeof text, "bits 7-4       = %X  unused on these parts", config >> 4);
        lines.push_back(text);
    }
    for (const TConfigBit &bit : kBits) {
        const bool set = isSet(config, bit);
        std::snprintf(text, sizeof text, "bit %d  %-5s = %d  %s: %s", bit.bit, bit.name, set ? 1 : 0,
                      set ? bit.set : bit.clear, bit.why);
        lines.push_back(text);
    }
    return lines;
}

std::string ConfigSummary(std::uint8_t config)
{
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", config);
    std::string names, meanings;
    for (const TConfigBit &bit : kBits) {
        const bool set = isSet(config, bit);
        names += std::string(names.empty() ? "" : " ") + bit.name + "=" + (set ? "1" : "0");
        meanings += std::string(meanings.empty() ? "" : ", ") + (set ? bit.set : bit.clear);
    }
    return std::string(hex) + " (" + names + ": " + meanings + ")";
}

bool EepromOn(std::uint8_t config)
{
    return isSet(config, kBits[3]);
}

std::vector<std::string> ConfigHazards(std::uint8_t config)
{
    std::vector<std::string> lines;
    for (const TConfigBit &bit : kBits)
        if (bit.hazardWhenClear && !isSet(config, bit))
            lines.push_back(std::string(bit.name) + "=0: " + bit.clear + ": " + bit.why);
    return lines;
}

std::string ConfigHazardBits(std::uint8_t config)
{
    std::string names;
    for (const TConfigBit &bit : kBits)
        if (bit.hazardWhenClear && !isSet(config, bit))
            names += std::string(names.empty() ? "" : " and ") + bit.name;
    return names;
}

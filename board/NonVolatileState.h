#pragma once
// The --state file: what survives the board's power being switched off, EEPROM and CONFIG.
// Two text lines, "config HH" and "eeprom " followed by 1,024 hex digits.
#include "board/Eeprom.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

struct NonVolatileState {
    std::uint8_t config = 0;
    std::array<std::uint8_t, Eeprom::kSize> eeprom{};
};

// Nothing when the file does not exist yet; throws Exception when it exists but is damaged.
std::optional<NonVolatileState> loadNonVolatileState(const std::string &path);
// Replaces the file as a whole, so a crash never leaves half of it. Throws EInOutError.
void saveNonVolatileState(const std::string &path, const NonVolatileState &state);

// Replaces the file as a whole (see replaceFileAtomically). Throws EInOutError.
void replaceFile(const std::string &path, const std::string &text);

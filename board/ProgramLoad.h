#pragma once
// An S-record program put into the board as a download leaves it, so that the board can power
// up into it with no host: bytes at 0xB600-0xB7FF go to the EEPROM (which lies over the external
// RAM in bootstrap mode, where downloads happen), at 0x103F to CONFIG, at 0x8000-0xFFFF to the
// battery-backed external RAM. Internal RAM does not keep a download across a power-up and
// nothing else holds bytes, so a program with bytes anywhere else is refused.
#include "board/Board.h"
#include "image/Mem64k.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// The window's CONFIG for a download: ROMON clear, so the vectors come from external RAM.
inline constexpr std::uint8_t kDownloadConfig = 0x0C;

// CONFIG for running `image`: `given` (--config) when set, else the file's own byte at 0x103F,
// else the download's default.
std::uint8_t programConfig(const T64k &image, std::optional<std::uint8_t> given);

// The S-record file at `path`, checked as checkProgramLanding checks it. Throws Exception for a
// file that cannot be read or has a line it cannot take, naming the line.
std::unique_ptr<T64k> readProgram(const std::string &path);

// Throws Exception naming the first run of bytes that lands where the board keeps nothing.
void checkProgramLanding(const T64k &image);

// Writes the program's bytes into the EEPROM and the external RAM and CONFIG into its cell; the
// caller powers up.
void loadProgram(Board &board, const T64k &image, std::uint8_t config);

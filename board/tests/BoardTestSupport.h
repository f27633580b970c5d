#pragma once
// Small helpers for driving the unpaced board from tests the way a host would.
#include "board/Board.h"
#include "tests/support/FileContents.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr LineSettings kBootstrapLine{1200};
inline constexpr LineSettings kMonitorLine{9600};
// Comfortably longer than the 257 characters of an upload at 1200 baud (about 2.1 s).
inline constexpr std::uint64_t kUploadCycles = 5'000'000;

inline void hostSends(Board &board, const std::vector<std::uint8_t> &bytes, const LineSettings &line)
{
    for (const std::uint8_t byte : bytes)
        board.hostSendsByte(byte, line);
}

inline std::vector<std::uint8_t> values(const std::vector<SentChar> &sent)
{
    std::vector<std::uint8_t> result;
    for (const SentChar &character : sent)
        result.push_back(character.value);
    return result;
}

// Sends the start byte and the program at 1200 baud and returns everything the board sent
// until `cycles` after the upload started.
inline std::vector<std::uint8_t> upload(Board &board, const std::vector<std::uint8_t> &program,
                                        std::uint64_t cycles = kUploadCycles)
{
    const std::uint64_t start = board.cycles();
    board.hostSendsByte(0xFF, kBootstrapLine);
    hostSends(board, program, kBootstrapLine);
    board.runUntil(start + cycles);
    return values(board.takeSent());
}

// What a host sends to load the test program NAME (programs/NAME.s) through the bootstrap
// loader: the start byte, then the program's 256 bytes.
inline std::vector<std::uint8_t> startAndTestProgram(const std::string &name)
{
    std::vector<std::uint8_t> bytes = fileBytes(std::string(BOARD_TEST_PROGRAMS) + "/" + name + ".bin");
    bytes.insert(bytes.begin(), 0xFF);
    return bytes;
}

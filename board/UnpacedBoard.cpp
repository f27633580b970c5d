#include "board/UnpacedBoard.h"

#include "board/SerialFrame.h"

void UnpacedBoard::runTo(std::uint64_t cycle)
{
    board_.runUntil(cycle);
    for (const SentChar &character : board_.takeSent())
        received_ += static_cast<char>(character.value);
    // Unread, the chip's list of pin changes would grow for as long as the board runs.
    board_.takePortChanges();
}

void UnpacedBoard::send(const std::string &text)
{
    const LineSettings line{baudFromBitCycles(board_.chip().sci().bitCycles())};
    for (const char c : text)
        board_.hostSendsByte(static_cast<std::uint8_t>(c), line);
}

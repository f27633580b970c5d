#include "board/UnpacedBoard.h"

#include "board/SerialFrame.h"

void UnpacedBoard::runTo(std::uint64_t cycle)
{
    const std::uint64_t before = now();
    board_.runUntil(cycle);
    for (const SentChar &character : board_.takeSent()) {
        received_ += static_cast<char>(character.value);
        if (waveform_)
            waveform_->boardSends(character.value, character.startCycle, character.bitCycles);
    }
    // Taken even with no waveform: unread, the chip's list would grow for as long as the board runs.
    for (const PortChange &change : board_.takePortChanges())
        if (waveform_)
            waveform_->portChanged(change);
    if (waveform_)
        waveform_->settle(before > kSettleMargin ? before - kSettleMargin : 0);
}

void UnpacedBoard::send(const std::string &text)
{
    const LineSettings line{baudFromBitCycles(board_.chip().sci().bitCycles())};
    for (const char c : text) {
        if (waveform_)
            waveform_->hostSends(static_cast<std::uint8_t>(c), std::max(now(), board_.hostLineFreeAt()),
                                 static_cast<double>(kEClockHz) / line.baud);
        board_.hostSendsByte(static_cast<std::uint8_t>(c), line);
    }
}

void UnpacedBoard::reset()
{
    board_.reset();
    if (waveform_) {
        waveform_->stopButton(true, now());
        waveform_->resetPulse(now());
    }
}

void UnpacedBoard::powerUp()
{
    board_.powerUp();
    if (waveform_) {
        waveform_->stopButton(false, now());
        waveform_->resetPulse(now());
    }
}

#pragma once
// The image bytes the blocks have sent, moving the program gauge as they go: every kGaugeStep
// bytes and at the end of each block.
#include "download/DownloadView.h"
#include "download/GaugeStep.h"

class TBlocksSent {
public:
    explicit TBlocksSent(TProgressGauge &gauge) : gauge_(gauge) {}

    // The byte at `address` is with the port. Blocks go in the order of their addresses; a byte
    // sent again (the fast lane sends a page again that the chip did not confirm) counts once.
    void ByteSent(int address)
    {
        if (address < reached_)
            return;
        reached_ = address + 1;
        if (++bytes_ % kGaugeStep == 0)
            gauge_.SetPosition(bytes_);
    }
    void BlockEnded(int end)
    {
        after_ = end + 1;
        gauge_.SetPosition(bytes_);
    }
    int Bytes() const { return bytes_; }
    // One past the last block's end; 0 before the first.
    int After() const { return after_; }

private:
    TProgressGauge &gauge_;
    int bytes_ = 0;
    int after_ = 0;
    int reached_ = 0;  // one past the highest address sent
};

#pragma once
// The fast lane: once CONFIG is settled at 9600 baud, the helper (link/monitor/HelperCode.h)
// moves the line to 125000 baud, or else 62500, and the blocks go at that rate through the
// helper's stream (ConfirmedStream.h), every page of them confirmed by the sums the chip
// computes from what it took in. A burn stages each block in external RAM that way and lets the
// helper burn it, leaving alone what the EEPROM already holds and reading every cell back on
// the chip. A page the chip does not confirm is sent once more; a page that fails twice at a
// rate moves the line down, to 62500 and then to 9600 baud, where the rest goes the plain way.
// At the end the helper's bytes are zeroed and the line goes back to 9600 baud, so the board is
// left as the plain transfer leaves it. When the line cannot move at all, both sides stay at
// (or come back to) 9600 baud by themselves and the transfer goes on the plain way.
//
// Moving the line: the stub goes into the monitor's free area at 9600 baud; for each rate the
// port takes, the host calls the stub with the BAUD value, moves its port, and sends the four
// bytes of the proof one at a time, each once the echo of the one before is in. A wrong or
// missing echo ends the try: the host's port goes back to 9600 baud, and the host waits until
// the stub has surely given up too (it waits HelperProofWaitCycles for each byte, and falls
// back at once on a wrong one). A line that passed three echoes and loses only the last one
// would leave the chip at the fast rate; the final CONFIG read then fails.
#include "download/BlocksSent.h"
#include "download/BoardLine.h"
#include "download/ConfirmedStream.h"
#include "download/DownloadOptions.h"
#include "download/DownloadView.h"
#include "download/FastLanePlan.h"
#include "download/NextBlock.h"
#include "image/Mem64k.h"
#include "link/monitor/HelperChecksum.h"
#include "link/CommCode.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

// The rates the fast lane tries, fastest first, with the BAUD value that gives each at E = 2 MHz:
// prescaler 1 and rate divider 1 or 2 (E / 16 / 1 / 2^SCR).
struct TFastRate {
    std::uint32_t Baud;
    std::uint8_t BaudSetting;
};
inline constexpr TFastRate kFastRates[] = {{125000, 0x00}, {62500, 0x01}};

// Zeros after code written at the fast rate: should the line lose some of its bytes, the
// monitor's write takes as many zeros in their place and drops the rest as no command, so the
// frames after them are read in step.
inline constexpr int kCodePadding = 4;

class TFastLane {
public:
    // Planned for `mem` and `work` when options.FastLane (see PlanFastLane); options.
    // PortRefusesAbove (not 0): the port is taken to refuse every rate above it, a seam for
    // tests. The view hears of the rate and of every page sent again.
    TFastLane(TCommCode &port, TBoardLine &line, const T64k &mem, const TDownloadOptions &options,
              TDownloadView &view, TFastLaneWork work);

    // Moves the line when the plan allows it, and tells the view the rate it settled on. When it
    // stays at 9600 baud the stub is zeroed again and the blocks go the plain way.
    void TryMoveLine();
    bool Moved() const { return baud_ != 0; }

    // Every block of the image, into RAM or (options.Burn) burned into the EEPROM: at the fast
    // rate each page confirmed, the plain way at 9600 baud. Raises EBoardAnswer for a page the
    // chip did not confirm when the two sides cannot be brought back in step, and at the first
    // cell of a burn that did not take, with what it holds.
    void SendBlocks(TBlocksSent &sent);
    // Every byte SendBlocks sent was confirmed by the chip.
    bool Confirmed() const { return confirmed_; }
    // What a read took at the fast rate, checked against the sums the chip computes of the same
    // memory (the stub's `speed` replaced by the read's checksum for it, HelperReadSumsCode): a
    // page that differs is read once more. Memory that changes by itself or with the helper (the
    // register block, the free area and the stack) is not checked. Raises EBoardAnswer for a
    // page that still differs.
    void CheckRead(T64k &mem);
    // Zeroes the helper's bytes and brings both sides back to 9600 baud; nothing when the line
    // never moved.
    void Leave();

private:
    bool portTakes(std::uint32_t baud);
    bool tryRate(const TFastRate &rate, TLineRate &report);
    void writeZeros(int first, int count);
    void loadMain();
    bool mainConfirmed();
    bool codeConfirmed(int at, const std::vector<std::uint8_t> &code, int &stepAddress);
    void writeCode(int at, const std::vector<std::uint8_t> &code);
    std::vector<PageChecksum> chipSums(std::uint16_t routine, int first, int last);
    void sendBlock(const TBlockState &block, int number, TBlocksSent &sent);
    std::optional<TUnconfirmed> streamBlock(const TBlockState &block, int from, int number, TBlocksSent &sent);
    void burnStaged(const TBlockState &block, int number, TBlocksSent &sent);
    void recover(const TFailureCause &cause);
    void moveDown();
    std::uint16_t entry(std::uint16_t linkedAt) const;

    TCommCode &port_;
    TBoardLine &line_;
    const T64k &mem_;
    TDownloadView &view_;
    const TFastLanePlan plan_;
    const bool burn_;
    std::uint32_t refusesAbove_;
    std::vector<TFastRate> rates_;  // the rates the port takes, fastest first
    std::uint32_t baud_ = 0;        // the fast rate, while the line is at one
    bool inPlace_ = false;          // the stub is on the board
    bool mainLoaded_ = false;
    std::optional<TConfirmedStream> stream_;
    bool streaming_ = false;        // the stream routine runs
    bool confirmed_ = true;
    int failedAtRate_ = 0;          // pages the chip did not confirm at the rate now
    // At the rate now, by page: how often the chip did not confirm it, and its sums the last time.
    std::map<int, std::pair<int, std::optional<TUnconfirmed::TSums>>> failures_;
};

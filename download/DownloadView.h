#pragma once
// What a download needs from its front end (the window, the command line, a test): where to
// find the port and the wanted CONFIG value, two progress gauges, the progress areas to show,
// and the three conversations with the user. The phases read the port and CONFIG value anew
// each time they need them, so a change the user makes during a download applies from then on.
#include "download/FailureCause.h"
#include "image/Mem64k.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// The port a phase opens: a COM number (1-9, on Windows 1-255; 0 when nothing is selected,
// which the port refuses) or a device path given on the command line.
using TPortChoice = std::variant<std::uint16_t, std::string>;

// Which part of the window is uncovered; each step adds one progress area to the last.
enum class TDownloadArea { Controls, MonitorProgress, ProgramProgress };

// The rate the image goes at once the line has settled (FastLane.h): a faster one, or 9600 baud
// with why the faster ones were not used, each in a few words ("125000 baud: no echo").
// The line may also move down during the transfer, when pages fail at its rate
// ("3 blocks failed at 125000").
struct TLineRate {
    std::uint32_t Baud = 9600;
    std::vector<std::string> FallBacks;
    bool DuringTransfer = false;
};

// How a download's bytes were proved to be on the board.
enum class TVerifiedBy {
    ChipChecksums,  // the fast lane: every page's sums computed on the chip from what it took in
    ReadBack,       // every byte read back with the monitor's read command
};

class TProgressGauge {
public:
    virtual ~TProgressGauge() = default;
    virtual void SetMax(int max) = 0;
    virtual void SetPosition(int position) = 0;
};

class TDownloadView {
public:
    virtual ~TDownloadView() = default;

    virtual TPortChoice SelectedPort() = 0;
    virtual std::uint8_t ConfigReg() = 0;

    virtual TProgressGauge &MonitorGauge() = 0;
    virtual TProgressGauge &ProgramGauge() = 0;
    virtual void ShowArea(TDownloadArea area) = 0;

    // The S19 file to download; nullopt when the user cancels.
    virtual std::optional<std::string> ChooseFile() = 0;
    // Shows how to put the board into bootstrap mode; false only for an explicit No.
    virtual bool ConfirmReady(const std::string &setupText) = 0;
    // The file has damaged data records or puts bytes where they cannot land as meant (see
    // PreflightCheck.h): asked before the port is touched, with each problem in words; true sends
    // the image all the same.
    virtual bool SendDespite(const std::vector<std::string> &problems) = 0;
    // The wanted CONFIG value clears NOSEC or NOCOP (ConfigText.h: ConfigHazards, one line a bit
    // with what it turns on at the next reset): asked when the download starts, before the file
    // is read and the port touched; true programs it all the same.
    virtual bool ProgramConfigDespite(std::uint8_t, const std::vector<std::string> &) { return true; }
    // The outcome of the command, success or failure, exactly as worded.
    virtual void ShowMessage(const std::string &text) = 0;

    // The image as the file gave it, before its landing check: a front end may take out bytes it
    // handles itself (the command line: CONFIG's byte, as the wanted value), or raise EDownload
    // to refuse the file. The window leaves it as it is.
    virtual void ImageLoaded(T64k &) {}

    // What a front end may show beyond the messages above; the window shows only the causes.
    // Nothing has answered the bootstrap's start yet, and it is offered again for up to `left`
    // (TDownloadOptions::Wait); 0 once the chip has answered after all.
    virtual void WaitingForBoard(std::chrono::seconds) {}
    // The image about to be sent, once it has passed its check and before the bootstrap upload.
    virtual void AboutToSend(const T64k &) {}
    // The command opens its first port now and holds one until its outcome: no question comes
    // after this.
    virtual void TakingPort() {}
    // The board's answer to the first CONFIG read: nothing when it did not answer.
    virtual void BoardConfigRead(std::optional<std::uint8_t>) {}
    // CONFIG differs from the wanted value, which is programmed now.
    virtual void ProgrammingConfig(std::uint8_t) {}
    // The rate of the line for the blocks, when the fast lane was tried, and again whenever it
    // moves down during the transfer.
    virtual void LineRate(const TLineRate &) {}
    // A page the chip did not confirm, which goes once more.
    virtual void SentAgain(const TFailureCause &) {}
    // Every byte the blocks sent is proved to be on the board.
    virtual void Verified(int /*bytes*/, TVerifiedBy) {}
    // The read-back after the blocks, when one is made; a gauge that shows nothing otherwise.
    virtual TProgressGauge &VerifyGauge();
    // What lies under a failure's message, just before the message is shown.
    virtual void FailedBecause(const TFailureCause &) {}
    // Why the file could not be opened or read, in the system's words, just before the message.
    virtual void FileFailedBecause(const std::string &) {}
};

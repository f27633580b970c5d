#pragma once
// The command line's side of a command on the board (download, burn, read, erase): the port and
// CONFIG value from the arguments, the set-up question on the terminal, progress on stderr, and
// everything the window does not show: the time a download will take, the board's CONFIG
// decoded, a file's own CONFIG byte taken as the wanted value, the rate the bytes went at (and
// why not faster), the problems of a file (refused unless forced), the countdown of
// --wait, and the cause under a failure's message. It also keeps what --json reports: the CONFIG
// values, the line's rate, the cause, the times.
#include "cli/StopSignals.h"
#include "cli/TerminalGauge.h"
#include "cli/WaitCountdown.h"
#include "download/DownloadView.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

struct TCliDownloadChoices {
    TPortChoice port;
    std::uint8_t config = 0;
    std::string file;
    bool assumeReady = false;  // --yes, or --wait, whose countdown says what to do
    bool burn = false;
    bool verify = false;
    bool force = false;        // send a file with problems all the same
    bool plain = false;        // keep to the plain protocol: no fast lane
    bool configGiven = false;  // --config: a file's own CONFIG byte must agree with it
    bool keepConfig = false;   // --config keep: CONFIG stays as the board has it
    bool forceConfig = false;  // --force-config: program a value that clears NOSEC or NOCOP all the same
    // --json: standard output carries the JSON object alone, so what the view prints there
    // otherwise goes to stderr.
    bool json = false;
    // What the program gauge's plain lines call the work ("read", "erase"); nullptr for a
    // download: the block under way.
    const char *work = nullptr;
};

class TCliView : public TDownloadView {
public:
    using Clock = std::chrono::steady_clock;

    explicit TCliView(TCliDownloadChoices choices);
    TCliView(const TCliView &) = delete;
    TCliView &operator=(const TCliView &) = delete;

    TPortChoice SelectedPort() override { return choices_.port; }
    std::uint8_t ConfigReg() override { return WantedConfig().value_or(choices_.config); }
    TProgressGauge &MonitorGauge() override { return monitor_; }
    TProgressGauge &ProgramGauge() override { return program_; }
    TProgressGauge &VerifyGauge() override { return verify_; }
    void ShowArea(TDownloadArea area) override;
    std::optional<std::string> ChooseFile() override { return choices_.file; }
    bool ConfirmReady(const std::string &setupText) override;
    bool SendDespite(const std::vector<std::string> &problems) override;
    bool ProgramConfigDespite(std::uint8_t config, const std::vector<std::string> &hazards) override;
    void ShowMessage(const std::string &text) override;
    void ImageLoaded(T64k &mem) override;
    void WaitingForBoard(std::chrono::seconds left) override;
    void AboutToSend(const T64k &mem) override;
    // From here a signal stops the command and puts the port back; before, at the questions, it
    // ends the program as usual.
    void TakingPort() override { ArmStopSignals(); }
    void BoardConfigRead(std::optional<std::uint8_t> value) override;
    void ProgrammingConfig(std::uint8_t value) override;
    void LineRate(const TLineRate &rate) override;
    void SentAgain(const TFailureCause &cause) override;
    void Verified(int bytes, TVerifiedBy by) override;
    void FailedBecause(const TFailureCause &cause) override { cause_ = cause; }
    void FileFailedBecause(const std::string &reason) override { fileReason_ = reason; }

    // Where the view's own lines go: stdout, or stderr with --json.
    std::FILE *Out() const { return choices_.json ? stderr : stdout; }
    // The closing message, with carriage returns made line breaks.
    const std::string &Message() const { return message_; }
    void SetMessage(const std::string &text) { message_ = text; }
    // What lies under a failed or stopped command's message, when anything is known.
    const std::optional<TFailureCause> &Cause() const { return cause_; }
    std::string CauseText() const { return cause_ ? cause_->Text() : std::string(); }
    // Why the file could not be opened or read, in the system's words; empty otherwise.
    const std::string &FileReason() const { return fileReason_; }
    // The problems a file was refused for, or what the CONFIG value refused would turn on.
    const std::vector<std::string> &RefusedFor() const { return refusedFor_; }
    // The CONFIG value refused for what it turns on; none when the file was refused, or nothing.
    std::optional<std::uint8_t> RefusedConfig() const { return refusedConfig_; }

    // The bytes the command works on: a download's image (known once it is about to be sent), or
    // what a read or an erase was given.
    int Bytes() const { return bytes_; }
    void SetBytes(int bytes) { bytes_ = bytes; }
    // The command reads back what it wrote (--verify; an erase always).
    bool Verifies() const { return choices_.verify; }
    // How every byte sent was proved to be on the board, once it was.
    const std::optional<TVerifiedBy> &VerifiedBy() const { return verifiedBy_; }
    // The command keeps to the plain protocol (--plain, or FastLane=0 in the settings).
    bool Plain() const { return choices_.plain; }
    // What --json reports of the board's CONFIG: the wanted value, the first answer to its read
    // (none: no answer, or never asked), the value programmed.
    // (With --config keep, the value the board answered, once it has.)
    std::optional<std::uint8_t> WantedConfig() const
    {
        return choices_.keepConfig ? configRead_ : std::optional<std::uint8_t>(choices_.config);
    }
    std::optional<std::uint8_t> ConfigRead() const { return configRead_; }
    // A read that took CONFIG with the rest of its bytes.
    void ConfigReadWith(std::uint8_t value) { configRead_ = value; }
    std::optional<std::uint8_t> ConfigWritten() const { return configWritten_; }
    // The line's rate for the blocks, when the fast lane was tried; none: the plain protocol at
    // 9600 baud, or the command ended before.
    const std::optional<TLineRate> &LineRateUsed() const { return lineRate_; }
    // The whole command on the line, from the bootstrap upload (a --wait included) to the end,
    // and its monitor phase; zero when it never got that far.
    Clock::duration OnTheLine() const { return between(started_, ended_); }
    Clock::duration MonitorPhase() const { return between(monitorPhase_, ended_); }

private:
    void endBars();
    std::string blockUnderWay(int position) const;
    static Clock::duration between(Clock::time_point from, Clock::time_point to);

    TCliDownloadChoices choices_;
    TTerminalGauge monitor_;
    TTerminalGauge program_;
    TTerminalGauge verify_;
    TWaitCountdown wait_;
    std::vector<int> blockEnds_;  // for a download: the bytes sent once each block is through
    std::string message_;
    std::optional<TFailureCause> cause_;
    std::string fileReason_;
    std::vector<std::string> refusedFor_;
    std::optional<std::uint8_t> refusedConfig_;
    int bytes_ = 0;
    std::optional<std::uint8_t> configRead_;
    std::optional<std::uint8_t> configWritten_;
    std::optional<TLineRate> lineRate_;
    std::optional<TVerifiedBy> verifiedBy_;
    Clock::time_point started_{}, monitorPhase_{}, ended_{};
};

// Messages use carriage returns as line breaks (as the window's message boxes show them).
std::string withLineBreaks(std::string text);

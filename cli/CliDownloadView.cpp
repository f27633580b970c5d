/*
 * Shows a transfer on the terminal, answers the questions the download asks from the command's
 * choices or from stdin, and keeps what it is told for the report afterwards. ImageLoaded settles
 * the CONFIG value that AboutToSend and BoardConfigRead later warn about, and AboutToSend collects
 * the block ends that label the Program bar, so these calls depend on that order. ShowArea marks
 * the times from which the durations are worked out. Ordinary text goes to Out(), while the
 * notices of a forced sending go to stderr.
 */
#include "cli/CliDownloadView.h"

#include "download/ConfigText.h"
#include "download/BoardMemoryMap.h"
#include "download/ConfigInImage.h"
#include "download/DownloadTime.h"
#include "download/EDownload.h"
#include "download/NextBlock.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iostream>
#include <iterator>

namespace {

std::string seconds(TDownloadTime::Seconds time)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", time.count());
    return text;
}

// "The file asks for CONFIG 0D at 0x103F, " and what stands against it.
[[noreturn]] void refuseFileConfig(std::uint8_t asked, const std::string &against)
{
    // With a two-digit value and a four-digit address the text has 39 characters, which fits with
    // its terminator.
    char head[48];
    std::snprintf(head, sizeof head, "The file asks for CONFIG %.2X at 0x%04X, ", asked, ConfigAddress);
    throw EDownload(head + against);
}

}  // namespace

// Replaces character by character, so a \r\n pair would become two line breaks.
std::string withLineBreaks(std::string text)
{
    std::replace(text.begin(), text.end(), '\r', '\n');
    return text;
}

// The Program label reads choices_ and the block ends through `this` when it is drawn, not now.
// The view must therefore stay at its address while the bar is in use.
TCliView::TCliView(TCliDownloadChoices choices)
    : choices_(std::move(choices)),
      monitor_("Monitor", [](int) { return std::string("bootstrap"); }),
      program_("Program", [this](int position) { return choices_.work ? choices_.work : blockUnderWay(position); }),
      verify_("Verify", [](int) { return std::string("read-back"); })
{
}

void TCliView::ShowArea(TDownloadArea area)
{
    const auto now = Clock::now();
    // A default time point means "not yet", so only the first showing starts the clock.
    if (area == TDownloadArea::MonitorProgress && started_ == Clock::time_point{})
        started_ = now;
    // Unlike the start, this mark moves with each showing; the latest one counts.
    if (area == TDownloadArea::ProgramProgress)
        monitorPhase_ = now;
    if (area != TDownloadArea::MonitorProgress)
        monitor_.Finish();
    if (area == TDownloadArea::Controls) {
        endBars();
        // Stays unset when nothing had started, and the first end stands if Controls is shown
        // again, as runOnBoard does after an exception.
        if (started_ != Clock::time_point{} && ended_ == Clock::time_point{})
            ended_ = now;
    }
}

void TCliView::endBars()
{
    wait_.Finish();
    monitor_.Finish();
    program_.Finish();
    verify_.Finish();
}

TCliView::Clock::duration TCliView::between(Clock::time_point from, Clock::time_point to)
{
    // An end that was never marked gives zero instead of a span counted from the clock's epoch.
    return from == Clock::time_point{} || to == Clock::time_point{} ? Clock::duration::zero() : to - from;
}

// "block 2 of 3" for the bytes sent so far, "block 1" when there is one.
std::string TCliView::blockUnderWay(int position) const
{
    // Finds the first block that ends beyond the position. With ends 256, 512 and 600, position
    // 256 is already in block 2; position 600 lies past the last end, and the minimum holds it at
    // block 3.
    const auto through = std::upper_bound(blockEnds_.begin(), blockEnds_.end(), position);
    const auto number = std::min<std::ptrdiff_t>(through - blockEnds_.begin(), std::ssize(blockEnds_) - 1) + 1;
    std::string label = "block " + std::to_string(number);
    if (blockEnds_.size() > 1)
        label += " of " + std::to_string(blockEnds_.size());
    return label;
}

bool TCliView::ConfirmReady(const std::string &setupText)
{
    if (choices_.assumeReady)
        return true;
    std::fprintf(Out(), "%s [y/N] ", withLineBreaks(setupText).c_str());
    // The prompt ends without a newline, so it is flushed before the wait for an answer.
    std::fflush(Out());
    std::string answer;
    // At the end of input the answer stays empty, which counts as no.
    std::getline(std::cin, answer);
    std::erase_if(answer, [](unsigned char c) { return std::isspace(c); });
    std::transform(answer.begin(), answer.end(), answer.begin(), [](unsigned char c) { return std::tolower(c); });
    return answer == "y" || answer == "yes";
}

// Without --force the problems are kept for the report and nothing is printed here.
bool TCliView::SendDespite(const std::vector<std::string> &problems)
{
    if (!choices_.force) {
        refusedFor_ = problems;
        return false;
    }
    std::fprintf(stderr, "Sending despite (--force):\n");
    for (const std::string &problem : problems)
        std::fprintf(stderr, "  %s\n", problem.c_str());
    return true;
}

bool TCliView::ProgramConfigDespite(std::uint8_t config, const std::vector<std::string> &hazards)
{
    if (!choices_.forceConfig) {
        // Having this value set is how report tells a refused CONFIG from a refused file.
        refusedConfig_ = config;
        refusedFor_ = hazards;
        return false;
    }
    std::fprintf(stderr, "Programming CONFIG %02X all the same (--force-config); at the chip's next reset:\n", config);
    for (const std::string &hazard : hazards)
        std::fprintf(stderr, "  %s\n", hazard.c_str());
    return true;
}

void TCliView::ShowMessage(const std::string &text)
{
    message_ = withLineBreaks(text);
}

// A CONFIG byte in the image is weighed against the options before anything is sent; each conflict
// leaves by EDownload. An image without one changes nothing.
void TCliView::ImageLoaded(T64k &mem)
{
    const auto asked = TakeConfigByte(mem);
    if (!asked)
        return;
    if (choices_.keepConfig)
        refuseFileConfig(*asked, "--config keep for none: give one of them");
    // Comes before the comparison with --config, so a hazardous value needs --force-config even
    // when both name the same one.
    if (!choices_.forceConfig && !ConfigHazards(*asked).empty())
        refuseFileConfig(*asked, "which clears " + ConfigHazardBits(*asked) + ": --force-config programs it all the same");
    if (choices_.configGiven && *asked != choices_.config) {
        char given[32];
        std::snprintf(given, sizeof given, "--config for %.2X", choices_.config);
        refuseFileConfig(*asked, given + std::string(": give one of them"));
    }
    // From here on the file's value replaces the one from the settings, and the later warnings go
    // by it.
    choices_.config = *asked;
    std::fprintf(Out(), "The file asks for CONFIG %s\n", ConfigSummary(*asked).c_str());
    std::fflush(Out());
}

void TCliView::WaitingForBoard(std::chrono::seconds left)
{
    if (left > std::chrono::seconds::zero())
        wait_.Show(left);
    else
        wait_.Finish();
}

void TCliView::AboutToSend(const T64k &mem)
{
    bytes_ = mem.UsedCount();
    TBlockState block;
    // Stores running totals, not lengths: blocks of 256, 256 and 88 bytes give 256, 512 and 600,
    // the form blockUnderWay searches.
    for (int sent = 0; block.NextBlock(mem);)
        blockEnds_.push_back(sent += block.Length);
    const TDownloadTime time = EstimateDownloadTime(mem, choices_.burn, choices_.verify, !choices_.plain);
    std::string parts = "bootstrap " + seconds(time.Bootstrap) + ", start-up " + seconds(time.StartUp) + ", " +
                        std::to_string(mem.UsedCount()) + (choices_.burn ? " bytes burned " : " bytes into RAM ") +
                        seconds(time.Blocks);
    if (time.Verification > TDownloadTime::Seconds::zero())
        parts += ", read-back " + seconds(time.Verification);
    // The time for CONFIG is named apart from the total because the board's own value has not been
    // read yet; with keep it cannot arise.
    if (choices_.keepConfig)
        std::fprintf(Out(), "This takes about %s (%s).\n", seconds(time.Total()).c_str(), parts.c_str());
    else
        std::fprintf(Out(), "This takes about %s (%s), %s more if the board's CONFIG must be programmed.\n",
                     seconds(time.Total()).c_str(), parts.c_str(), seconds(ConfigProgrammingTime).c_str());
    if (choices_.burn && !choices_.keepConfig && !EepromOn(choices_.config))
        std::fprintf(Out(), "Warning: this burn leaves CONFIG at %s: from the board's next reset on, the program "
                    "burned into the EEPROM is out of the chip's memory map.\n",
                     ConfigSummary(choices_.config).c_str());
    std::fflush(Out());
}

void TCliView::BoardConfigRead(std::optional<std::uint8_t> value)
{
    program_.Finish();
    // Kept even when empty, which stands for a board that gave no answer.
    configRead_ = value;
    if (value)
        std::fprintf(Out(), "CONFIG on the board: %s\n", ConfigSummary(*value).c_str());
    else
        std::fprintf(Out(), "CONFIG on the board: no answer\n");
    // Said before CONFIG is programmed: a program burned earlier stops running from the next reset.
    if (value && EepromOn(*value) && !choices_.keepConfig && !EepromOn(choices_.config))
        std::fprintf(Out(), "Warning: CONFIG %02X turns EEON off, which is on on the board: the program in the EEPROM "
                            "leaves the map at the next reset.\n",
                     choices_.config);
    std::fflush(Out());
}

void TCliView::ProgrammingConfig(std::uint8_t value)
{
    program_.Finish();
    // Noted as the programming is announced, before its result is known.
    configWritten_ = value;
    std::fprintf(Out(), "Programming CONFIG:  %s\n", ConfigSummary(value).c_str());
    std::fflush(Out());
}

// The first reason opens the bracket and the others follow after semicolons: two reasons a and b
// give "(fell back: a; b)". The closing bracket is added only when there was a reason.
void TCliView::LineRate(const TLineRate &rate)
{
    program_.Finish();
    std::string line = "Line: " + std::to_string(rate.Baud) + " baud";
    const char *fellBack = rate.DuringTransfer ? " (fell back during the transfer: " : " (fell back: ";
    for (std::size_t i = 0; i < rate.FallBacks.size(); ++i)
        line += (i == 0 ? fellBack : "; ") + rate.FallBacks[i];
    std::fprintf(Out(), "%s%s\n", line.c_str(), rate.FallBacks.empty() ? "" : ")");
    std::fflush(Out());
    // Each call replaces the rate before it, so the JSON object tells the last one.
    lineRate_ = rate;
}

void TCliView::SentAgain(const TFailureCause &cause)
{
    program_.Finish();
    std::fprintf(Out(), "Sent again: %s\n", cause.Text().c_str());
    std::fflush(Out());
}

void TCliView::Verified(int bytes, TVerifiedBy by)
{
    program_.Finish();
    verify_.Finish();
    // Recorded before the early return, so an erase has its verification in the JSON object too.
    verifiedBy_ = by;
    if (choices_.work)
        return;  // an erase says so in its own words, with the cells it erased
    std::fprintf(Out(), "Verified %d bytes: %s\n", bytes,
                 by == TVerifiedBy::ChipChecksums ? "checksums computed on the chip" : "read back from the board");
    std::fflush(Out());
}

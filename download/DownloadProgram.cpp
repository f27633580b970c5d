#include "download/DownloadProgram.h"

#include "download/BoardMemoryMap.h"
#include "download/EDownload.h"
#include "download/FastLane.h"
#include "download/MonitorPhase.h"
#include "download/NextBlock.h"
#include "download/ReadBack.h"
#include "link/monitor/MonitorCode.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

namespace {

struct TConfigReplies {
    std::optional<std::uint8_t> first;  // the board's answer to the frame
    std::optional<std::uint8_t> last;   // the one judged: nullopt when it timed out
};

// Reads until a reply equals the wanted value (read anew each time) or the tries run out.
TConfigReplies readUntilConfigReg(TBoardLine &line, TDownloadView &view)
{
    TConfigReplies replies;
    for (int i = 0; i < kConfigReplyReads; ++i) {
        replies.last = line.Read();
        if (i == 0)
            replies.first = replies.last;
        if (replies.last == view.ConfigReg())
            break;
    }
    return replies;
}

void sendConfigRead(TBoardLine &line)
{
    line.Send(CmdRead);
    line.SendWord(ConfigAddress);
    std::this_thread::sleep_for(kConfigReplyWait);
}

std::optional<std::uint8_t> askConfig(TBoardLine &line, TDownloadView &view)
{
    sendConfigRead(line);
    const TConfigReplies replies = readUntilConfigReg(line, view);
    view.BoardConfigRead(replies.first);
    return replies.last;
}

// Leaves CONFIG as the board has it: its first answer is what the final check compares with,
// the view taking it as the wanted value from then on.
void readConfigToKeep(TBoardLine &line, TDownloadView &view)
{
    sendConfigRead(line);
    const auto value = line.Read();
    view.BoardConfigRead(value);
    if (!value)
        throw EDownload("Invalid CONFIG reg (no reply) Try again.", line.WrongAnswer(std::nullopt, value));
}

void programConfig(TBoardLine &line, TDownloadView &view)
{
    TConfigProgramming &step = line.Enter(TConfigProgramming{view.ConfigReg()});
    (void)line.Read();  // drops a late reply to the read before
    const std::uint8_t wanted = step.Wanted = view.ConfigReg();
    view.ProgrammingConfig(wanted);
    line.Send(CmdBurn);
    line.SendWord(ConfigAddress);
    line.SendWord(1);
    line.Send(wanted);
    std::this_thread::sleep_for(kConfigReplyWait);
    const auto last = readUntilConfigReg(line, view).last;
    if (last == view.ConfigReg())
        return;
    const TFailureCause cause = line.WrongAnswer(wanted, last);
    if (!last)  // a read that timed out has no byte to show
        throw EDownload("Invalid CONFIG reg (no reply) Try again.", cause);
    throw EDownload(formatHexMessage("Invalid CONFIG reg (0x%.2X) Try again.", *last), cause);
}

void checkConfigAfterDownload(TBoardLine &line, TDownloadView &view, const TBlocksSent &sent)
{
    line.Enter(TFinalConfigCheck{sent.Bytes(), sent.After()});
    line.Send(CmdRead);
    line.SendWord(ConfigAddress);
    const auto config = line.Read();
    if (config != view.ConfigReg())
        throw EBoardAnswer(line.WrongAnswer(view.ConfigReg(), config));
}

// CONFIG first, then the blocks, the read-back when asked for and the final check.
void sendImage(TCommCode &port, TBoardLine &line, TDownloadView &view, const T64k &mem,
               const TDownloadOptions &options)
{
    TBlocksSent sent(view.ProgramGauge());
    if (options.KeepConfig)
        readConfigToKeep(line, view);
    else if (askConfig(line, view) != view.ConfigReg())
        programConfig(line, view);
    SendBlocksAndReadBack(port, line, view, mem, options, sent);
    checkConfigAfterDownload(line, view, sent);
}

}  // namespace

void SendBlocksAndReadBack(TCommCode &port, TBoardLine &line, TDownloadView &view, const T64k &mem,
                           const TDownloadOptions &options, TBlocksSent &sent)
{
    TFastLane lane(port, line, mem, options, view, options.Burn ? TFastLaneWork::Burn : TFastLaneWork::Write);
    if (options.FastLane)
        lane.TryMoveLine();
    lane.SendBlocks(sent);
    const bool onChip = lane.Moved() && lane.Confirmed();
    lane.Leave();
    if (onChip) {
        view.Verified(sent.Bytes(), TVerifiedBy::ChipChecksums);
    } else if (options.Verify) {
        ReadBack(line, view.VerifyGauge(), mem, sent.Bytes());
        view.Verified(sent.Bytes(), TVerifiedBy::ReadBack);
    }
}

void DownloadProgram(TDownloadView &view, const T64k &mem, const TDownloadOptions &options)
{
    RunMonitorPhase(view, options, mem.UsedCount(), TConfigRead{},
                    [&](TCommCode &port, TBoardLine &line) { sendImage(port, line, view, mem, options); });
}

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

void sendFrame(TBoardLine &line, std::uint8_t command, const TBlockState &block)
{
    line.Send(command);
    line.SendWord(block.Start);
    line.SendWord(block.Length);
}

void writeBlock(TBoardLine &line, const T64k &mem, const TBlockState &block, int number, TBlocksSent &sent)
{
    TRamBlock &step = line.Enter(TRamBlock{number, block.Start, block.Length});
    sendFrame(line, CmdWrite, block);
    for (int a = block.Start; a <= block.End; ++a) {
        line.Send(mem.GetByte(static_cast<std::uint16_t>(a)));
        ++step.Sent;
        sent.ByteSent();
    }
}

// The monitor echoes a burned byte once it has programmed it, and only then reads the next
// one, which the chip's receiver holds meanwhile. So a byte may go out as soon as the echo of
// the one two before it is in: the monitor then finds the next byte waiting when it has sent
// an echo, instead of waiting a round trip through the host for it (and a USB adapter's
// latency), and no third byte can reach the receiver while it still holds one (an overrun).
// This host uploads the monitor itself before every transfer, so it can count on that.
constexpr int kBurnBytesInFlight = 2;

// The echo of the burned byte at `at` must come back unchanged.
void checkBurnEcho(TBoardLine &line, const T64k &mem, int at, TEepromBlock &step)
{
    step.Address = at;
    const std::uint8_t sent = mem.GetByte(static_cast<std::uint16_t>(at));
    const auto echo = line.Read();
    if (echo != sent)
        throw EBoardAnswer(line.WrongAnswer(sent, echo));
    ++step.Burned;
}

// A frame goes out only once every echo of the block before is in: the monitor reads a frame's
// bytes back to back, with no room for one arriving while it programs.
void burnBlock(TBoardLine &line, const T64k &mem, const TBlockState &block, int number, TBlocksSent &sent)
{
    TEepromBlock &step = line.Enter(TEepromBlock{number, block.Start, block.Length, block.Start});
    sendFrame(line, CmdBurn, block);
    for (int a = block.Start; a <= block.End; ++a) {
        if (a - kBurnBytesInFlight >= block.Start)
            checkBurnEcho(line, mem, a - kBurnBytesInFlight, step);
        step.Address = a;
        line.Send(mem.GetByte(static_cast<std::uint16_t>(a)));
        sent.ByteSent();
    }
    for (int a = std::max<int>(block.Start, block.End - kBurnBytesInFlight + 1); a <= block.End; ++a)
        checkBurnEcho(line, mem, a, step);
    step.Address = block.End + 1;
}

void sendBlocks(TBoardLine &line, const T64k &mem, bool burn, TBlocksSent &sent)
{
    TBlockState block;
    for (int number = 1; block.NextBlock(mem); ++number) {
        (burn ? burnBlock : writeBlock)(line, mem, block, number, sent);
        sent.BlockEnded(block.End);
    }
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
    TFastLane lane(port, line, mem, options);
    if (options.FastLane)
        view.LineRate(lane.TryMoveLine());
    if (lane.Moved() && options.Burn)
        lane.BurnBlocks(sent);
    else
        sendBlocks(line, mem, options.Burn, sent);
    if (options.Verify) {
        if (lane.Moved())
            lane.Verify(view.VerifyGauge(), sent.Bytes());
        else
            ReadBack(line, view.VerifyGauge(), mem, sent.Bytes());
    }
    if (lane.Moved())
        lane.Leave();
}

void DownloadProgram(TDownloadView &view, const T64k &mem, const TDownloadOptions &options)
{
    RunMonitorPhase(view, options, mem.UsedCount(), TConfigRead{},
                    [&](TCommCode &port, TBoardLine &line) { sendImage(port, line, view, mem, options); });
}

#include "download/PlainBlocks.h"

#include "link/monitor/MonitorCode.h"

#include <algorithm>

namespace {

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
        sent.ByteSent(a);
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
        sent.ByteSent(a);
    }
    for (int a = std::max<int>(block.Start, block.End - kBurnBytesInFlight + 1); a <= block.End; ++a)
        checkBurnEcho(line, mem, a, step);
    step.Address = block.End + 1;
}

}  // namespace

void SendPlainBlock(TBoardLine &line, const T64k &mem, bool burn, const TBlockState &block, int number,
                    TBlocksSent &sent)
{
    (burn ? burnBlock : writeBlock)(line, mem, block, number, sent);
}

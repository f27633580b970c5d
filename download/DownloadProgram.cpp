#include "download/DownloadProgram.h"

#include "download/EDownload.h"
#include "download/NextBlock.h"
#include "download/PhasePort.h"
#include "link/monitor/MonitorCode.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

namespace {

constexpr std::uint16_t kMonitorBaud = 9600;
constexpr std::uint16_t kConfigAddress = 0x103F;
// A short pause after a CONFIG frame before its reply is read; the reads wait for it anyway.
constexpr std::chrono::milliseconds kConfigReplyWait{1};
// Replies looked at for the wanted CONFIG value before giving up on it.
constexpr int kConfigReplyReads = 6;
constexpr int kGaugeStep = 64;
// A board that keeps talking is not waited out for ever; the CONFIG check then judges it.
constexpr int kMostStaleBytesDropped = 8;

// Drops what the board still sends and returns once the line has been quiet for one read
// time-out. That quiet time is what the monitor needs to clear the external memory after it
// starts (about 197 ms, during which it does not read the line). A single read would not do:
// the bootstrap's last echo leaves the board one character time after the monitor starts,
// so it can arrive after this port was opened and purged, and would end the wait at once.
void dropStaleBytes(TCommCode &port)
{
    for (int dropped = 0; dropped < kMostStaleBytesDropped && port.ReadByte(); ++dropped) {
    }
}

void writeWord(TCommCode &port, std::uint16_t word)
{
    port.WriteByte(static_cast<std::uint8_t>(word >> 8));
    port.WriteByte(static_cast<std::uint8_t>(word & 0xFF));
}

// Reads until a reply equals the wanted value (read anew each time) or the tries run out;
// gives the last reply, nullopt when it timed out.
std::optional<std::uint8_t> readUntilConfigReg(TCommCode &port, TDownloadView &view)
{
    std::optional<std::uint8_t> last;
    for (int i = 0; i < kConfigReplyReads; ++i) {
        last = port.ReadByte();
        if (last == view.ConfigReg())
            break;
    }
    return last;
}

std::optional<std::uint8_t> askConfig(TCommCode &port, TDownloadView &view)
{
    port.WriteByte(CmdRead);
    writeWord(port, kConfigAddress);
    std::this_thread::sleep_for(kConfigReplyWait);
    return readUntilConfigReg(port, view);
}

void programConfig(TCommCode &port, TDownloadView &view)
{
    (void)port.ReadByte();  // drops a late reply to the read before
    port.WriteByte(CmdBurn);
    writeWord(port, kConfigAddress);
    writeWord(port, 1);
    port.WriteByte(view.ConfigReg());
    std::this_thread::sleep_for(kConfigReplyWait);
    const auto last = readUntilConfigReg(port, view);
    if (last == view.ConfigReg())
        return;
    if (!last)  // a read that timed out has no byte to show
        throw EDownload("Invalid CONFIG reg (no reply) Try again.");
    throw EDownload(formatHexMessage("Invalid CONFIG reg (0x%.2X) Try again.", *last));
}

// The monitor echoes a burned byte once it has programmed it, and only then reads the next
// one, which the chip's receiver holds meanwhile. So a byte may go out as soon as the echo of
// the one two before it is in: the monitor then finds the next byte waiting when it has sent
// an echo, instead of waiting a round trip through the host for it (and a USB adapter's
// latency), and no third byte can reach the receiver while it still holds one (an overrun).
// This host uploads the monitor itself before every transfer, so it can count on that.
constexpr int kBurnBytesInFlight = 2;

// The echo of the burned byte at `at` must come back unchanged; address names it on failure.
void checkBurnEcho(TCommCode &port, const T64k &mem, int at, int &address)
{
    address = at;
    if (port.ReadByte() != mem.GetByte(static_cast<std::uint16_t>(at)))
        throw ECom("Burn Error");
}

// Sends every block; address follows the byte being sent or checked, so a failure can name it.
// A frame goes out only once every echo of the block before is in: the monitor reads a
// frame's bytes back to back, with no room for one arriving while it programs.
void sendBlocks(TCommCode &port, TProgressGauge &gauge, const T64k &mem, bool burn, int &address)
{
    TBlockState block;
    int sentCount = 0;
    while (block.NextBlock(mem)) {
        address = block.Start;
        port.WriteByte(burn ? CmdBurn : CmdWrite);
        writeWord(port, block.Start);
        writeWord(port, block.Length);
        for (int a = block.Start; a <= block.End; ++a) {
            if (burn && a - kBurnBytesInFlight >= block.Start)
                checkBurnEcho(port, mem, a - kBurnBytesInFlight, address);
            address = a;
            port.WriteByte(mem.GetByte(static_cast<std::uint16_t>(a)));
            ++sentCount;
            if (sentCount % kGaugeStep == 0)
                gauge.SetPosition(sentCount);
        }
        if (burn)
            for (int a = std::max<int>(block.Start, block.End - kBurnBytesInFlight + 1); a <= block.End; ++a)
                checkBurnEcho(port, mem, a, address);
        address = block.End + 1;
        gauge.SetPosition(sentCount);
    }
}

void checkConfigAfterDownload(TCommCode &port, TDownloadView &view)
{
    port.WriteByte(CmdRead);
    writeWord(port, kConfigAddress);
    if (port.ReadByte() != view.ConfigReg())
        throw ECom("Download Error");
}

}  // namespace

void DownloadProgram(TDownloadView &view, const T64k &mem, bool burn)
{
    TCommCode port;
    OpenPhasePort(port, view.SelectedPort(), kMonitorBaud);
    TProgressGauge &gauge = view.ProgramGauge();
    gauge.SetPosition(0);
    gauge.SetMax(mem.UsedCount());
    view.ShowArea(TDownloadArea::ProgramProgress);

    dropStaleBytes(port);

    int address = 0;
    try {
        if (askConfig(port, view) != view.ConfigReg())
            programConfig(port, view);
        sendBlocks(port, gauge, mem, burn, address);
        checkConfigAfterDownload(port, view);
    } catch (const ECom &) {
        throw EDownload(formatHexMessage("Error at Address 0x%.4X", address));
    }
}

#include "download/DownloadTime.h"

#include "download/DownloadProgram.h"
#include "download/FastLane.h"
#include "download/FastLanePlan.h"
#include "download/NextBlock.h"
#include "download/PhasePort.h"
#include "link/monitor/HelperCode.h"
#include "link/monitor/MonitorCode.h"

namespace {

using Seconds = TDownloadTime::Seconds;

constexpr double kCharacterBits = 10;  // start, 8 data, stop
constexpr Seconds kBootstrapCharacter{kCharacterBits / kBootstrapBaud};
constexpr Seconds kMonitorCharacter{kCharacterBits / kMonitorBaud};
constexpr int kBootstrapCharacters = 1 + static_cast<int>(MonitorCode.size());  // the start byte and the monitor
constexpr int kReadFrame = 3;
constexpr int kBlockHeader = 5;
constexpr int kCallFrame = 3;

// By the fast lane: the stub and its call at 9600 baud, the proof's four round trips, the
// blocks and the helper at the fast rate.
constexpr Seconds kFastCharacter{kCharacterBits / kFastRates[0].Baud};
constexpr int kProofBytes = 4;
// A page's sums (the chip's summing hides in the characters).
constexpr int kPageSums = 4;

Seconds monitorTime(std::uint64_t cycles)
{
    return Seconds(double(cycles) / MonitorEClockHz);
}

TDownloadTime fastLaneTime(const T64k &mem, bool burn, TDownloadTime time)
{
    // The stub and the helper's checksum routine at 9600 baud, the rest of the helper's part at
    // the fast rate, proved by the checksum's sums.
    const int checksumBytes = HelperChecksumEnd - HelperOrigin;
    time.StartUp += (kBlockHeader + HelperStubCode.size() + kBlockHeader + checksumBytes + kCallFrame + 1) *
                        kMonitorCharacter +
                    2 * kProofBytes * kFastCharacter;
    const TFastLanePlan plan = PlanFastLane(mem, burn ? TFastLaneWork::Burn : TFastLaneWork::Write);
    time.StartUp += (kBlockHeader + plan.MainBytes - checksumBytes + kCodePadding + kCallFrame + 4 +
                     (plan.MainBytes / HelperChecksumPage + 1) * kPageSums) *
                    kFastCharacter;
    time.StartUp += kCallFrame * kFastCharacter;  // the stream's call
    TBlockState block;
    while (block.NextBlock(mem)) {
        // Each block's frame, and the last page's sums, which the next frame waits for.
        time.Blocks += (HelperStreamFrameBytes + block.Length + kPageSums) * kFastCharacter;
        if (burn) {
            // Staged, then one programming pulse for each byte that is not 0xFF, and a report for
            // each row.
            time.Blocks += (kCallFrame + 6) * kFastCharacter;
            for (int a = block.Start; a <= block.End; ++a)
                if (mem.GetByte(static_cast<std::uint16_t>(a)) != 0xFF)
                    time.Blocks += monitorTime(HelperPulseCycles);
            time.Blocks += (block.Length / HelperRowBytes + 1) * kFastCharacter;
        }
    }
    time.FinalCheck += (HelperStreamFrameBytes + 1 + kBlockHeader + plan.RoomBytes + kBlockHeader + (HelperFreeEnd - HelperStubFirst) +
                        kBlockHeader + 1) *
                       kFastCharacter;
    return time;
}

}  // namespace

TDownloadTime EstimateDownloadTime(const T64k &mem, bool burn, bool verify, bool fastLane)
{
    TDownloadTime time{};
    time.Bootstrap = kBootstrapCharacters * kBootstrapCharacter;
    // The quiet wait while the monitor clears the external RAM, then the CONFIG read: three
    // characters, a 1 ms pause and one back.
    time.StartUp = kMonitorStartUpWait + kConfigReplyWait + (kReadFrame + 1) * kMonitorCharacter;
    time.FinalCheck = (kReadFrame + 1) * kMonitorCharacter;
    // The fast lane confirms every page as it goes: --verify adds nothing to it.
    if (fastLane && PlanFastLane(mem, burn ? TFastLaneWork::Burn : TFastLaneWork::Write).Possible())
        return fastLaneTime(mem, burn, time);
    TBlockState block;
    while (block.NextBlock(mem)) {
        time.Blocks += kBlockHeader * kMonitorCharacter;
        // A burn's last byte still has its echo to come back once programmed.
        time.Blocks += burn ? block.Length * BurnPace + kMonitorCharacter : block.Length * kMonitorCharacter;
        if (verify)
            time.Verification += block.Length * kReadFrame * kMonitorCharacter;
    }
    if (verify)
        time.Verification += kMonitorCharacter;  // the last answer
    return time;
}

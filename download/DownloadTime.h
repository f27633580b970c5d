#pragma once
// How long a download takes, worked out from the line's rates before a byte is sent.
#include "download/DownloadProgram.h"
#include "image/Mem64k.h"
#include "link/CommCode.h"

#include <chrono>

struct TDownloadTime {
    using Seconds = std::chrono::duration<double>;

    Seconds Bootstrap;     // the monitor's 257 characters at 1200 baud: about 2.1 s
    Seconds StartUp;       // the quiet wait while the monitor starts, and the CONFIG read; by
                           // the fast lane also the stub at 9600 baud and the line's move
    Seconds Blocks;        // 960 bytes a second into RAM; one burned byte each BurnPace; by
                           // the fast lane 12,500 bytes a second, a burn one pulse a byte
    Seconds Verification;  // three characters out for each byte read back; none by the fast
                           // lane, whose stream confirms every page as it goes
    Seconds FinalCheck;    // by the fast lane also the helper's bytes zeroed

    Seconds Total() const { return Bootstrap + StartUp + Blocks + Verification + FinalCheck; }
};

// The monitor programs one EEPROM byte in two delays of 10.5 ms and a few dozen E cycles of
// its own. The host keeps the next byte waiting in the chip's receiver meanwhile, so that is
// the burn's whole pace; the line's character each way goes on in the shadow of the delays.
inline constexpr std::chrono::duration<double> BurnPace{0.02108};

// When the board's CONFIG differs from the wanted value: the replies after the first waited for
// in vain (the reads before the programming give the board every chance) and one dropped read,
// as many read time-outs as the replies looked at; then the programming frame with its echo.
inline constexpr std::chrono::duration<double> ConfigProgrammingTime =
    kConfigReplyReads * std::chrono::duration<double>(TCommCode::DefaultTimeout) + std::chrono::duration<double>(0.028);

// Not counting the programming of CONFIG, which only the board's answer decides. With
// `fastLane`, as the fast lane takes it at 125000 baud (FastLane.h), a burn onto erased EEPROM.
TDownloadTime EstimateDownloadTime(const T64k &mem, bool burn, bool verify, bool fastLane = false);

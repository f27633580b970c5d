#pragma once
// The serial terminal behind `quillon-cli terminal` and `download --terminal`: opens the port
// as a download does (TCommCode, the same port mapping), shows what comes in (each line after its
// time stamp, when asked for), sends each line the user gives with a carriage return at its end,
// as the Enter key sends it, or the line end asked for, and runs until the user quits. When the
// port's device goes away (a USB adapter pulled out), it says so and waits for the same adapter,
// then carries on at the same speed. Returns the exit code: 0 when the user quit; 1 when the port
// could not be opened or failed (the message on standard error says which, with the cause line
// under it); kExitInterrupted when a stop signal (StopSignals.h) ended it.
#include "cli/TerminalStamps.h"
#include "link/TerminalText.h"
#include "download/DownloadView.h"
#include "download/PhasePort.h"
#include "link/CommandPortMap.h"

#include <cstdint>
#include <string>

// The example programs talk at the monitor's speed.
inline constexpr std::uint16_t kProgramBaud = kMonitorBaud;

struct TerminalOptions {
    std::uint32_t baud = kProgramBaud;
    TerminalText::Mode mode = TerminalText::Mode::Text;
    TerminalStamps::Kind stamps = TerminalStamps::Kind::None;
    std::string lineEnd = "\r";  // sent after each line the user gives
};

// A COM number is looked up in the command's map `ports`.
int runSerialTerminal(const TPortChoice &port, const TerminalOptions &options, TCommandPortMap &ports);

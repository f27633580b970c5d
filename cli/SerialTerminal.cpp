#include "cli/SerialTerminal.h"

#include "cli/PortReport.h"
#include "cli/StopSignals.h"
#include "cli/TerminalConsole.h"
#include "download/EDownload.h"
#include "download/PhasePort.h"
#include "link/CommCode.h"
#include "settings/DownloadSettings.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace {

// How long one read of the port waits before the keyboard gets a look: short enough that typing
// feels immediate, long enough that an idle terminal sleeps.
constexpr std::chrono::milliseconds kReadSlice{20};
// How often a terminal whose adapter went away tries to open it again.
constexpr std::chrono::milliseconds kReopenInterval{250};
// Shown as soon as this much has come in, even while more is coming.
constexpr std::size_t kShowBatch = 64;
constexpr int kExitQuit = 0;
constexpr int kExitPortFailed = 1;

std::string portName(const TPortChoice &port)
{
    if (const auto *number = std::get_if<std::uint16_t>(&port))
        return TDownloadSettings::ComName(*number);
    return std::get<std::string>(port);
}

// What the terminal opens again when its adapter has gone away, and how it names it: the
// adapter's stable name where the machine's scan knows one (plugged in again, it may come back
// under another node), else the device as first opened (on Windows, the COM port).
struct TReturningPort {
    std::string device;
    std::string name;  // "COM1 (/dev/serial/by-id/usb-FTDI_...)", or the device given
};

TReturningPort returningPort(const TPortChoice &port, TCommandPortMap &ports)
{
    const auto *number = std::get_if<std::uint16_t>(&port);
    const auto mapping = number ? ports.Map().For(*number) : std::nullopt;
    std::string device = number ? (mapping ? mapping->device : std::string()) : std::get<std::string>(port);
    if (const auto info = ports.Map().InfoFor(device); info && !info->stableName.empty())
        device = info->stableName;
    return {device, number ? TDownloadSettings::ComName(*number) + " (" + device + ")" : device};
}

// The terminal at work: the port, the user's side, what is waiting to be shown, and the
// session as its cause line tells it.
struct TSession {
    TCommCode &port;
    TerminalConsole &console;
    TerminalText text;
    TerminalStamps stamps;
    std::string lineEnd;  // sent after each line the user gives
    TTerminalSession step;
    std::string shown;

    void Show()
    {
        console.show(shown);
        shown.clear();
    }
};

// Passes bytes both ways until the user quits. The port's failures and a stop pass on.
void exchange(TSession &session)
{
    for (;;) {
        const TerminalConsole::Input input = session.console.poll(std::chrono::milliseconds(0));
        for (const std::string &line : input.lines) {
            for (const char c : line + session.lineEnd) {
                session.port.WriteChar(c);
                ++session.step.Sent;
            }
        }
        if (input.quit)
            return;
        const auto byte = session.port.ReadByte();
        if (byte) {
            session.shown += session.stamps.stamp(session.text.show(*byte), TerminalStamps::Steady::now(),
                                                  TerminalStamps::Wall::now());
            ++session.step.Received;
        }
        if (!session.shown.empty() && (!byte || session.shown.size() >= kShowBatch))
            session.Show();
    }
}

enum class TWaitEnd { Back, Quit, Stopped };

// The adapter went away: lets go of the port, and opens the same adapter again, at the same
// speed, once it is back, for as long as it takes. Lines typed meanwhile go nowhere.
TWaitEnd awaitReturn(TSession &session, const TReturningPort &returning, std::uint32_t baud,
                     const TDownloadOptions &options)
{
    session.port.Close();
    std::fprintf(stderr, "\nThe port went away: waiting for %s to come back. Ctrl-] quits.\n", returning.name.c_str());
    for (;;) {
        if (session.console.poll(kReopenInterval).quit)
            return TWaitEnd::Quit;
        if (options.Stop->Requested())
            return TWaitEnd::Stopped;
        try {
            OpenPhasePort(session.port, returning.device, baud, options);
        } catch (const EDownload &) {
            continue;  // not back yet
        }
        std::fprintf(stderr, "Back on %s at %u baud.\n", returning.name.c_str(), unsigned{baud});
        return TWaitEnd::Back;
    }
}

}  // namespace

int runSerialTerminal(const TPortChoice &port, const TerminalOptions &terminal, TCommandPortMap &ports)
{
    ArmStopSignals();
    const std::uint32_t baud = terminal.baud;
    const TDownloadOptions options{.Stop = &StopSignalRequest(), .Ports = &ports};
    TCommCode comm;
    try {
        OpenPhasePort(comm, port, baud, options);
    } catch (const EDownload &failure) {
        // As a download says it: the message, what happened, and what stands in the way.
        printFailure(failure.what(), failure.Cause() ? failure.Cause()->Text() : std::string(), port, ports);
        return kExitPortFailed;
    }
    comm.Timeout = static_cast<int>(kReadSlice.count());
    const TReturningPort returning = returningPort(port, ports);
    std::fprintf(stderr, "Terminal on %s at %u baud. Ctrl-] quits.\n", portName(port).c_str(), unsigned{baud});
    if (const std::string note = alsoOpenNote(port, ports); !note.empty())
        std::fprintf(stderr, "Warning: %s.\n", note.c_str());

    TerminalConsole console;
    TSession session{comm,
                     console,
                     TerminalText(terminal.mode),
                     TerminalStamps(terminal.stamps, TerminalStamps::Steady::now()),
                     terminal.lineEnd,
                     TTerminalSession{PortChoiceText(port, ports) + " at " + std::to_string(baud) + " baud"},
                     {}};
    const auto interrupted = [&](int unsent) {
        std::fprintf(stderr, "\n");
        printFailure("Interrupted", TFailureCause{session.step, TStopped{unsent}}.Text(), port, ports);
        return kExitInterrupted;
    };
    for (;;) {
        try {
            exchange(session);
            break;
        } catch (const ECom &failure) {
            session.Show();
            if (!failure.DeviceGone()) {
                std::fprintf(stderr, "\n");
                const TFailureCause cause{session.step, TPortFailure{failure.Detailed()}};
                printFailure(std::string("The port failed: ") + failure.what(), cause.Text(), port, ports);
                return kExitPortFailed;
            }
            const TWaitEnd end = awaitReturn(session, returning, baud, options);
            if (end == TWaitEnd::Quit)
                break;
            if (end == TWaitEnd::Stopped)
                return interrupted(0);
        } catch (const EStopped &stop) {
            session.Show();
            return interrupted(stop.Unsent());
        }
    }
    session.Show();
    std::fprintf(stderr, "\n");
    return kExitQuit;
}

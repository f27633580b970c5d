#include "download/FailureCause.h"

#include "download/BoardMemoryMap.h"
#include "download/PhasePort.h"
#include "link/monitor/MonitorCode.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string hex(const char *format, int value)
{
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

const std::string kConfigAt = hex("0x%.4X", ConfigAddress);

// Where the step stood when it failed: the first half of the cause's line.
struct TFailedAt {
    std::string operator()(const TPortOpening &step) const { return "opening " + step.Port; }
    std::string operator()(const TBootstrapUpload &step) const
    {
        // The start was offered for the first echo alone: once the chip has answered, each
        // echo is awaited for the read's time-out only, which the answer's text gives.
        const bool offered = step.Echoed == 0 && step.WaitedSeconds > 0;
        return "bootstrap upload at monitor byte " + hex("#0x%.2X", step.MonitorByte) + ", echo of " +
               hex("#0x%.2X", step.Echoed) + " awaited" +
               (offered ? " for " + std::to_string(step.WaitedSeconds) + " s" : "");
    }
    std::string operator()(const TConfigRead &) const { return "CONFIG read at " + kConfigAt; }
    std::string operator()(const TConfigProgramming &) const { return "CONFIG programming at " + kConfigAt; }
    std::string operator()(const TLineSpeed &step) const
    {
        return "moving the line to " + std::to_string(step.Baud) + " baud";
    }
    std::string operator()(const THelperWrite &step) const { return "helper at " + hex("0x%.4X", step.Address); }
    std::string operator()(const TRamBlock &step) const
    {
        return "write at " + hex("0x%.4X", step.Address()) + " in block " + std::to_string(step.Number);
    }
    std::string operator()(const TEepromBlock &step) const
    {
        return "burn at " + hex("0x%.4X", step.Address) + " in block " + std::to_string(step.Number);
    }
    std::string operator()(const TVerification &step) const { return "read-back at " + hex("0x%.4X", step.Address); }
    std::string operator()(const TFinalConfigCheck &step) const
    {
        return "final CONFIG check after " + std::to_string(step.BytesSent) + " bytes";
    }
    std::string operator()(const TTerminalSession &step) const { return "terminal on " + step.Port; }
    std::string operator()(const TMemoryRead &step) const { return "read at " + hex("0x%.4X", step.Address); }
};

// How far the step had got when a stop ended it. What the port threw away never left the PC;
// what the board has answered certainly did.
struct TStoppedAt {
    int unsent;

    std::string operator()(const TPortOpening &step) const { return "opening " + step.Port; }
    std::string operator()(const TBootstrapUpload &step) const
    {
        const int sent = std::max(step.Sent - unsent, step.Echoed);
        return "bootstrap upload: " + of(sent, static_cast<int>(MonitorCode.size())) + " monitor bytes sent, " +
               std::to_string(step.Echoed) + " echoed";
    }
    std::string operator()(const TConfigRead &) const
    {
        return "CONFIG read at " + kConfigAt + ": stopped before the board's answer, no byte of the image sent";
    }
    std::string operator()(const TConfigProgramming &step) const
    {
        return "CONFIG programming at " + kConfigAt + ": stopped before the board confirmed " +
               hex("%.2X", step.Wanted) + ", no byte of the image sent";
    }
    std::string operator()(const TLineSpeed &step) const
    {
        // Only the way back goes to 9600 baud, after the blocks.
        return TFailedAt{}(step) +
               (step.Baud == kMonitorBaud ? ": stopped, every block sent" : ": stopped, no byte of the image sent");
    }
    std::string operator()(const THelperWrite &step) const { return TFailedAt{}(step) + ": stopped"; }
    std::string operator()(const TRamBlock &step) const
    {
        const int written = std::max(step.Sent - unsent, 0);
        return block(step.Number, step.Start + written) + of(written, step.Length) + " bytes written";
    }
    std::string operator()(const TEepromBlock &step) const
    {
        const int last = step.Start + step.Burned - 1;
        return block(step.Number, last + 1) + of(step.Burned, step.Length) + " bytes burned" +
               (step.Burned > 0 ? ", the last echoed right at " + hex("0x%.4X", last) : "") +
               (step.FromCopy ? "; the chip burns the rest of the block by itself" : "");
    }
    std::string operator()(const TVerification &step) const
    {
        return "read-back: " + of(step.ReadBack, step.Total) + " bytes read back";
    }
    std::string operator()(const TFinalConfigCheck &step) const
    {
        return TFailedAt{}(step) + ": stopped before the board's answer";
    }
    std::string operator()(const TTerminalSession &step) const
    {
        return TFailedAt{}(step) + ": " + std::to_string(step.Received) + " bytes received, " +
               std::to_string(std::max(step.Sent - unsent, 0L)) + " sent";
    }
    std::string operator()(const TMemoryRead &step) const { return "read: " + of(step.Read, step.Total) + " bytes read"; }

    static std::string of(int done, int total) { return std::to_string(done) + " of " + std::to_string(total); }
    static std::string block(int number, int at)
    {
        return "block " + std::to_string(number) + " at " + hex("0x%.4X", at) + ": ";
    }
};

// A read of CONFIG looks for a value; every other answer echoes or returns a byte the host sent.
const char *lookedFor(const TDownloadStep &step)
{
    return std::holds_alternative<TConfigRead>(step) || std::holds_alternative<TFinalConfigCheck>(step) ? "wanted"
                                                                                                        : "sent";
}

std::string answerText(const TDownloadStep &step, const TWrongAnswer &answer)
{
    const std::string looked =
        answer.Expected ? std::string(lookedFor(step)) + " " + hex("%.2X", *answer.Expected) + ", " : std::string();
    if (answer.Received)
        return looked + "the board answered " + hex("%.2X", *answer.Received);
    return looked + "nothing within " + std::to_string(answer.TimeoutMs) + " ms";
}

// Where an unconfirmed page lay: its block and address.
struct TPageAt {
    int first;

    std::string operator()(const TRamBlock &step) const { return TStoppedAt::block(step.Number, first); }
    std::string operator()(const TEepromBlock &step) const { return TStoppedAt::block(step.Number, first); }
    std::string operator()(const auto &step) const { return TFailedAt{}(step) + ": "; }
};

std::string unconfirmedText(const TDownloadStep &step, const TUnconfirmed &page)
{
    const std::string where = std::visit(TPageAt{page.First}, step);
    if (!page.Chip)
        return where + "no report within " + std::to_string(page.TimeoutMs) + " ms: a byte was lost on the line";
    return where + "the chip's sums " + hex("%.4X", page.Chip->Sum) + "/" + hex("%.4X", page.Chip->SumOfSums) +
           ", ours " + hex("%.4X", page.Sum) + "/" + hex("%.4X", page.SumOfSums);
}

}  // namespace

std::string TFailureCause::Text() const
{
    if (const auto *stopped = std::get_if<TStopped>(&What))
        return std::visit(TStoppedAt{stopped->Unsent}, Step);
    const std::string where = std::visit(TFailedAt{}, Step) + ": ";
    if (const auto *page = std::get_if<TUnconfirmed>(&What))
        return unconfirmedText(Step, *page);
    if (const auto *failure = std::get_if<TPortFailure>(&What))
        return where + failure->Error + (failure->DeviceGone ? ": the device went away" : "");
    return where + answerText(Step, std::get<TWrongAnswer>(What));
}

EBoardAnswer::EBoardAnswer(TFailureCause cause) : Exception(cause.Text()), cause_(std::move(cause)) {}
